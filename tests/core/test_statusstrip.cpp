/*
 * Checks the single line of status text that StatusStrip puts together from independent notices,
 * joined by a separator. Setters change one fact at a time, and the tests compare the whole line,
 * and mostly the argument of textChanged too, with the expected text. The notices keep a fixed
 * order whatever the order of the calls: stopped sampling comes before an unreadable file, then
 * the charted file, the last page and the place where pages will go. Age notices also depend on
 * the clock given through setNow and on the sampling period.
 */
#include "core/statusstrip.h"

#include <QDateTime>
#include <QDir>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString LogFolder = QStringLiteral("/opt/kelvoras/ProbeLog/");
const QString Today = LogFolder + QStringLiteral("261213.txt");
const QString Saved = LogFolder + QStringLiteral("261212.txt");
const QString SavedText = QStringLiteral("Graph: saved: 261212.txt; today's file returns at the next period");
const QString TodayText = QStringLiteral("Graph: today's file 261213.txt");
// Stands only between two notices; a strip with a single notice shows it without any separator.
const QString Sep = QStringLiteral("   |   ");

// The strip shows a path with the system's own separators.
QString shownPath(const char* path) { return QDir::toNativeSeparators(QString::fromUtf8(path)); }

// What the program does to the strip in the order it happens: a log line
// points the charts at today's file (shown first, then known as today's), the
// operator opens a saved file, and so on.
struct Step {
  const char* name;
  std::function<void(StatusStrip&)> action;
  QString text;  // the whole strip afterwards
};

// Both calls are needed: the first says what the chart shows, the second which file counts as
// today's, and the strip compares the two.
void logLine(StatusStrip& s) {
  s.setShownFile(Today);
  s.setTodaysFile(Today);
}

const QString ProgramFolder = QStringLiteral("/opt/kelvoras");

// One strip lives through all the steps, so each expected text also contains what earlier steps
// left behind; moving or removing a step changes the texts after it.
void run(const std::vector<Step>& steps) {
  StatusStrip strip(ProgramFolder);
  QSignalSpy changes(&strip, &StatusStrip::textChanged);
  EXPECT_EQ(strip.text(), QString()) << "empty until something happens";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The spy keeps the signals of all the steps, so the size before the action is what separates
    // this step's announcements from the earlier ones.
    const qsizetype before = changes.size();
    step.action(strip);
    EXPECT_EQ(strip.text(), step.text);
    // At least one announcement is expected even if the text comes out the same, as when today's
    // file is opened while it is already shown. Being an assertion, it also leaves the function
    // before last() could meet an empty list.
    ASSERT_GT(changes.size(), before) << "every change is announced";
    // A step may call several setters and announce several texts on the way; only the last one has
    // to be the final text.
    EXPECT_EQ(changes.last().at(0).toString(), step.text);
  }
}

// What counts is whether the shown file is the one last given to setTodaysFile, not how it came to
// be shown: opened by hand, today's file still reads as today's.
TEST(StatusStrip, SaysWhichFileTheChartShows) {
  run({
      {"first log line", logLine, TodayText},
      {"a saved file opened", [](StatusStrip& s) { s.setShownFile(Saved); }, SavedText},
      {"the next log line brings today's back", logLine, TodayText},
      {"today's file opened by hand is today's", [](StatusStrip& s) { s.setShownFile(Today); }, TodayText},
      {"the same saved file twice", [](StatusStrip& s) { s.setShownFile(Saved); s.setShownFile(Saved); }, SavedText},
      {"a new day's first line", [](StatusStrip& s) {
         // Until the second call the strip still takes 261213.txt for today's file, so showing the
         // new file is not enough to have it named as today's.
         s.setShownFile(LogFolder + "261214.txt");
         s.setTodaysFile(LogFolder + "261214.txt");
       }, QStringLiteral("Graph: today's file 261214.txt")},
  });
}

