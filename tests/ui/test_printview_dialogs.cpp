#include "platform/qtdialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs an action on the modal box as soon as the event loop shows it.
void onModal(std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, qApp, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    action(modal);
  });
}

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
    onModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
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

TEST(QtDialogsPrinter, CancelledDialogLeavesThePrinterAsItWas) {
  QPrinter printer;
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  const QString name = printer.printerName();
  const QString file = printer.outputFileName();
  const QPrinter::OutputFormat format = printer.outputFormat();
  QtDialogs dialogs(printer);

  bool printDialogShown = false;
  onModal([&](QWidget* modal) {
    printDialogShown = qobject_cast<QPrintDialog*>(modal) != nullptr;
    static_cast<QDialog*>(modal)->reject();
  });
  EXPECT_FALSE(dialogs.choosePrinter());
  EXPECT_TRUE(printDialogShown);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
  EXPECT_EQ(printer.printerName(), name);
  EXPECT_EQ(printer.outputFileName(), file);
  EXPECT_EQ(printer.outputFormat(), format);
}

}  // namespace
