/*
 * Opens the real modal boxes of QtDialogs and answers them from inside, since each such call
 * blocks until its box is closed. A zero-delay timer is queued before the call, fires in the box's
 * own event loop, reads what is shown and then closes the box. What it read leaves through
 * captured locals, which the test checks once the call has returned. The printer tests also look
 * at the QPrinter behind the dialog, after a cancel and after pages printed to files.
 */
#include "platform/qtdialogs.h"

#include "platform/pagesource.h"
#include "platform/qtpageprinter.h"
#include "testsupport/pdftools.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs an action on the modal box as soon as the event loop shows it.
void onModal(std::function<void(QWidget*)> action) {
  // The timer only queues the action, so this must be called before the call that opens the box.
  // The action is copied into the timer's lambda, but what it captures by reference must still be
  // alive when the box shows. The action has to close the box, or the blocked call never returns.
  QTimer::singleShot(0, qApp, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    action(modal);
  });
}

// A filter is given as description and pattern in turn, split by bars. In the two-pair case "txt
// Files (*.txt)" already names its pattern and stays as it is, "All" gets "(*.*)" added, and ";;"
// joins the two.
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
    // reject() ends the box without a click on either button, and must count as No.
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
    onModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      // The default button is the one Enter presses, so a hasty Enter must not answer Yes.
      noPreselected = box->defaultButton() == box->button(QMessageBox::No) &&
                      box->icon() == QMessageBox::Question;
      c.answer(box);
    });
    EXPECT_EQ(dialogs.askYesNo(QStringLiteral("Kelvora MsgBox:"), QStringLiteral("Print?")),
              c.yes);
    EXPECT_EQ(title, QStringLiteral("Kelvora MsgBox:"));
    EXPECT_EQ(text, QStringLiteral("Print?"));
    EXPECT_TRUE(noPreselected);
  }
}

// The open-file dialog of View saved shows, for a folder of day files, the
// name, size, type and date columns whole, side by side, without scrolling.
TEST(QtDialogsOpenFile, OpensWideEnoughForTheNameSizeAndDateColumns) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"240301.txt", "240302.txt", "241231.txt"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"10:00\",1,2,3,4\r\n");
  }
  QPrinter printer;
  QtDialogs dialogs(printer);

  struct Column {
    int left = -1;
    int width = 0;
    bool hidden = true;
  };
  // The starting values fail the checks below, so a timer action that stops early cannot pass for
  // a good layout.
  Column columns[4];
  int viewportWidth = 0, nameWidth = 0, rows = 0;
  QString title;
  QTimer::singleShot(0, qApp, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    auto* view = dialog->findChild<QTreeView*>();
    ASSERT_NE(view, nullptr);
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    ASSERT_NE(model, nullptr);
    // The folder is read in the background; wait for its three files.
    QElapsedTimer waited;
    waited.start();
    // This runs inside the dialog's event loop, so events must be handled here for the model to
    // receive its rows. The five-second limit keeps a folder that never fills from hanging the
    // test; the row count check then fails.
    while (model->rowCount(view->rootIndex()) < 3 && waited.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(5);
    }
    QCoreApplication::processEvents();
    rows = model->rowCount(view->rootIndex());
    const QHeaderView* header = view->header();
    viewportWidth = view->viewport()->width();
    for (int i = 0; i < 4; ++i) {
      // Positions count from the viewport's left edge: a column scrolled off to the left has a
      // negative one, and one starting at 480 with width 130 needs a viewport of at least 610.
      columns[i].left = header->sectionViewportPosition(i);
      columns[i].width = header->sectionSize(i);
      // Column widths mean nothing while the dialog shows its plain list, so an invisible tree
      // view counts as hidden columns.
      columns[i].hidden = header->isSectionHidden(i) || !view->isVisible();
    }
    nameWidth = view->fontMetrics().horizontalAdvance("240301.txt");
    dialog->reject();
  });
  EXPECT_EQ(dialogs.openFile("Open", dir.path(), "txt Files (*.txt)|*.txt"), QString());

  EXPECT_EQ(title, "Open");
  EXPECT_EQ(rows, 3);
  const char* names[] = {"name", "size", "type", "date"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_FALSE(columns[i].hidden);
    EXPECT_GE(columns[i].left, 0);
    EXPECT_LE(columns[i].left + columns[i].width, viewportWidth) << "the column runs out of sight";
    EXPECT_GT(columns[i].width, 0);
  }
  EXPECT_GE(columns[0].width, nameWidth) << "a day file's name reads whole";
}

TEST(QtDialogsPrinter, CancelledDialogLeavesThePrinterAsItWas) {
  QPrinter printer;
  printer.setPageSize(QPageSize(QPageSize::A4));
  // Landscape is not QPrinter's default, so a cancel that reset the printer would show.
  printer.setPageOrientation(QPageLayout::Landscape);
  const QString name = printer.printerName();
  const QString file = printer.outputFileName();
  const QPrinter::OutputFormat format = printer.outputFormat();
  QtDialogs dialogs(printer);

  bool printDialogShown = false;
  // Only visible buttons are gathered, and the shortcut mark is taken out, so "&Print" cannot slip
  // past the comparison with "Print".
  QStringList buttonTexts;
  onModal([&](QWidget* modal) {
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
  // Both begin() and end() report failure, so a page that could not be written is not taken for a
  // painted one.
  struct OnePage : PageSource {
    bool paintPage(QPaintDevice& device) override {
      QPainter painter;
      if (!painter.begin(&device)) return false;
      painter.drawText(QPointF(40, 40), QStringLiteral("page"));
      return painter.end();
    }
  } page;
  pagePrinter.setPageSource(&page);
  // The dialog gets the page printer's own QPrinter, so the file chosen there is what printPage()
  // starts from.
  QtDialogs dialogs(pagePrinter.printer());

  QString printerChoice;
  onModal([&](QWidget* modal) {
    // These are the object names inside Qt's own print dialog; the test depends on them and on the
    // English text of the entry.
    auto* printers = modal->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* fileName = modal->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(printers, nullptr);
    ASSERT_NE(fileName, nullptr);
    const int toFile = printers->findText(QStringLiteral("Print to File (PDF)"));
    ASSERT_GE(toFile, 0);
    printers->setCurrentIndex(toFile);
    printerChoice = printers->currentText();
    fileName->setText(chosen);
    static_cast<QDialog*>(modal)->accept();
  });
  ASSERT_TRUE(dialogs.choosePrinter());
  ASSERT_EQ(printerChoice, QStringLiteral("Print to File (PDF)"));
  ASSERT_EQ(pagePrinter.printer().outputFileName(), chosen);

  // The file names come from the time to the minute: 09:07:30 gives 240305-0907, and 60 seconds
  // later gives 240305-0908. The chosen report.pdf lends only its folder, and no file of that name
  // may appear.
  const QDateTime printed(QDate(2024, 3, 5), QTime(9, 7, 30));
  ASSERT_TRUE(pagePrinter.printPage(printed).delivered());
  ASSERT_TRUE(pagePrinter.printPage(printed.addSecs(60)).delivered());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
            QStringList({"240305-0907.pdf", "240305-0908.pdf"}));
  // One page in each file shows that the second page was not added to the first.
  EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("240305-0907.pdf"))), 1);
  EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("240305-0908.pdf"))), 1);
}

}  // namespace
