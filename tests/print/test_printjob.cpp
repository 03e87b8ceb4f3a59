/*
 * Runs PrintJob::C_PrintGraf against fakes and checks the header text, the order of the steps, the
 * outcome and the page report. Each fixture builds one job, and a test steers it by setting the
 * clock, the printer's result or what happens during the pause. A second request is made from
 * inside the pause callback, while the first call is still on the stack. That is how the job's
 * refusal to run twice at once is tested without threads.
 */
#include "print/printjob.h"

#include "testsupport/fakes.h"
#include "print/printfakes.h"

#include <gtest/gtest.h>

namespace {

class PrintJobTest : public ::testing::Test {
protected:
  // Declared first because the view, the page recorder and the reports below keep references to
  // it. Members are built in this order and destroyed in reverse, so keep each one above those
  // that use it.
  QStringList events;
  FakePrintView view{events};
  FakePagePrinter printer;
  PrintedPages printed{events, view, printer};
  FakeClock clock;
  FakePause pause;
  FakePageReports reports{events, view};
  PrintJob job{view, printer, clock, pause, reports.callback()};
};

struct HeaderCase {
  const char* name;
  QDateTime printed;
  const char* header;
};

// The header starts with a blank and drops the seconds without rounding: 09:07:42 gives 09:07, and
// 23:59:59 stays on 31.12.2023.
TEST_F(PrintJobTest, HeaderHasDateThenTimeWithOneBlank) {
  const HeaderCase cases[] = {
      {"morning", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 42)),
       " Kelvora-Printing date/time: 05.03.2024 09:07"},
      {"last minute of the year", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)),
       " Kelvora-Printing date/time: 31.12.2023 23:59"},
      {"midnight", QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
       " Kelvora-Printing date/time: 01.01.2024 00:00"},
      {"afternoon two-digit day and month", QDateTime(QDate(2025, 11, 28), QTime(15, 30, 1)),
       " Kelvora-Printing date/time: 28.11.2025 15:30"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    clock.set(c.printed);
    printed.headers.clear();
    EXPECT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Printed);
    ASSERT_EQ(printed.headers.size(), 1);
    EXPECT_EQ(printed.headers.front().toLatin1(), QByteArray(c.header));
    EXPECT_EQ(printed.times.last(), c.printed) << "the page is given its header's time";
  }
}

TEST_F(PrintJobTest, MidnightWhileReadingTheClockGivesOneConsistentStamp) {
  clock.set(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 900)));
  // The fake clock returns its time first and then runs this, so a first reading gives
  // 23:59:59.900 and a second would give 00:00:00.900 on 6 March.
  clock.setOnRead([this] { clock.advanceSeconds(1); });
  job.C_PrintGraf();
  // Two readings would give "05.03.2024 00:00", a stamp a day off.
  EXPECT_EQ(view.header, QStringLiteral(" Kelvora-Printing date/time: 05.03.2024 23:59"));
  // A third would name the page file by the next day.
  EXPECT_EQ(printed.times,
            QList<QDateTime>({QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 900))}));
}

TEST_F(PrintJobTest, StepsRunInOrderAndThePageIsTakenFromTheShownDisabledView) {
  // The fake pause writes no event of its own; this puts it in the list so its place between the
  // steps can be checked.
  pause.setDuring([this] { events.append(QStringLiteral("pause")); });
  EXPECT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Printed);
  // The view is shown twice, before the header is set and again once it is disabled. The pause
  // must come after the second show and before the page is taken, and the report only after the
  // hide.
  EXPECT_EQ(events, QStringList({"show", "header", "disable view", "show", "pause", "print",
                                 "hide", "report"}));
  EXPECT_EQ(pause.pauses(), QList<int>({1000}));
  EXPECT_TRUE(printed.viewVisible);
  EXPECT_FALSE(printed.viewEnabled);
}

