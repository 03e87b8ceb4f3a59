#include "platform/qtpageprinter.h"

#include "platform/pagesource.h"
#include "platform/printeroutput.h"
#include "print/printfakes.h"
#include "print/printjob.h"
#include "print/printrequests.h"
#include "testsupport/fakes.h"
#include "testsupport/filesizelimit.h"
#include "testsupport/pdftools.h"
#include "testsupport/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A page with one line of text, so the file can be read back. Each page
// says its number, so a page replaced by a later one shows.
class TextPage : public PageSource {
public:
  bool paintPage(QPaintDevice& device) override {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    ++pages;
    painter.drawText(QPointF(40, 40), text());
    return painter.end();
  }
  QString text() const {
    return header ? *header : QStringLiteral("Kelvora test page %1").arg(pages);
  }
  int pages = 0;
  const QString* header = nullptr;  // paints this instead, when set
};

// Every entry of a folder, hidden ones and links that lead nowhere included.
QStringList entries(const QString& folder) {
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class PagePrinterTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    printer.setPageSource(&page);
  }
  QString printFolder() const { return dir.filePath(QStringLiteral("KelvoraSPrint")); }
  // Qt's "Print to File (PDF)", which is also what Qt gives where no
  // printer is installed; with a file named in the printer dialog, or not.
  void printToFile(const QString& chosenFile = {}) {
    // In this order: an empty name alone turns Qt back to the system's
    // printer, where one is installed.
    printer.printer().setOutputFileName(chosenFile);
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    ASSERT_EQ(printer.printer().outputFormat(), QPrinter::PdfFormat);
    ASSERT_EQ(printer.printer().outputFileName(), chosenFile);
  }
  // Keeps where each page went, and why the last that went nowhere did not.
  bool printAt(const QTime& time) {
    const PageOutcome outcome = printer.printPage(QDateTime(QDate(2024, 3, 5), time));
    if (outcome.delivered())
      delivered.append(outcome.where);
    else
      failure = outcome.reason;
    return outcome.delivered();
  }

  QTemporaryDir dir;
  TextPage page;
  QtPagePrinter printer{printFolder()};
  QStringList delivered;
  QString failure;
};

TEST_F(PagePrinterTest, DefaultsToA4Landscape) {
  const QPageLayout layout = printer.printer().pageLayout();
  EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
  EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
}

// Two prints a minute apart and a third in the same minute: three files,
// each with its own page, and nothing else in the folder.
TEST_F(PagePrinterTest, PrinterThatWritesAFileGetsANewFilePerPage) {
  const struct {
    const char* name;
    const char* chosenFile;  // named in the printer dialog; empty: none
    const char* folder;      // where the pages go
  } cases[] = {
      {"no file named: the print folder", "", "KelvoraSPrint"},
      {"a file named: its folder", "chosen/report.pdf", "chosen"},
      {"a file of another kind named: its folder", "chosen/report.ps", "chosen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = dir.filePath(QString::fromLatin1(c.folder));
    QDir(dir.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("chosen"))));
    const QString chosen =
        *c.chosenFile ? dir.filePath(QString::fromLatin1(c.chosenFile)) : QString();
    ASSERT_NO_FATAL_FAILURE(printToFile(chosen));
    ASSERT_TRUE(PrinterOutput::of(printer.printer()).writesFile());
    page.pages = 0;
    delivered.clear();

    ASSERT_TRUE(printAt(QTime(9, 7, 30)));
    ASSERT_TRUE(printAt(QTime(9, 8, 30)));
    ASSERT_TRUE(printAt(QTime(9, 8, 59)));

    const QStringList files = {"240305-0907.pdf", "240305-0908.pdf", "240305-0908-2.pdf"};
    QStringList paths;
    for (const QString& file : files) paths.append(QDir(folder).filePath(file));
    EXPECT_EQ(delivered, paths) << "each page tells where it went";
    for (int k = 0; k < paths.size(); ++k) {
      SCOPED_TRACE(files[k].toStdString());
      EXPECT_EQ(pdfPageCount(paths[k]), 1);
      EXPECT_TRUE(QFileInfo(paths[k]).permissions().testFlags(
          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther))
          << "readable by anyone at the machine";
      EXPECT_TRUE(pdfText(paths[k]).contains(QStringLiteral("Kelvora test page %1").arg(k + 1)));
    }
    QStringList sorted = files;
    sorted.sort();
    EXPECT_EQ(entries(folder), sorted) << "no page replaced, no temporary file left";
    EXPECT_FALSE(QFileInfo::exists(chosen)) << "the named file itself is never written";
  }
}

