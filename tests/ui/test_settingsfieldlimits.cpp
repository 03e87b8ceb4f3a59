// The text fields of both settings windows against their files, in the whole
// program: filled to the longest text its file reads back and typed one
// character more, every field keeps the longest text, Save - Close stores it,
// and the program started again shows it as it was typed.
#include "core/settingsfieldlimits.h"
#include "testsupport/fakes.h"
#include "testsupport/programfixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A text field and the longest text its settings file reads back.
struct TextField {
  QString name;
  QString longest;
};

// A settings window: the menu item that shows it, its button Save - Close
// and its text fields. Panel1's stands in the frame; Basic's is a window of
// its own.
struct SettingsForm {
  const char* menuItem;
  bool ownWindow;
  const char* saveClose;
  std::vector<TextField> fields;
};

std::vector<SettingsForm> settingsForms() {
  SettingsForm panel{"mnuPodesavanjaPanel1", false, "C_SetExit", {}};
  QStringList panelFields = {"txtCom", "txtBaud", "txtID", "txtNaziv"};
  for (int k = 1; k <= 8; ++k) panelFields << QStringLiteral("txtOut%1Label").arg(k);
  for (int i = 0; i < panelFields.size(); ++i)
    panel.fields.push_back({panelFields[i], QString(SettingsFieldLimits::PanelFieldLength, QChar('a' + i))});
  SettingsForm basic{"mnuPodesavanjaOcitavanje", true, "C_SaveSettings",
                     {{"txtSetLegendaGraf", QString(SettingsFieldLimits::LegendBytes, 'L')}}};
  for (int k = 1; k <= 4; ++k) {
    basic.fields.push_back(
        {QStringLiteral("txtNaziv%1").arg(k), QString(SettingsFieldLimits::NazivLength, QChar('0' + k))});
  }
  return {panel, basic};
}

QString textOf(const QWidget* field) {
  if (auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
  if (auto* box = qobject_cast<const QPlainTextEdit*>(field)) return box->toPlainText();
  return QStringLiteral("<not a text field>");
}

// Whether the field shows the text; where not, the start and length of each.
::testing::AssertionResult shows(const QWidget* field, const QString& text) {
  const QString shown = textOf(field);
  if (shown == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "shows " << shown.size() << " characters \"" << shown.left(12).toStdString()
                                       << "...\", not " << text.size() << " \"" << text.left(12).toStdString() << "...\"";
}

// The longest text, then one key more at its end.
void typeOneTooMany(QWidget* field, const QString& longest) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    line->setText(longest);
    line->end(false);
  } else if (auto* box = qobject_cast<QPlainTextEdit*>(field)) {
    box->setPlainText(longest);
    box->moveCursor(QTextCursor::End);
  }
  QTest::keyClick(field, Qt::Key_X);
}

class SettingsFieldLimitsTest : public ::testing::Test {
protected:
  // The port and the pauses are the test's, so that Panel1's Save - Close
  // neither waits nor opens a device; the boxes too, so none stays open.
  void start() { program.start({.port = &port, .portInfo = &portInfo, .pause = &pause, .dialogs = &dialogs}); }

  // The window of the form, shown from its menu item.
  QWidget* show(const SettingsForm& form) {
    program.trigger(form.menuItem);
    return form.ownWindow ? topLevel(QStringLiteral("frmSettings")) : static_cast<QWidget*>(&program.frame());
  }

  FakeSerialPort port;
  FakePortInfo portInfo;
  FakePause pause;
  FakeDialogs dialogs;
  ProgramFixture program;  // after the parts it is given: it ends first
};

// Without the limits a field would take a text its file cannot read back,
// and the next start would show the defaults.
TEST_F(SettingsFieldLimitsTest, EveryFieldKeepsTheLongestTextItsFileReadsBack) {
  const std::vector<SettingsForm> forms = settingsForms();
  start();
  for (const SettingsForm& form : forms) {
    SCOPED_TRACE(form.menuItem);
    QWidget* window = show(form);
    ASSERT_NE(window, nullptr);
    for (const TextField& field : form.fields) {
      SCOPED_TRACE(field.name.toStdString());
      auto* widget = window->findChild<QWidget*>(field.name);
      ASSERT_NE(widget, nullptr);
      typeOneTooMany(widget, field.longest);
      EXPECT_TRUE(shows(widget, field.longest)) << "the key one too many is refused";
    }
    auto* saveClose = window->findChild<QPushButton*>(form.saveClose);
    ASSERT_NE(saveClose, nullptr);
    saveClose->click();
  }
  EXPECT_TRUE(dialogs.warnings.isEmpty()) << dialogs.warnings.join('\n').toStdString();

  program.stop();
  start();
  for (const SettingsForm& form : forms) {
    SCOPED_TRACE(form.menuItem);
    const QWidget* window = show(form);
    ASSERT_NE(window, nullptr);
    for (const TextField& field : form.fields) {
      SCOPED_TRACE(field.name.toStdString());
      const auto* widget = window->findChild<QWidget*>(field.name);
      ASSERT_NE(widget, nullptr);
      EXPECT_TRUE(shows(widget, field.longest));
    }
  }
}

}  // namespace
