/*
 * Tests the two ways to a printed page, the automatic check at a given time text and the print on
 * demand, plus the printer choice that prints nothing. PrintRequests runs on a real PrintJob here,
 * so its decisions are seen through the pages, reports and events the job leaves behind. An
 * automatic print passes its time tests, reads the flag, runs the job, sets the flag and enables
 * the main window. A print on demand asks first, warns on failure and leaves the flag alone.
 */
#include "print/printrequests.h"

#include "testsupport/fakes.h"
#include "print/printfakes.h"

#include <gtest/gtest.h>

namespace {

class PrintRequestsTest : public ::testing::Test {
protected:
  PrintRequestsTest() {
    printer.name = QStringLiteral("Office");
    printer.failure = QStringLiteral("printer Office failed");
  }

  QStringList events;
  // Tests change this after requests is built and expect the next check to use the new value, so
  // PrintRequests must refer to this string and not keep a copy.
  QString vremeAutoPrinta;  // the shared VremeAutoPrinta
  FakePrintView view{events};
  FakePagePrinter printer;
  PrintedPages printed{events, view, printer};
  FakeClock clock;
  FakePause pause;
  FakeDialogs dialogs;
  FakeAutoPrintFlag flag{events};
  int mainWindowEnabled = 0;
  FakePageReports reports{events, view};
  PrintJob job{view, printer, clock, pause, reports.callback()};
  // Stands for enabling the main window; the counter shows how often it ran and the event shows
  // when.
  PrintRequests requests{vremeAutoPrinta, job, dialogs, flag, [this] {
                           ++mainWindowEnabled;
                           events.append(QStringLiteral("enable main window"));
                         }};
};

// Reading the flag and printing are expected separately, because a check can read the flag and
// still print nothing when it is already done.
struct AutoCase {
  const char* name;
  const char* configured;  // VremeAutoPrinta
  const char* now;
  bool alreadyDone;
  bool flagRead;
  bool printed;
};

// The configured text must have five characters, the current text must be neither before it nor
// after 23:59, and the flag must be unset. The flag comes last, so 06:29 against 06:30 stops
// without a read. That order matters because reading the real flag can create the settings window.
TEST_F(PrintRequestsTest, AutoPrintCheckPassesItsThreeTestsInOrder) {
  const AutoCase cases[] = {
      {"no time configured", "", "12:00", false, false, false},
      {"four characters", "6:30", "12:00", false, false, false},
      {"six characters", "06:300", "12:00", false, false, false},
      {"one character", "0", "12:00", false, false, false},
      {"before the time", "06:30", "06:29", false, false, false},
      {"at the time", "06:30", "06:30", false, true, true},
      {"after the time", "06:30", "17:45", false, true, true},
      {"last minute of the day", "23:55", "23:59", false, true, true},
      {"after midnight, before the time", "23:55", "00:03", false, false, false},
      {"time that sorts after 23:59", "24:00", "23:59", false, false, false},
      {"tick text after 23:59", "00:00", "24:00", false, false, false},
      // Text, not time: "12:00" sorts before "1:000" ('2' < ':').
      {"text comparison, earlier", "1:000", "12:00", false, false, false},
      {"text comparison, later", "1:000", "23:00", false, true, true},
      {"five arbitrary characters", "ab:cd", "23:00", false, false, false},
      {"already done", "06:30", "12:00", true, true, false},
  };
  for (const AutoCase& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    printed.headers.clear();
    flag.reads = 0;
    // The fixture lives through all rows, so the flag set by one printed row would block the next
    // without this.
    flag.done = c.alreadyDone;
    mainWindowEnabled = 0;
    vremeAutoPrinta = QString::fromLatin1(c.configured);

    requests.AutoPrintCheck(QString::fromLatin1(c.now));

    EXPECT_EQ(flag.reads, c.flagRead ? 1 : 0);
    EXPECT_EQ(printed.headers.size(), c.printed ? 1 : 0);
    EXPECT_EQ(flag.done, c.printed || c.alreadyDone);
    EXPECT_EQ(mainWindowEnabled, c.printed ? 1 : 0);
  }
}

TEST_F(PrintRequestsTest, AutoPrintMarksDoneAndEnablesTheMainWindowAfterThePage) {
  vremeAutoPrinta = QStringLiteral("06:30");
  requests.AutoPrintCheck(QStringLiteral("06:31"));
  // The flag is set only after the page has been reported, and the main window is enabled last. No
  // pause appears because the fake pause writes no event unless given a callback.
  EXPECT_EQ(events, QStringList({"read flag", "show", "header", "disable view", "show", "print",
                                 "hide", "report", "set flag", "enable main window"}));

  events.clear();
  requests.AutoPrintCheck(QStringLiteral("06:50"));
  EXPECT_EQ(events, QStringList({"read flag"})) << "prints once per flag";
}

TEST_F(PrintRequestsTest, FailedAutoPrintIsMarkedDoneWithoutABox) {
  vremeAutoPrinta = QStringLiteral("06:30");
  printer.succeed = false;
  requests.AutoPrintCheck(QStringLiteral("07:00"));
  EXPECT_TRUE(flag.done);
  EXPECT_EQ(mainWindowEnabled, 1);
  EXPECT_TRUE(dialogs.warnings.isEmpty());
  EXPECT_FALSE(view.visible);

  requests.AutoPrintCheck(QStringLiteral("07:01"));
  // The fake printer runs onPrint before it decides on failure, so a failed page is counted here
  // too.
  EXPECT_EQ(printed.headers.size(), 1) << "no retry at every cycle end";
}

// Where the page went, or that it went nowhere, is reported for a print on
// demand and an automatic one alike; only on demand does a failure bring a
// box as well. An automatic print that failed is done, and tried (and
// reported) no more.
TEST_F(PrintRequestsTest, PagesOnDemandAndAutomaticAreReportedDeliveredOrFailed) {
  const struct {
    const char* name;
    bool automatic;
    bool printerSucceeds;
    qsizetype warnings;
  } cases[] = {
      {"on demand, delivered", false, true, 0},
      {"on demand, failed", false, false, 1},
      {"automatic, delivered", true, true, 0},
      {"automatic, failed", true, false, 0},
  };
  vremeAutoPrinta = QStringLiteral("06:30");
  const QDateTime now(QDate(2026, 12, 13), QTime(6, 31, 20));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh object drops the warnings of the row before, but also resets the answer to No, so
    // Yes has to be given again.
    dialogs = FakeDialogs();
    dialogs.answerYes = true;
    flag.done = false;
    clock.set(now);
    printer.succeed = c.printerSucceeds;
    reports.pages.clear();

    if (c.automatic)
      requests.AutoPrintCheck(QStringLiteral("06:31"));
    else
      requests.Command2();

    ASSERT_EQ(reports.pages.size(), 1);
    const ReportedPage& r = reports.pages.front();
    EXPECT_EQ(r.printed, now);
    EXPECT_EQ(r.page.delivered(), c.printerSucceeds);
    EXPECT_EQ(r.page.where, c.printerSucceeds ? QStringLiteral("Office") : QString());
    EXPECT_EQ(r.page.reason, c.printerSucceeds ? QString() : QStringLiteral("printer Office failed"));
    // A list built from a count and a text holds that many copies, so 0 warnings means an empty
    // list.
    EXPECT_EQ(dialogs.warnings,
              QStringList(c.warnings, QStringLiteral("Kelvora MsgBox:|The Graph could not be printed.")));
    // An automatic print sets the flag even when the page failed; a print on demand leaves it
    // unset even when the page was delivered.
    EXPECT_EQ(flag.done, c.automatic);

    if (c.automatic) {
      requests.AutoPrintCheck(QStringLiteral("06:32"));
      EXPECT_EQ(reports.pages.size(), 1) << "done: no second page, no second report";
    }
  }
}