// With no today's file known yet there is nothing to match, so a shown file is described as a
// saved one.
TEST(StatusStrip, ASavedFileBeforeAnyLogLineIsSaved) {
  run({{"opened at once", [](StatusStrip& s) { s.setShownFile(Saved); }, SavedText}});
}

// Paths are compared in their cleaned form: the doubled slash and the "./" drop out, which leaves
// the same path as Today.
TEST(StatusStrip, SeparatorsOfEitherKindNameTheSameFile) {
  run({
      {"log line", logLine, TodayText},
      {"dialog spelling of today's file",
       [](StatusStrip& s) { s.setShownFile(QStringLiteral("/opt/kelvoras//ProbeLog/./261213.txt")); }, TodayText},
  });
}

// A path inside the program's folder is shown relative to it, any other in full. The match has to
// end at a folder boundary: /opt/kelvoras2 begins with the same characters, and a bare prefix test
// would cut it wrongly. Whether the text says printer or PDF file depends on the setter called,
// not on the name, as "Reports.pdf" shows.
TEST(StatusStrip, SaysWhereTheLastPageWent) {
  run({
      {"printer", [](StatusStrip& s) { s.setPagePrinted("HP_LaserJet_4250"); },
       QStringLiteral("Last page: printer HP_LaserJet_4250")},
      {"pdf file", [](StatusStrip& s) { s.setPageKept("/opt/kelvoras/ProbePrint/261213-2350.pdf"); },
       "Last page: PDF file " + shownPath("ProbePrint/261213-2350.pdf")},
      {"a file named in the printer dialog, outside the program's folder",
       [](StatusStrip& s) { s.setPageKept("/tmp/page"); }, "Last page: PDF file " + shownPath("/tmp/page")},
      {"a folder that only begins like the program's",
       [](StatusStrip& s) { s.setPageKept("/opt/kelvoras2/261213-2351.pdf"); },
       "Last page: PDF file " + shownPath("/opt/kelvoras2/261213-2351.pdf")},
      {"deeper inside the program's folder",
       [](StatusStrip& s) { s.setPageKept("/opt/kelvoras/pages/dec//261213-2352.pdf"); },
       "Last page: PDF file " + shownPath("pages/dec/261213-2352.pdf")},
      {"a printer named like a file", [](StatusStrip& s) { s.setPagePrinted("Reports.pdf"); },
       QStringLiteral("Last page: printer Reports.pdf")},
      {"not printed, with why", [](StatusStrip& s) {
         // The time is cut to the minute, not rounded: 00:00:59 is shown as 00:00.
         s.setPageFailed(QDateTime(QDate(2026, 12, 13), QTime(0, 0, 59)), "file could not be written in ProbePrint");
       }, QStringLiteral("Last page: not printed at 13.12.2026 00:00 (file could not be written in ProbePrint)")},
      {"not printed again, why not known", [](StatusStrip& s) {
         // An empty reason drops the parentheses altogether instead of leaving an empty pair.
         s.setPageFailed(QDateTime(QDate(2027, 1, 4), QTime(23, 59, 1)), QString());
       }, QStringLiteral("Last page: not printed at 04.01.2027 23:59")},
      {"printer again", [](StatusStrip& s) { s.setPagePrinted("Office"); },
       QStringLiteral("Last page: printer Office")},
  });
}

