#pragma once

#include <QString>
#include <functional>

#include "print/printjob.h"

class AutoPrintFlag;
class Dialogs;

// The three ways a print is asked for or prepared: on demand after a
// question (Command2, the menu item "Print Graph"), automatically once after
// the time of day VremeAutoPrinta (AutoPrintCheck, at every sampling cycle
// end), and the printer choice (the menu item "Printer").
class PrintRequests {
public:
  // vremeAutoPrinta is the shared VremeAutoPrinta.
  PrintRequests(const QString& vremeAutoPrinta, PrintJob& job, Dialogs& dialogs, AutoPrintFlag& flag,
                std::function<void()> enableMainWindow);

  void Command2();
  // now: the tick's time of day as "hh:mm".
  void AutoPrintCheck(const QString& now);
  // The printer dialog; a confirmed choice is kept by the printer for every
  // later print of the run. True when confirmed.
  bool ChoosePrinter();

private:
  const QString& m_vremeAutoPrinta;
  PrintJob& m_job;
  Dialogs& m_dialogs;
  AutoPrintFlag& m_flag;
  std::function<void()> m_enableMainWindow;
};
