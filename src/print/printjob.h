#pragma once

#include "print/pageoutcome.h"

#include <QDateTime>
#include <QString>
#include <functional>

class Clock;
class EventPause;
class PagePrinter;
class PrintViewControl;

// The print job: C_PrintGraf (the graph view's hidden command, the one way
// in for every print) shows the print view and runs C_Print, which stamps
// the header, waits a second handling events so the view is drawn (and a
// log line due meanwhile still reaches the chart), prints the view as one
// page and hides it again.
//
// When the program is closing during the pause, the job prints nothing and
// ends with Closing.
//
// Every page the job tried is reported once the job has ended, delivered or
// not, whichever way the print was asked for: the operator may not be at the
// screen when an automatic print fails.
//
// A job runs at most once at a time: a request that arrives while a job is
// in its pause (a nested tick or menu command) is dropped, since the page
// being printed already shows the same view.
class PrintJob {
public:
  enum class Outcome { Printed, Failed, Busy, Closing };

  // printed: the time of printing that the page's header shows.
  using PageReported = std::function<void(const QDateTime& printed, const PageOutcome& page)>;

  static constexpr int PauseMilliseconds = 1000;

  PrintJob(PrintViewControl& view, PagePrinter& printer, const Clock& clock, EventPause& pause,
           PageReported reported = {});

  // Returns only when the job has ended, with the view hidden.
  Outcome C_PrintGraf();
  Outcome C_Print();
  bool isRunning() const { return m_running; }

  // " Kelvora-Printing date/time: dd.mm.yyyy hh:mm", date and time from one
  // reading of the clock.
  static QString headerText(const QDateTime& printed);

private:
  PrintViewControl& m_view;
  PagePrinter& m_printer;
  const Clock& m_clock;
  EventPause& m_pause;
  PageReported m_reported;
  bool m_running = false;
};