// An automatic page that failed at midnight is still told the next morning,
// whatever else the strip says meanwhile, until a page goes out.
TEST(StatusStrip, AFailedPageIsToldUntilAPageIsDelivered) {
  // There is one notice about the last page, so the page kept in the final step replaces this text
  // instead of being added after it.
  const QString failed = QStringLiteral("Last page: not printed at 13.12.2026 00:00 (printer Office failed)");
  run({
      {"failed", [](StatusStrip& s) {
         s.setPageFailed(QDateTime(QDate(2026, 12, 13), QTime(0, 0, 8)), "printer Office failed");
       }, failed},
      {"log lines all night", [](StatusStrip& s) { for (int i = 0; i < 3; ++i) logLine(s); },
       TodayText + Sep + failed},
      {"stopped and a saved file opened", [](StatusStrip& s) {
         s.setSamplingStopped(true);
         s.setShownFile(Saved);
       }, "Sampling stopped" + Sep + SavedText + Sep + failed},
      {"running again, today's file back", [](StatusStrip& s) {
         s.setSamplingStopped(false);
         logLine(s);
       }, TodayText + Sep + failed},
      {"a page into a file", [](StatusStrip& s) { s.setPageKept("/opt/kelvoras/ProbePrint/261213-0812.pdf"); },
       TodayText + Sep + "Last page: PDF file " + shownPath("ProbePrint/261213-0812.pdf")},
  });
}

// The notice goes when the chart turns to a different file, or when the unreadable file itself is
// shown. Hence a log line for the file already charted leaves the notice about notes.txt in place,
// while the same log line clears the one about 261213.txt. Only the file's name is shown, without
// its folder.
TEST(StatusStrip, AnUnreadableFileIsToldUntilTheChartShowsAnotherFile) {
  run({
      {"log line", logLine, TodayText},
      {"unreadable choice", [](StatusStrip& s) { s.setFileUnreadable(LogFolder + "notes.txt", "no such file"); },
       "File could not be read: notes.txt (no such file)" + Sep + TodayText},
      {"next log line, same file", logLine, "File could not be read: notes.txt (no such file)" + Sep + TodayText},
      {"a saved file shown", [](StatusStrip& s) { s.setShownFile(Saved); }, SavedText},
      {"unreadable while a saved file is shown",
       [](StatusStrip& s) { s.setFileUnreadable("/x/240303.txt", "a folder, not a regular file"); },
       "File could not be read: 240303.txt (a folder, not a regular file)" + Sep + SavedText},
      {"today's file returns", logLine, TodayText},
      {"today's file unreadable at its refresh",
       [](StatusStrip& s) { s.setFileUnreadable(Today, "a pipe, not a regular file"); },
       "File could not be read: 261213.txt (a pipe, not a regular file)" + Sep + TodayText},
      {"the next log line reads it again", logLine, TodayText},
  });
}

TEST(StatusStrip, SaysThatSamplingIsStoppedFirst) {
  run({
      {"stopped", [](StatusStrip& s) { s.setSamplingStopped(true); }, QStringLiteral("Sampling stopped")},
      {"with the rest", [](StatusStrip& s) {
         // The calls are deliberately not in the order of the text: the unreadable file is set
         // last but is told before the charted file and the page.
         s.setShownFile(Saved);
         s.setPagePrinted("Office");
         s.setFileUnreadable("/x/bad.txt", "no such file");
       }, "Sampling stopped" + Sep + "File could not be read: bad.txt (no such file)" + Sep + SavedText + Sep +
              "Last page: printer Office"},
      {"running again", [](StatusStrip& s) { s.setSamplingStopped(false); },
       "File could not be read: bad.txt (no such file)" + Sep + SavedText + Sep + "Last page: printer Office"},
  });
}

// Another copy in the program's folder writes the same files: said first,
// for the whole run.
TEST(StatusStrip, SaysFirstThatAnotherCopyRunsInTheFolder) {
  const QString another = QStringLiteral("Another copy of this program runs in this folder");
  run({
      {"another copy", [](StatusStrip& s) { s.setAnotherCopyRuns(true); }, another},
      {"stopped too", [](StatusStrip& s) { s.setSamplingStopped(true); }, another + Sep + "Sampling stopped"},
      {"a log line", logLine, another + Sep + "Sampling stopped" + Sep + TodayText},
  });
}

