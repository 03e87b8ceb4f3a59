#include "print/printjob.h"

#include "core/clock.h"
#include "core/eventpause.h"
#include "print/pageprinter.h"
#include "print/printviewcontrol.h"

#include <QDebug>

PrintJob::PrintJob(PrintViewControl& view, PagePrinter& printer, const Clock& clock,
                   EventPause& pause, PageReported reported)
    : m_view(view),
      m_printer(printer),
      m_clock(clock),
      m_pause(pause),
      m_reported(std::move(reported)) {}

QString PrintJob::headerText(const QDateTime& printed) {
  return QStringLiteral(" Kelvora-Printing date/time: ") + printed.toString(u"dd.MM.yyyy") +
         QLatin1Char(' ') + printed.toString(u"HH:mm");
}

PrintJob::Outcome PrintJob::C_PrintGraf() {
  if (m_running) return Outcome::Busy;
  m_view.showView();
  return C_Print();
}

PrintJob::Outcome PrintJob::C_Print() {
  if (m_running) return Outcome::Busy;
  m_running = true;
  // One reading for the header's date, its time and the name of a page
  // kept as a file: read apart, a midnight between them would stamp the
  // page with the old date and the new day's time, or name it by another
  // day than its header.
  const QDateTime printed = m_clock.now();
  m_view.setHeaderText(headerText(printed));
  m_view.setViewEnabled(false);
  m_view.showView();
  // A close of the program during the pause ends the job without a page.
  const bool closing = m_pause.pause(PauseMilliseconds) == EventPause::End::Closing;
  const PageOutcome page = closing ? PageOutcome::failed() : m_printer.printPage(printed);
  m_view.hideView();
  m_running = false;
  if (closing) return Outcome::Closing;
  switch (page.destination) {
    case PageOutcome::Destination::Printer:
      qInfo().noquote() << QStringLiteral("Page printed on %1").arg(page.where);
      break;
    case PageOutcome::Destination::File:
      qInfo().noquote() << QStringLiteral("Page kept as %1").arg(page.where);
      break;
    case PageOutcome::Destination::Nowhere:
      qWarning().noquote() << QStringLiteral("Page not printed%1")
                                  .arg(page.reason.isEmpty() ? QString() : QStringLiteral(": ") + page.reason);
      break;
  }
  if (m_reported) m_reported(printed, page);
  return page.delivered() ? Outcome::Printed : Outcome::Failed;
}
