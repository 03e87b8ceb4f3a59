#pragma once

#include <QString>

// The operator's dialogs. Widget code answers them with real boxes; tests
// answer them directly.
class Dialogs {
public:
  virtual ~Dialogs() = default;
  // Yes/No question with the question icon, No preselected; true for Yes.
  virtual bool askYesNo(const QString& title, const QString& text) = 0;
  // Warning box with the exclamation icon and an OK button.
  virtual void warn(const QString& title, const QString& text) = 0;
  // Open-file dialog; returns the chosen full path, or empty for Cancel.
  virtual QString openFile(const QString& title, const QString& startFolder,
                           const QString& filter) = 0;
  // The printer dialog; true when the operator confirmed a printer.
  virtual bool choosePrinter() = 0;
};
