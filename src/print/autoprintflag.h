#pragma once

// AutoPrintDone as the automatic print check reads and sets it (see
// AutoPrintDone for where it lives).
class AutoPrintFlag {
public:
  virtual ~AutoPrintFlag() = default;
  // Reading first brings the flag's holder, the settings window, into being
  // when it does not exist; a new holder starts not done.
  virtual bool isAutoPrintDone() = 0;
  virtual void setAutoPrintDone() = 0;
};
