#pragma once

#include <QString>

// What the print job needs of the print view frmAutoPrintGraf1: the header
// line, input on or off, and showing it in front or hiding it again.
class PrintViewControl {
public:
  virtual ~PrintViewControl() = default;
  virtual void setHeaderText(const QString& text) = 0;  // caption of Label1
  virtual void setViewEnabled(bool enabled) = 0;        // a disabled view takes no input
  virtual void showView() = 0;                          // maximised, in front
  virtual void hideView() = 0;
};