TEST_F(PagePrinterTest, WhatWritesAFile) {
  const struct {
    const char* name;
    bool qtWritesPdf;
    const char* outputFile;
    const char* printer;
    const char* driver;
    bool writesFile;
  } cases[] = {
      {"a printer on paper", false, "", "HP LaserJet", "HP Universal Printing PCL 6", false},
      {"a paper printer whose name says PDF", false, "", "PDF room", "Kyocera TASKalfa", false},
      {"Qt's Print to File (PDF)", true, "", "", "", true},
      {"a printer with no name", false, "", "", "", true},
      {"print to file on a paper printer", false, "C:/pages/page.prn", "HP LaserJet",
       "HP Universal Printing PCL 6", true},
      {"Windows' PDF printer", false, "", "Microsoft Print to PDF", "Microsoft Print To PDF", true},
      {"Windows' PDF printer renamed", false, "", "Office", "Microsoft Print To PDF", true},
      {"Windows' PDF printer, driver unknown", false, "", "Microsoft Print to PDF", "", true},
      {"Windows' XPS writer", false, "", "Microsoft XPS Document Writer",
       "Microsoft XPS Document Writer v4", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterOutput output;
    output.qtWritesPdf = c.qtWritesPdf;
    output.outputFileName = QString::fromLatin1(c.outputFile);
    output.printerName = QString::fromLatin1(c.printer);
    output.driverName = QString::fromLatin1(c.driver);
    EXPECT_EQ(output.writesFile(), c.writesFile);
  }
}

TEST_F(PagePrinterTest, OnlyAnAbsoluteFileNameChoosesAFolder) {
  const struct {
    const char* name;
    QString outputFile;
    QString folder;
  } cases[] = {
      {"none", QString(), QString()},
      {"absolute", dir.filePath(QStringLiteral("pages/report.pdf")),
       dir.filePath(QStringLiteral("pages"))},
      {"relative to the working directory", QStringLiteral("report.pdf"), QString()},
      {"Windows' print-to-file port", QStringLiteral("FILE:"), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterOutput output;
    output.outputFileName = c.outputFile;
    EXPECT_EQ(output.chosenFolder(), c.folder);
  }
}

// A full disk, as a file size limit below the page's size: the page file
// is cut short while it is written.
TEST_F(PagePrinterTest, PageThatCannotBeWrittenWholeLeavesNoFileAndFails) {
  for (const bool chosenFolder : {false, true}) {
    SCOPED_TRACE(chosenFolder ? "a file named in the printer dialog" : "the print folder");
    const QString folder = chosenFolder ? dir.filePath(QStringLiteral("chosen")) : printFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_NO_FATAL_FAILURE(printToFile(
        chosenFolder ? QDir(folder).filePath(QStringLiteral("report.pdf")) : QString()));
    delivered.clear();
    {
      const FileSizeLimit full(2048);
      EXPECT_FALSE(printAt(QTime(9, 7, 30)));
    }
    EXPECT_EQ(entries(folder), QStringList()) << "not even a temporary file";
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_EQ(failure, "file could not be written in " + QFileInfo(folder).fileName());

    // With room again, the page takes the name nothing was left under.
    ASSERT_TRUE(printAt(QTime(9, 7, 50)));
    const QString path = QDir(folder).filePath(QStringLiteral("240305-0907.pdf"));
    EXPECT_EQ(delivered, QStringList({path}));
    EXPECT_EQ(pdfPageCount(path), 1);
  }
}

// Whatever stands under the next page's name is neither followed nor
// replaced: the page takes the next free name.
TEST_F(PagePrinterTest, NameTakenByALinkOrAFileIsPassedOver) {
  const QString outside = dir.filePath(QStringLiteral("outside"));
  const QString elsewhere = QDir(outside).filePath(QStringLiteral("other.pdf"));
  const QByteArray otherBytes("not a page of this program");
  const QString taken = QDir(printFolder()).filePath(QStringLiteral("240305-0907.pdf"));
  const struct {
    const char* name;
    std::function<bool()> take;  // puts something under the name
  } cases[] = {
      {"a link that leads nowhere",
       [&] { return QFile::link(QDir(outside).filePath(QStringLiteral("new.pdf")), taken); }},
      {"a link to another file", [&] { return QFile::link(elsewhere, taken); }},
      {"an earlier page",
       [&] {
         QFile file(taken);
         return file.open(QIODevice::WriteOnly) && file.write(otherBytes) == otherBytes.size();
       }},
      {"a folder", [&] { return QDir().mkpath(taken); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(dir.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(printFolder()));
    ASSERT_TRUE(QDir().mkpath(outside));
    {
      QFile other(elsewhere);
      ASSERT_TRUE(other.open(QIODevice::WriteOnly));
      ASSERT_EQ(other.write(otherBytes), otherBytes.size());
    }
    ASSERT_TRUE(c.take());
    const QFileInfo before(taken);
    ASSERT_NO_FATAL_FAILURE(printToFile());
    delivered.clear();

    ASSERT_TRUE(printAt(QTime(9, 7, 30)));

    const QString next = QDir(printFolder()).filePath(QStringLiteral("240305-0907-2.pdf"));
    EXPECT_EQ(delivered, QStringList({next}));
    EXPECT_EQ(pdfPageCount(next), 1);
    EXPECT_EQ(entries(outside), QStringList({"other.pdf"})) << "nothing made through a link";
    QFile other(elsewhere);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), otherBytes);
    const QFileInfo after(taken);
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.symLinkTarget(), before.symLinkTarget());
    EXPECT_EQ(after.isDir(), before.isDir());
    if (after.isFile() && !after.isSymLink()) {
      QFile earlier(taken);
      ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
      EXPECT_EQ(earlier.readAll(), otherBytes);
    }
    EXPECT_EQ(entries(printFolder()), QStringList({"240305-0907-2.pdf", "240305-0907.pdf"}));
  }
}

TEST_F(PagePrinterTest, PrintFolderThatCannotBeMadeFailsThePage) {
  ASSERT_NO_FATAL_FAILURE(printToFile());
  QFile blocker(printFolder());  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(printAt(QTime(9, 7)));
  EXPECT_TRUE(delivered.isEmpty());
  EXPECT_EQ(failure, QStringLiteral("folder KelvoraSPrint could not be made"));
}

TEST_F(PagePrinterTest, ChosenFolderThatIsGoneIsNotMadeAgain) {
  const QString gone = dir.filePath(QStringLiteral("stick/pages"));
  ASSERT_NO_FATAL_FAILURE(printToFile(QDir(gone).filePath(QStringLiteral("report.pdf"))));
  EXPECT_FALSE(printAt(QTime(9, 7)));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("stick"))));
  EXPECT_FALSE(QFileInfo::exists(printFolder())) << "nor sent elsewhere";
  EXPECT_TRUE(delivered.isEmpty());
  EXPECT_EQ(failure, QStringLiteral("file could not be written in pages"));
}

