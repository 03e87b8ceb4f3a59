// The automatic print of the real program against the simulated panel: with
// the time "00:00" the first cycle end prints one page and later cycle ends
// print none. No printer is installed where this runs, so the page is kept
// as a PDF file in the program's print folder.
#include "programrun.h"
#include "ui/test_printview_pdftools.h"

#include <QDate>
#include <QDir>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QByteArray AutoPrintSettings =
    "10,\"00:00\",\"Legend: V01=RED  V02=BLU  V03=YEL  V04=GRN\"\r\n"
    "\"MyLabel1:\",\"MyLabel2:\",\"MyLabel3:\",\"MyLabel4:\"\r\n";

// Sampling every 10 s: a cycle ends 8 ticks after its V01 request and the
// next V01 follows 10 ticks later, so the page of a cycle end is on disk
// before the next request goes out.
TEST(AutomaticPrint, FirstCycleEndPrintsOnePageAndLaterOnesNone) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty())
    GTEST_SKIP() << "a printer is installed on this machine; this test never prints on one";
  ProgramRun run;
  run.writeFile("Probe.ini", AutoPrintSettings);
  ASSERT_TRUE(run.startPanel());
  ASSERT_TRUE(run.startProgram());
  const QDir printFolder(run.path("ProbePrint"));
  const auto pages = [&] {
    return printFolder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
  };

  // The first cycle end, some 13 s after the start.
  ASSERT_TRUE(run.waitUntil([&] { return !pages().isEmpty(); }, 30000))
      << "no page; the panel saw " << run.wire("RX").size() << " requests";
  EXPECT_EQ(run.wire("RX").size(), 4) << "the page belongs to the end of the first cycle";

  // The third cycle's first request: the second cycle end has passed.
  ASSERT_TRUE(run.waitUntil([&] { return run.wire("RX").size() >= 9; }, 45000))
      << "the panel saw " << run.wire("RX").size() << " requests";
  const QDateTime checked = QDateTime::currentDateTime();
  EXPECT_TRUE(run.programRunning());
  const QStringList written = pages();
  ASSERT_EQ(written.size(), 1) << written.join(' ').toStdString();

  // Named by the time of printing, yymmdd-hhmm.pdf.
  const QRegularExpressionMatch name =
      QRegularExpression(QStringLiteral("^(\\d{6})-(\\d{4})\\.pdf$")).match(written[0]);
  ASSERT_TRUE(name.hasMatch()) << written[0].toStdString();
  const QString page = printFolder.filePath(written[0]);
  EXPECT_EQ(pdfPageCount(page), 1);

  // The header: date "dd.mm.yyyy" and time "hh:mm" of printing, between
  // the program's start and now.
  const QString text = pdfText(page);
  const QRegularExpression headerShape(
      QStringLiteral("Kelvora-Printing date/time: (\\d\\d\\.\\d\\d\\.\\d{4}) (\\d\\d:\\d\\d)"));
  const QRegularExpressionMatch header = headerShape.match(text);
  ASSERT_TRUE(header.hasMatch()) << text.toStdString();
  const QDateTime stamped = QDateTime(QDate::fromString(header.captured(1), QStringLiteral("dd.MM.yyyy")),
                                      QTime::fromString(header.captured(2), QStringLiteral("HH:mm")));
  ASSERT_TRUE(stamped.isValid()) << header.captured(0).toStdString();
  const QTime started = run.programStarted().time();
  EXPECT_GE(stamped, QDateTime(run.programStarted().date(), QTime(started.hour(), started.minute())));
  EXPECT_LE(stamped, checked);
  EXPECT_EQ(name.captured(1), stamped.toString(QStringLiteral("yyMMdd")));

  // The page shows the day's log file the first cycle wrote, and the legend.
  const QString dayFile = QStringLiteral("ProbeLog/") + stamped.toString(QStringLiteral("yyMMdd")) +
                          QStringLiteral(".txt");
  EXPECT_TRUE(text.contains(QStringLiteral("File:") + run.path(dayFile))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Legend: V01=RED"))) << text.toStdString();
}

}  // namespace