TEST_F(PrintJobTest, ViewIsHiddenAfterTheJobWhetherThePrintSucceededOrNot) {
  const struct {
    const char* name;
    bool printerSucceeds;
    PrintJob::Outcome outcome;
  } cases[] = {
      {"printed", true, PrintJob::Outcome::Printed},
      {"printer failed", false, PrintJob::Outcome::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    printer.succeed = c.printerSucceeds;
    EXPECT_EQ(job.C_PrintGraf(), c.outcome);
    EXPECT_FALSE(view.visible);
    EXPECT_FALSE(view.enabled);  // nothing enables the view again
    // A job still marked as running after a failure would turn the next request away as Busy.
    EXPECT_FALSE(job.isRunning());
  }
}

// Whatever became of the page is reported once, after the job has ended,
// with the time of printing from the one clock reading the header shows.
TEST_F(PrintJobTest, EveryPageIsReportedDeliveredOrNotWithItsHeadersTime) {
  const struct {
    const char* name;
    bool printerSucceeds;
    QString where;
    QString failure;
    PrintJob::Outcome outcome;
  } cases[] = {
      {"to a printer", true, QStringLiteral("HP_LaserJet_4250"), {}, PrintJob::Outcome::Printed},
      {"into a file", true, QStringLiteral("/opt/kelvoras/ProbePrint/240305-0907.pdf"), {},
       PrintJob::Outcome::Printed},
      {"failed for a known reason", false, {}, QStringLiteral("file could not be written in ProbePrint"),
       PrintJob::Outcome::Failed},
      {"failed for no known reason", false, {}, {}, PrintJob::Outcome::Failed},
  };
  const QDateTime read(QDate(2026, 12, 13), QTime(23, 59, 59, 500));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each row, because the reading in the row before moved the clock on to
    // 14.12.2026.
    clock.set(read);
    clock.setOnRead([this] { clock.advanceSeconds(1); });
    printer.succeed = c.printerSucceeds;
    printer.name = c.where;
    printer.failure = c.failure;
    reports.pages.clear();
    events.clear();

    EXPECT_EQ(job.C_PrintGraf(), c.outcome);

    ASSERT_EQ(reports.pages.size(), 1);
    const ReportedPage& r = reports.pages.front();
    EXPECT_EQ(r.printed, read);
    EXPECT_EQ(view.header, QStringLiteral(" Kelvora-Printing date/time: 13.12.2026 23:59"));
    // The last row has neither a place nor a reason, so an empty reason alone must not count as
    // delivered.
    EXPECT_EQ(r.page.delivered(), c.printerSucceeds);
    EXPECT_EQ(r.page.where, c.where);
    EXPECT_EQ(r.page.reason, c.failure);
    EXPECT_FALSE(r.viewVisible) << "reported once the view is hidden again";
    EXPECT_EQ(events.last(), QStringLiteral("report"));
  }
}

// No page, no report: a request dropped while a job runs, or a job ended
// by the program closing during its pause.
TEST_F(PrintJobTest, JobThatTriedNoPageReportsNothing) {
  pause.setDuring([this] { EXPECT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Busy); });
  job.C_PrintGraf();
  EXPECT_EQ(reports.pages.size(), 1) << "the running job's page only";

  pause.setDuring({});
  pause.end = EventPause::End::Closing;
  EXPECT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Closing);
  // The list was not cleared, so a count still at 1 means the closing job added nothing.
  EXPECT_EQ(reports.pages.size(), 1);
}

TEST_F(PrintJobTest, RequestDuringThePauseIsDroppedAndTheNextJobRunsAfresh) {
  // Starts as Printed so that the Busy check below passes only if the pause really made the nested
  // request.
  PrintJob::Outcome nested = PrintJob::Outcome::Printed;
  pause.setDuring([&] { nested = job.C_PrintGraf(); });
  EXPECT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Printed);
  EXPECT_EQ(nested, PrintJob::Outcome::Busy);
  EXPECT_EQ(printed.headers.size(), 1);
  // A dropped request must not hide the view, which the running job still needs for its page.
  EXPECT_EQ(events.count(QStringLiteral("hide")), 1);

  pause.setDuring({});
  // Moves the clock from 09:07 to 09:08, so the second header shows that the new job read the time
  // afresh.
  clock.advanceSeconds(60);
  EXPECT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Printed);
  EXPECT_EQ(printed.headers,
            QStringList({" Kelvora-Printing date/time: 05.03.2024 09:07",
                         " Kelvora-Printing date/time: 05.03.2024 09:08"}));
}

}  // namespace
