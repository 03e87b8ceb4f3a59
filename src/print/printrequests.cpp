#include "print/printrequests.h"

#include "core/dialogs.h"
#include "print/autoprintflag.h"

PrintRequests::PrintRequests(const QString& vremeAutoPrinta, PrintJob& job, Dialogs& dialogs,
                             AutoPrintFlag& flag, std::function<void()> enableMainWindow)
    : m_vremeAutoPrinta(vremeAutoPrinta),
      m_job(job),
      m_dialogs(dialogs),
      m_flag(flag),
      m_enableMainWindow(std::move(enableMainWindow)) {}

void PrintRequests::Command2() {
  if (!m_dialogs.askYesNo(QStringLiteral("Kelvora MsgBox:"),
                          QStringLiteral("Do you want to print the Graph on the screen now?")))
    return;
  // The operator is at the screen and waits for the page, so a failure is
  // told to them here.
  if (m_job.C_PrintGraf() == PrintJob::Outcome::Failed)
    m_dialogs.warn(QStringLiteral("Kelvora MsgBox:"),
                   QStringLiteral("The Graph could not be printed."));
}

void PrintRequests::AutoPrintCheck(const QString& now) {
  const QString& at = m_vremeAutoPrinta;
  if (at.size() != 5) return;
  // Plain text comparisons, character by character.
  if (now < at || now > QStringLiteral("23:59")) return;
  if (m_flag.isAutoPrintDone()) return;
  const PrintJob::Outcome outcome = m_job.C_PrintGraf();
  // A failed print is marked done as well: failures here are lasting ones
  // (printer gone, page folder not writable), and retrying at every cycle
  // end would cover the screen with the print view every few seconds. Only
  // a request dropped because a job was already running is left to the next
  // cycle end. No box for a failure: nobody may be there to answer it, and
  // it would hold up the sampling cycle; the job reports the failed page
  // like any other, and that report stays on screen.
  if (outcome != PrintJob::Outcome::Busy) m_flag.setAutoPrintDone();
  // Reading the flag may have created the settings window, which disables
  // the main window; it must never be left so.
  m_enableMainWindow();
}

bool PrintRequests::ChoosePrinter() { return m_dialogs.choosePrinter(); }
