/*
 * Prints pages through QtPagePrinter from a temporary folder and checks where each one ends up: in
 * the print folder under a name made from the clock, in a file set on the printer, or nowhere when
 * printing fails. The fixture hands the printer a small page source and a fake clock, and printed
 * files are read back as PDF to prove that the page and its text arrived. Tests that need the
 * print folder skip themselves where a printer is installed.
 */
#include "platform/pagesource.h"
#include "platform/qtpageprinter.h"

#include "testsupport/fakes.h"
#include "ui/test_printview_pdftools.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A page with one line of text, so the file can be read back.
class TextPage : public PageSource {
public:
  // The count goes up only after the painter has begun, so a device that cannot start its document
  // leaves pages at 0.
  bool paintPage(QPaintDevice& device) override {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.drawText(QPointF(40, 40), text);
    ++pages;
    return painter.end();
  }
  QString text = QStringLiteral("Kelvora test page");
  int pages = 0;
};

class PagePrinterTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    printer.setPageSource(&page);
  }
  QString printFolder() const { return dir.filePath(QStringLiteral("KelvoraSPrint")); }

  QTemporaryDir dir;
  FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30))};
  TextPage page;
  // Declared last because its initializer uses dir and clock, and members are built in the order
  // of declaration.
  QtPagePrinter printer{ProgramLocation(dir.path(), QStringLiteral("KelvoraS")), clock};
};

TEST_F(PagePrinterTest, DefaultsToA4Landscape) {
  const QPageLayout layout = printer.printer().pageLayout();
  EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
  EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
}

TEST_F(PagePrinterTest, WithoutAPrinterPagesAreKeptInThePrintFolderByTimeOfPrinting) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty())
    GTEST_SKIP() << "a printer is installed on this machine, so pages go to it";
  ASSERT_TRUE(printer.printsToFolder());

  // The cases run in order against one folder, and each depends on the files before it: 09:07:30
  // and 09:07:59 both give 0907, so the second and third pages get -2 and -3, while 09:08 starts
  // again without a suffix.
  const struct {
    const char* name;
    QDateTime at;
    const char* file;
  } cases[] = {
      {"first page", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30)), "240305-0907.pdf"},
      {"same minute again", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 59)), "240305-0907-2.pdf"},
      {"third in that minute", QDateTime(QDate(2024, 3, 5), QTime(9, 7, 59)),
       "240305-0907-3.pdf"},
      {"next minute", QDateTime(QDate(2024, 3, 5), QTime(9, 8, 0)), "240305-0908.pdf"},
      {"new year", QDateTime(QDate(2025, 1, 1), QTime(0, 0, 5)), "250101-0000.pdf"},
  };
  QStringList expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clock.set(c.at);
    ASSERT_TRUE(printer.printPage());
    const QString path = QDir(printFolder()).filePath(QString::fromLatin1(c.file));
    EXPECT_EQ(printer.lastFolderPage(), path);
    EXPECT_EQ(pdfPageCount(path), 1);
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("Kelvora test page")));
    expected.append(QString::fromLatin1(c.file));
  }
  // Time order is not name order: '-' sorts before '.', so 240305-0907-2.pdf comes ahead of
  // 240305-0907.pdf.
  expected.sort();
  EXPECT_EQ(QDir(printFolder()).entryList(QDir::Files, QDir::Name), expected)
      << "no page replaced another";
}

TEST_F(PagePrinterTest, PrintFolderThatCannotBeMadeFailsThePage) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty())
    GTEST_SKIP() << "a printer is installed on this machine, so pages go to it";
  QFile blocker(printFolder());  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(printer.printPage());
  EXPECT_TRUE(printer.lastFolderPage().isEmpty());
}

TEST_F(PagePrinterTest, AFileChosenInThePrinterDialogTakesThePage) {
  const QString chosen = dir.filePath(QStringLiteral("chosen.pdf"));
  printer.printer().setOutputFormat(QPrinter::PdfFormat);
  printer.printer().setOutputFileName(chosen);
  EXPECT_FALSE(printer.printsToFolder());
  ASSERT_TRUE(printer.printPage());
  EXPECT_EQ(pdfPageCount(chosen), 1);
  EXPECT_FALSE(QFileInfo::exists(printFolder()));
}

TEST_F(PagePrinterTest, PrinterThatCannotStartTheDocumentFailsThePage) {
  printer.printer().setOutputFormat(QPrinter::PdfFormat);
  // The parent folders do not exist, so painting cannot begin on this path.
  printer.printer().setOutputFileName(dir.filePath(QStringLiteral("missing/folder/page.pdf")));
  EXPECT_FALSE(printer.printPage());
  EXPECT_EQ(page.pages, 0);
}

TEST_F(PagePrinterTest, NothingToPrintBeforeThePageSourceIsSet) {
  QtPagePrinter bare(ProgramLocation(dir.path(), QStringLiteral("KelvoraS")), clock);
  EXPECT_FALSE(bare.printPage());
  // The missing source is noticed before the print folder is made.
  EXPECT_FALSE(QFileInfo::exists(printFolder()));
}

}  // namespace