TEST_F(PagePrinterTest, NothingToPrintBeforeThePageSourceIsSet) {
  QtPagePrinter bare(printFolder());
  bare.printer().setOutputFormat(QPrinter::PdfFormat);
  EXPECT_FALSE(bare.printPage(QDateTime(QDate(2024, 3, 5), QTime(9, 7))).delivered());
  EXPECT_FALSE(QFileInfo::exists(printFolder()));
}

// The print job and the page printer together, as the program has them.
class PrintJobToFile : public PagePrinterTest {
protected:
  void SetUp() override {
    PagePrinterTest::SetUp();
    page.header = &view.header;  // the page shows the header the job set
    ASSERT_NO_FATAL_FAILURE(printToFile());
  }
  QStringList events;
  FakePrintView view{events};
  FakeClock clock;
  FakePause pause;
  FakePageReports reports{events, view};
  PrintJob job{view, printer, clock, pause, reports.callback()};
};

// The clock passes midnight between any two readings: the file's name and
// the page's header still name the same minute.
TEST_F(PrintJobToFile, NameAndHeaderAgreeAcrossMidnight) {
  clock.set(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59, 900)));
  clock.setOnRead([this] { clock.advanceSeconds(1); });
  ASSERT_EQ(job.C_PrintGraf(), PrintJob::Outcome::Printed);

  const QString path = QDir(printFolder()).filePath(QStringLiteral("261213-2359.pdf"));
  ASSERT_EQ(reports.pages.size(), 1);
  EXPECT_EQ(reports.pages[0].page.destination, PageOutcome::Destination::File);
  EXPECT_EQ(reports.pages[0].page.where, path);
  EXPECT_TRUE(
      pdfText(path).contains(QStringLiteral("Kelvora-Printing date/time: 13.12.2026 23:59")))
      << pdfText(path).toStdString();
}

// A page that could not be written whole is a failed print: on demand the
// operator is told in a box; the automatic print brings no box (no one may
// be at the screen) and is marked done, so it is not tried again at every
// cycle end. Both are reported as not delivered, with why.
TEST_F(PrintJobToFile, PageThatCannotBeWrittenIsAFailedPrint) {
  const QString vremeAutoPrinta = QStringLiteral("06:30");
  FakeDialogs dialogs;
  dialogs.answerYes = true;
  FakeAutoPrintFlag flag{events};
  int mainWindowEnabled = 0;
  PrintRequests requests{vremeAutoPrinta, job, dialogs, flag, [&] { ++mainWindowEnabled; }};
  {
    const FileSizeLimit full(2048);
    requests.Command2();
    EXPECT_EQ(dialogs.warnings, QStringList({"Kelvora MsgBox:|The Graph could not be printed."}));
    requests.AutoPrintCheck(QStringLiteral("06:30"));
    EXPECT_EQ(dialogs.warnings.size(), 1) << "no box for the automatic print";
    EXPECT_TRUE(flag.done);
    EXPECT_EQ(mainWindowEnabled, 1);
  }
  EXPECT_EQ(entries(printFolder()), QStringList());
  ASSERT_EQ(reports.pages.size(), 2) << "on demand and automatic";
  for (const ReportedPage& r : reports.pages) {
    EXPECT_FALSE(r.page.delivered());
    EXPECT_EQ(r.page.reason, QStringLiteral("file could not be written in KelvoraSPrint"));
  }
  EXPECT_FALSE(view.visible);
}

}  // namespace