// A port that failed at its first opening is told at once, before the clock
// or the period is known: there is no reading yet.
TEST(StatusStrip, APortMissingFromTheStartSaysNoReadingYetBeforeAnyTick) {
  // Opening the port takes the notice away although no reading has arrived: a missing reading is
  // not worth a notice while the port is open and not refused.
  run({
      {"the first opening failed", [](StatusStrip& s) { s.setPortLost(true); }, QStringLiteral("No reading yet")},
      {"today's rows charted", logLine, "No reading yet" + Sep + TodayText},
      {"the port opened at a request", [](StatusStrip& s) { s.setPortLost(false); }, TodayText},
  });
}

// A printer choice that writes files says where pages will go and under
// which names, until a page is delivered.
TEST(StatusStrip, SaysWherePagesWillGoAfterAChoiceThatWritesFiles) {
  // The notice tells of pages still to come, so it stands after the last page and does not replace
  // it. A kept or printed page removes it, and so does an empty folder name, which leaves the last
  // page's text untouched.
  const QString intoPrint = QStringLiteral("Pages go into ProbePrint as yymmdd-hhmm.pdf");
  run({
      {"print to file, no file named", [](StatusStrip& s) { s.setPagesGoInto("/opt/kelvoras/ProbePrint"); },
       intoPrint},
      {"a log line meanwhile", logLine, TodayText + Sep + intoPrint},
      {"the page kept", [](StatusStrip& s) { s.setPageKept("/opt/kelvoras/ProbePrint/261213-0900.pdf"); },
       TodayText + Sep + "Last page: PDF file " + shownPath("ProbePrint/261213-0900.pdf")},
      {"a file named elsewhere", [](StatusStrip& s) { s.setPagesGoInto("/home/op/pages"); },
       TodayText + Sep + "Last page: PDF file " + shownPath("ProbePrint/261213-0900.pdf") + Sep +
           "Pages go into " + shownPath("/home/op/pages") + " as yymmdd-hhmm.pdf"},
      {"a paper printer chosen after all", [](StatusStrip& s) { s.setPagesGoInto(QString()); },
       TodayText + Sep + "Last page: PDF file " + shownPath("ProbePrint/261213-0900.pdf")},
      {"into files again, then a failed page", [](StatusStrip& s) {
         // A failed page does not count as delivered, so the notice of where pages will go stays
         // beside the failure until the next step prints one.
         s.setPagesGoInto("/opt/kelvoras/ProbePrint");
         s.setPageFailed(QDateTime(QDate(2026, 12, 13), QTime(9, 5)), "file could not be written in ProbePrint");
       }, TodayText + Sep + "Last page: not printed at 13.12.2026 09:05 (file could not be written in ProbePrint)" +
              Sep + intoPrint},
      {"then one on paper", [](StatusStrip& s) { s.setPagePrinted("Office"); },
       TodayText + Sep + "Last page: printer Office"},
  });
}