TEST_F(PrintRequestsTest, AutoPrintDroppedByARunningJobIsLeftForTheNextCycleEnd) {
  vremeAutoPrinta = QStringLiteral("06:30");
  dialogs.answerYes = true;
  // The on-demand job's pause handles a sampling tick that ends the cycle.
  pause.setDuring([this] { requests.AutoPrintCheck(QStringLiteral("06:30")); });
  requests.Command2();
  EXPECT_EQ(printed.headers.size(), 1);
  // The nested check passed its tests, but the job was busy and printed nothing. Setting the flag
  // here would lose the automatic print, since the 06:31 check below would stop at it.
  EXPECT_FALSE(flag.done);
  EXPECT_EQ(mainWindowEnabled, 1) << "the flag read may have disabled it";

  pause.setDuring({});
  requests.AutoPrintCheck(QStringLiteral("06:31"));
  EXPECT_EQ(printed.headers.size(), 2);
  EXPECT_TRUE(flag.done);
}

TEST_F(PrintRequestsTest, Command2PrintsOnlyOnYes) {
  const struct {
    const char* name;
    bool yes;
    bool printerSucceeds;
    int pages;
    int warnings;
  } cases[] = {
      {"answered No or closed", false, true, 0, 0},
      {"answered Yes", true, true, 1, 0},
      {"answered Yes, printer failed", true, false, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs = FakeDialogs();
    dialogs.answerYes = c.yes;
    printer.succeed = c.printerSucceeds;
    printed.headers.clear();
    events.clear();

    requests.Command2();

    EXPECT_EQ(dialogs.asked,
              QStringList({"Kelvora MsgBox:|Do you want to print the Graph on the screen now?"}));
    EXPECT_EQ(printed.headers.size(), c.pages);
    EXPECT_EQ(dialogs.warnings.size(), c.warnings);
    EXPECT_FALSE(view.visible);
    // After a No the job is not started at all, so the view is not even shown briefly.
    EXPECT_EQ(events.contains(QStringLiteral("show")), c.yes);
    // Printing on demand neither reads nor sets the flag, so it cannot use up the automatic print.
    EXPECT_FALSE(events.contains(QStringLiteral("read flag")));
    EXPECT_FALSE(events.contains(QStringLiteral("set flag")));
  }
}

TEST_F(PrintRequestsTest, PrinterChoiceOnlyShowsTheDialog) {
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    dialogs = FakeDialogs();
    dialogs.confirmPrinter = confirm;
    events.clear();
    // The dialog's own answer is handed back to the caller.
    EXPECT_EQ(requests.ChoosePrinter(), confirm);
    EXPECT_EQ(dialogs.printerDialogs, 1);
    EXPECT_TRUE(events.isEmpty()) << "no page, no view, no flag";
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_TRUE(dialogs.warnings.isEmpty());
  }
}

}  // namespace
