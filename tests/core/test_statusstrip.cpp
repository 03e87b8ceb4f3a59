#include "core/statusstrip.h"

#include <QDateTime>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString LogFolder = QStringLiteral("/opt/kelvoras/ProbeLog/");
const QString Today = LogFolder + QStringLiteral("261213.txt");
const QString Saved = LogFolder + QStringLiteral("261212.txt");
const QString SavedText = QStringLiteral("Graph: saved: 261212.txt; today's file returns at the next period");
const QString TodayText = QStringLiteral("Graph: today's file 261213.txt");
const QString Sep = QStringLiteral("   |   ");

// What the program does to the strip in the order it happens: a log line
// points the charts at today's file (shown first, then known as today's), the
// operator opens a saved file, and so on.
struct Step {
  const char* name;
  std::function<void(StatusStrip&)> action;
  QString text;  // the whole strip afterwards
};

void logLine(StatusStrip& s) {
  s.setShownFile(Today);
  s.setTodaysFile(Today);
}

void run(const std::vector<Step>& steps) {
  StatusStrip strip;
  QSignalSpy changes(&strip, &StatusStrip::textChanged);
  EXPECT_EQ(strip.text(), QString()) << "empty until something happens";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const qsizetype before = changes.size();
    step.action(strip);
    EXPECT_EQ(strip.text(), step.text);
    ASSERT_GT(changes.size(), before) << "every change is announced";
    EXPECT_EQ(changes.last().at(0).toString(), step.text);
  }
}

TEST(StatusStrip, SaysWhichFileTheChartShows) {
  run({
      {"first log line", logLine, TodayText},
      {"a saved file opened", [](StatusStrip& s) { s.setShownFile(Saved); }, SavedText},
      {"the next log line brings today's back", logLine, TodayText},
      {"today's file opened by hand is today's", [](StatusStrip& s) { s.setShownFile(Today); }, TodayText},
      {"the same saved file twice", [](StatusStrip& s) { s.setShownFile(Saved); s.setShownFile(Saved); }, SavedText},
      {"a new day's first line", [](StatusStrip& s) {
         s.setShownFile(LogFolder + "261214.txt");
         s.setTodaysFile(LogFolder + "261214.txt");
       }, QStringLiteral("Graph: today's file 261214.txt")},
  });
}

TEST(StatusStrip, ASavedFileBeforeAnyLogLineIsSaved) {
  run({{"opened at once", [](StatusStrip& s) { s.setShownFile(Saved); }, SavedText}});
}

TEST(StatusStrip, SeparatorsOfEitherKindNameTheSameFile) {
  run({
      {"log line", logLine, TodayText},
      {"dialog spelling of today's file",
       [](StatusStrip& s) { s.setShownFile(QStringLiteral("/opt/kelvoras//ProbeLog/./261213.txt")); }, TodayText},
  });
}

TEST(StatusStrip, SaysWhereTheLastPageWent) {
  run({
      {"printer", [](StatusStrip& s) { s.setPagePrinted("HP_LaserJet_4250"); },
       QStringLiteral("Last page: printer HP_LaserJet_4250")},
      {"pdf file", [](StatusStrip& s) { s.setPageKept("/opt/kelvoras/ProbePrint/261213-2350.pdf"); },
       QStringLiteral("Last page: PDF file 261213-2350.pdf")},
      {"a file named in the printer dialog", [](StatusStrip& s) { s.setPageKept("/tmp/page"); },
       QStringLiteral("Last page: PDF file page")},
      {"a printer named like a file", [](StatusStrip& s) { s.setPagePrinted("Reports.pdf"); },
       QStringLiteral("Last page: printer Reports.pdf")},
      {"not printed, with why", [](StatusStrip& s) {
         s.setPageFailed(QDateTime(QDate(2026, 12, 13), QTime(0, 0, 59)), "file could not be written in ProbePrint");
       }, QStringLiteral("Last page: not printed at 13.12.2026 00:00 (file could not be written in ProbePrint)")},
      {"not printed again, why not known", [](StatusStrip& s) {
         s.setPageFailed(QDateTime(QDate(2027, 1, 4), QTime(23, 59, 1)), QString());
       }, QStringLiteral("Last page: not printed at 04.01.2027 23:59")},
      {"printer again", [](StatusStrip& s) { s.setPagePrinted("Office"); },
       QStringLiteral("Last page: printer Office")},
  });
}

// An automatic page that failed at midnight is still told the next morning,
// whatever else the strip says meanwhile, until a page goes out.
TEST(StatusStrip, AFailedPageIsToldUntilAPageIsDelivered) {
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
       TodayText + Sep + "Last page: PDF file 261213-0812.pdf"},
  });
}

TEST(StatusStrip, AnUnreadableFileIsToldUntilTheChartShowsAnotherFile) {
  run({
      {"log line", logLine, TodayText},
      {"unreadable choice", [](StatusStrip& s) { s.setFileUnreadable(LogFolder + "notes.txt"); },
       "File could not be read: notes.txt" + Sep + TodayText},
      {"next log line, same file", logLine, "File could not be read: notes.txt" + Sep + TodayText},
      {"a saved file shown", [](StatusStrip& s) { s.setShownFile(Saved); }, SavedText},
      {"unreadable while a saved file is shown", [](StatusStrip& s) { s.setFileUnreadable("/x/240303.txt"); },
       "File could not be read: 240303.txt" + Sep + SavedText},
      {"today's file returns", logLine, TodayText},
  });
}

TEST(StatusStrip, SaysThatSamplingIsStoppedFirst) {
  run({
      {"stopped", [](StatusStrip& s) { s.setSamplingStopped(true); }, QStringLiteral("Sampling stopped")},
      {"with the rest", [](StatusStrip& s) {
         s.setShownFile(Saved);
         s.setPagePrinted("Office");
         s.setFileUnreadable("/x/bad.txt");
       }, "Sampling stopped" + Sep + "File could not be read: bad.txt" + Sep + SavedText + Sep +
              "Last page: printer Office"},
      {"running again", [](StatusStrip& s) { s.setSamplingStopped(false); },
       "File could not be read: bad.txt" + Sep + SavedText + Sep + "Last page: printer Office"},
  });
}

}  // namespace
