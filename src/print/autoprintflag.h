#pragma once

// AutoPrintDone, held by the settings window frmSettings as the background
// colour of its time field: white is not done, 0xC0C0FF is done.
class AutoPrintFlag {
public:
  virtual ~AutoPrintFlag() = default;
  // Reading creates the settings window, hidden, when it does not exist; its
  // load step then disables the main window. A new window starts not done.
  virtual bool isAutoPrintDone() = 0;
  virtual void setAutoPrintDone() = 0;
};
