/*
 * Checks how QtDialogs turns filter strings into Qt's form, asks a yes/no question and lets the
 * user choose a printer, using real Qt boxes. A box blocks its caller, so a test first queues an
 * action with onModal and then makes the call that opens the box. The action runs inside that
 * call, copies what it sees into the test's locals and closes the box; the expectations follow
 * once the call has returned. The printer tests then look at the QPrinter handed to QtDialogs, and
 * the last one also prints through it.
 */
#include "platform/qtdialogs.h"

#include "platform/pagesource.h"
#include "platform/qtpageprinter.h"
#include "ui/test_printview_pdftools.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs an action on the modal box as soon as the event loop shows it.
void onModal(std::function<void(QWidget*)> action) {
  // Call this before the call that opens the box: the zero timer fires in the box's own event
  // loop, and a later line would not be reached while the box is open. The action has to close the
  // box, or the blocked call does not return.
  QTimer::singleShot(0, qApp, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    // A failed ASSERT leaves only this lambda, not the test that queued it.
    ASSERT_NE(modal, nullptr);
    action(modal);
  });
}

// Input is description and pattern in turn, split by "|"; Qt wants "description (pattern)" joined
// by ";;". In the two-pair case the first description already holds (*.txt) and stays as it is,
// while "All|*.*" gains its pattern and becomes "All (*.*)".
TEST(QtDialogsFilter, PairsBecomeQtFilters) {
  const struct {
    const char* name;
    const char* given;
    const char* expected;
  } cases[] = {
      {"pattern already in the description", "txt Files (*.txt)|*.txt", "txt Files (*.txt)"},
      {"pattern added", "Logs|*.txt", "Logs (*.txt)"},
      {"two pairs", "txt Files (*.txt)|*.txt|All|*.*", "txt Files (*.txt);;All (*.*)"},
      {"Qt form taken as it is", "txt Files (*.txt)", "txt Files (*.txt)"},
      {"none", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QtDialogs::fileDialogFilter(QString::fromLatin1(c.given)),
              QString::fromLatin1(c.expected));
  }
}

TEST(QtDialogsQuestion, NoIsPreselectedAndOnlyYesCounts) {
  const struct {
    const char* name;
    std::function<void(QMessageBox*)> answer;
    bool yes;
  } cases[] = {
      {"Yes", [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, true},
      {"No", [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }, false},
      {"closed", [](QMessageBox* box) { box->reject(); }, false},
  };
  QPrinter printer;
  QtDialogs dialogs(printer);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString title, text;
    bool noPreselected = false;
    // The box is known to exist only while it is open, so title, text and default button are
    // copied out here and compared after askYesNo returns.
    onModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      noPreselected = box->defaultButton() == box->button(QMessageBox::No) &&
                      box->icon() == QMessageBox::Question;
      // Comes last, since the answer ends the box.
      c.answer(box);
    });
    EXPECT_EQ(dialogs.askYesNo(QStringLiteral("Kelvora MsgBox:"), QStringLiteral("Print?")),
              c.yes);
    EXPECT_EQ(title, QStringLiteral("Kelvora MsgBox:"));
    EXPECT_EQ(text, QStringLiteral("Print?"));
    EXPECT_TRUE(noPreselected);
  }
}

TEST(QtDialogsPrinter, CancelledDialogLeavesThePrinterAsItWas) {
  QPrinter printer;
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  // Name, file and format depend on the machine, so they are read before the dialog opens instead
  // of being compared with fixed values.
  const QString name = printer.printerName();
  const QString file = printer.outputFileName();
  const QPrinter::OutputFormat format = printer.outputFormat();
  QtDialogs dialogs(printer);

  bool printDialogShown = false;
  // Holds the visible buttons' texts without the "&" that marks a shortcut key, so "&Choose" is
  // stored as "Choose".
  QStringList buttonTexts;
  onModal([&](QWidget* modal) {
    // Recorded, not asserted: an early return here would skip the reject() below and leave the
    // dialog open.
    printDialogShown = qobject_cast<QPrintDialog*>(modal) != nullptr;
    // The dialog only chooses: its accept button reads "Choose", none "Print".
    if (auto* buttons = modal->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly))
      for (const QAbstractButton* b : buttons->buttons())
        if (b->isVisible()) buttonTexts.append(b->text().remove(QLatin1Char('&')));
    static_cast<QDialog*>(modal)->reject();
  });
  EXPECT_FALSE(dialogs.choosePrinter());
  EXPECT_TRUE(printDialogShown);
  EXPECT_TRUE(buttonTexts.contains(QStringLiteral("Choose"))) << buttonTexts.join('|').toStdString();
  EXPECT_FALSE(buttonTexts.contains(QStringLiteral("Print"))) << buttonTexts.join('|').toStdString();
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
  EXPECT_EQ(printer.printerName(), name);
  EXPECT_EQ(printer.outputFileName(), file);
  EXPECT_EQ(printer.outputFormat(), format);
}

// The printer dialog where Qt's "Print to File (PDF)" is chosen, with a
// file name, as on a machine without a printer: every later page is a file
// of its own beside the named one, none replaces another.
TEST(QtDialogsPrinter, PrintToFileChosenInTheDialogKeepsEveryPage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString chosen = dir.filePath(QStringLiteral("report.pdf"));
  QtPagePrinter pagePrinter(dir.filePath(QStringLiteral("KelvoraSPrint")));
  struct OnePage : PageSource {
    bool paintPage(QPaintDevice& device) override {
      QPainter painter;
      if (!painter.begin(&device)) return false;
      painter.drawText(QPointF(40, 40), QStringLiteral("page"));
      // The result of end() is passed on, so a page that cannot be finished counts as failed, like
      // one that cannot be begun.
      return painter.end();
    }
  } page;
  pagePrinter.setPageSource(&page);
  QtDialogs dialogs(pagePrinter.printer());

  QString printerChoice;
  onModal([&](QWidget* modal) {
    // "printers" and "filename" are object names inside Qt's own print dialog, so this lookup
    // depends on how Qt builds it.
    auto* printers = modal->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* fileName = modal->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(printers, nullptr);
    ASSERT_NE(fileName, nullptr);
    const int toFile = printers->findText(QStringLiteral("Print to File (PDF)"));
    ASSERT_GE(toFile, 0);
    printers->setCurrentIndex(toFile);
    printerChoice = printers->currentText();
    // Filled in after the printer choice, so the name stands whatever that choice does to the
    // field.
    fileName->setText(chosen);
    static_cast<QDialog*>(modal)->accept();
  });
  // These three are ASSERTs so that nothing is printed unless the file choice has reached the
  // printer.
  ASSERT_TRUE(dialogs.choosePrinter());
  ASSERT_EQ(printerChoice, QStringLiteral("Print to File (PDF)"));
  ASSERT_EQ(pagePrinter.printer().outputFileName(), chosen);

  // File names carry the time to the minute: 09:07:30 gives 240305-0907, and 60 seconds later
  // gives 240305-0908.
  const QDateTime printed(QDate(2024, 3, 5), QTime(9, 7, 30));
  ASSERT_TRUE(pagePrinter.printPage(printed).delivered());
  ASSERT_TRUE(pagePrinter.printPage(printed.addSecs(60)).delivered());
  // The exact list also shows that report.pdf itself is not written; the chosen name only settles
  // the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
            QStringList({"240305-0907.pdf", "240305-0908.pdf"}));
  EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("240305-0907.pdf"))), 1);
  EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("240305-0908.pdf"))), 1);
}

}  // namespace