// The last complete reading is told once older than two sampling periods,
// and whenever the port is lost or sampling is stopped; a refused device is
// explained first.
TEST(StatusStrip, TellsTheLastReadingWhenOldOrThePortIsLost) {
  // With a period of 18 s the limit is 36 s: an age of 36 is still fresh and 37 is told. The date
  // is added once the calendar day differs, not after 24 hours: 22 hours after 02:20:38 it is
  // 00:20:38 on the next day. Ages are rounded down, so 3 hours and 59 seconds read as 3 h.
  const QDateTime read(QDate(2026, 12, 14), QTime(2, 20, 38));
  const QString refused =
      QStringLiteral("COM1 now names another device, not the panel's; Settings > Panel1 > Save-Close takes it");
  const struct {
    const char* name;
    QDateTime lastReading;  // invalid: none yet
    int secondsLater;
    int period;
    bool lost;
    // Empty when no port is refused. A refused port brings up "No reading yet" just as a lost one
    // does, even with lost set to false.
    QString refusedPort;
    QString text;
    // Last and with a default, so that only the rows about stopped sampling need to give it.
    bool stopped = false;
  } cases[] = {
      {"fresh", read, 10, 18, false, {}, {}},
      {"two periods old is still fresh", read, 36, 18, false, {}, {}},
      {"older than two periods", read, 37, 18, false, {}, "Last reading 02:20:38, 37 s ago"},
      {"five minutes old", read, 300, 18, false, {}, "Last reading 02:20:38, 5 min ago"},
      {"a long period keeps it fresh", read, 300, 7208, false, {}, {}},
      {"port lost a moment ago", read, 5, 18, true, {}, "Last reading 02:20:38, 5 s ago"},
      {"hours old", read, 3 * 3600 + 59, 18, true, {}, "Last reading 02:20:38, 3 h ago"},
      {"since yesterday", read, 22 * 3600, 18, true, {}, "Last reading 14.12.2026 02:20:38, 22 h ago"},
      {"days old", read, 5 * 86400, 18, false, {}, "Last reading 14.12.2026 02:20:38, 5 days ago"},
      {"lost with no reading yet", {}, 0, 18, true, {}, "No reading yet"},
      {"no reading yet, port open", {}, 0, 18, false, {}, {}},
      {"refused", read, 40, 18, false, "COM1", refused + Sep + "Last reading 02:20:38, 40 s ago"},
      {"refused before any reading", {}, 0, 18, false, "COM1", refused + Sep + "No reading yet"},
      {"stopped a moment ago", read, 5, 0, false, {}, "Sampling stopped" + Sep + "Last reading 02:20:38, 5 s ago", true},
      {"stopped for hours", read, 2 * 3600, 0, false, {}, "Sampling stopped" + Sep + "Last reading 02:20:38, 2 h ago",
       true},
      {"stopped before any reading", {}, 0, 0, false, {}, "Sampling stopped", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new strip for each row keeps a reading or a port state from carrying over into the next
    // one.
    StatusStrip strip(ProgramFolder);
    strip.setSamplingPeriod(c.period);
    if (c.lastReading.isValid()) strip.setLastReading(c.lastReading);
    strip.setPortLost(c.lost);
    strip.setPortRefused(c.refusedPort);
    strip.setSamplingStopped(c.stopped);
    // Attached after the setup, so it records only what the change of the clock announces.
    QSignalSpy changes(&strip, &StatusStrip::textChanged);
    strip.setNow(read.addSecs(c.secondsLater));
    EXPECT_EQ(strip.text(), c.text);
    // The list may rightly be empty: a fresh reading gives no text at all, and "No reading yet"
    // can already stand before the clock is set.
    if (!changes.isEmpty()) {
      EXPECT_EQ(changes.last().at(0).toString(), c.text);
    }
  }
}

// The age follows the clock: the notice appears when the reading turns old
// and is announced, and a new reading takes it away.
TEST(StatusStrip, TheNoticeComesAndGoesWithTheClock) {
  const QDateTime read(QDate(2026, 12, 14), QTime(2, 20, 38));
  StatusStrip strip(ProgramFolder);
  strip.setSamplingPeriod(18);
  strip.setLastReading(read);
  QSignalSpy changes(&strip, &StatusStrip::textChanged);
  // An age of 30 s is within twice the period of 18 s, so the text stays empty and, unlike a
  // repeated setShownFile, an unchanged text must not be announced.
  strip.setNow(read.addSecs(30));
  EXPECT_TRUE(changes.isEmpty()) << "nothing changed to say";
  strip.setNow(read.addSecs(37));
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes.last().at(0).toString(), QStringLiteral("Last reading 02:20:38, 37 s ago"));
  // The strip has to work out its text again at once, without waiting for the next setNow.
  strip.setLastReading(read.addSecs(40));
  EXPECT_EQ(strip.text(), QString());
  strip.setPortLost(true);
  // The clock still stands at 37 s while the reading is from 40 s, 3 s ahead of it; the age must
  // then read 0 and not a negative number.
  EXPECT_EQ(strip.text(), QStringLiteral("Last reading 02:21:18, 0 s ago"));
}

}  // namespace
