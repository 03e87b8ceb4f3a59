// The automatic print of the whole program, run in this process through its
// one wiring on Qt's clock, timers, pauses and serial port, against the
// simulated panel on a pseudo-terminal. Only the page printer is the test's,
// so no page ever reaches a printer of the machine, and the test runs
// whether one is installed or not. With the time "00:00" the first cycle end
// prints one page and later cycle ends print none.
#include "testsupport/programrun.h"
#include "testsupport/fakes.h"
#include "testsupport/programfixture.h"
#include "testsupport/settingsfiles.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <vector>

namespace {

QWidget* printView() { return topLevel(QStringLiteral("frmAutoPrintGraf1")); }

// What stood on the print view, and on the wire and in the log, when its
// page was printed.
struct PrintedPage {
  bool viewShown;
  QString header;  // Label1
  QString file;    // Label2
  QString legend;  // txtLegendaPrintGrafa
  qsizetype requestsBefore;
  QByteArray logBefore;
};

// Sampling every 10 s: a cycle ends 8 ticks after its V01 request and the
// next V01 follows 10 ticks later.
TEST(AutomaticPrint, FirstCycleEndPrintsOnePageAndLaterOnesNone) {
  ProgramRun run;
  run.writeFile("Probe.ini", basicSettingsFile(10, "00:00"));
  ASSERT_TRUE(run.startPanel());

  FakeDialogs dialogs;
  FakePagePrinter printer;
  std::vector<PrintedPage> printed;
  printer.onPrint = [&](const QDateTime&) {
    printed.push_back({printView()->isVisible(), printViewText("Label1"), printViewText("Label2"),
                       printViewText("txtLegendaPrintGrafa"), run.wire("RX").size(), run.logBytes()});
  };
  const QDateTime started = QDateTime::currentDateTime();
  ProgramFixture program(run.folder());
  program.start({.dialogs = &dialogs, .pagePrinter = &printer});

  ASSERT_TRUE(run.waitUntil([&] { return printer.pages > 0; }))
      << "no page; the panel saw " << run.wire("RX").size() << " requests";
  // The third cycle's first request: the second cycle end has passed.
  ASSERT_TRUE(run.waitUntil([&] { return run.wire("RX").size() >= 9; }))
      << "the panel saw " << run.wire("RX").size() << " requests";
  const QDateTime checked = QDateTime::currentDateTime();
  ASSERT_EQ(printer.pages, 1);
  const PrintedPage& page = printed[0];

  // The end of the first cycle: its four requests out, its line in the log.
  EXPECT_EQ(page.requestsBefore, 4);
  EXPECT_EQ(page.logBefore.count("\r\n"), 1);
  EXPECT_TRUE(page.viewShown);
  EXPECT_FALSE(printView()->isVisible());
  EXPECT_TRUE(dialogs.asked.isEmpty());
  EXPECT_TRUE(dialogs.warnings.isEmpty());

  // The header: date "dd.mm.yyyy" and time "hh:mm" of printing, between
  // the program's start and now.
  const QRegularExpressionMatch header =
      QRegularExpression(QStringLiteral("^ Kelvora-Printing date/time: (\\d\\d\\.\\d\\d\\.\\d{4}) (\\d\\d:\\d\\d)$"))
          .match(page.header);
  ASSERT_TRUE(header.hasMatch()) << page.header.toStdString();
  const QDateTime stamped(QDate::fromString(header.captured(1), QStringLiteral("dd.MM.yyyy")),
                          QTime::fromString(header.captured(2), QStringLiteral("HH:mm")));
  ASSERT_TRUE(stamped.isValid()) << page.header.toStdString();
  EXPECT_GE(stamped, QDateTime(started.date(), QTime(started.time().hour(), started.time().minute())));
  EXPECT_LE(stamped, checked);

  // The page shows the day file the first cycle wrote (whichever day it was
  // named after), and the legend.
  ASSERT_FALSE(run.dayFiles().isEmpty());
  EXPECT_EQ(page.file, " File:" + QDir(run.logFolder()).filePath(run.dayFiles().first()));
  EXPECT_EQ(page.legend, BasicSettings::DefaultLegend);
}

}  // namespace
