#include "core/module1.h"
#include "core/settingseditor.h"
#include "core/settingsfieldlimits.h"
#include "testsupport/fakes.h"
#include "ui/panelwindow.h"
#include "ui/settingswindow.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

class NoStore : public SettingsStore {
public:
  void LoadSettings() override {}
  bool SaveSettings() override { return true; }
};

// Every text field of both settings windows takes no more than its settings
// file reads back (the round trips at these lengths are the settings files'
// tests).
TEST(SettingsFieldLimitsTest, EveryFieldTakesNoMoreThanItsFileReadsBack) {
  Module1 module;
  NoStore store;
  FakeTimer timer;
  FakeDialogs dialogs;
  SettingsEditor editor(module.settingsValues(), module.IniPath, store, timer, [](bool) {}, dialogs);
  SettingsWindow settings(editor);
  for (int k = 1; k <= 4; ++k) {
    auto* field = settings.findChild<QLineEdit*>(QStringLiteral("txtNaziv%1").arg(k));
    ASSERT_NE(field, nullptr) << k;
    EXPECT_EQ(field->maxLength(), SettingsFieldLimits::NazivLength) << k;
  }
  auto* legend = settings.findChild<QPlainTextEdit*>(QStringLiteral("txtSetLegendaGraf"));
  ASSERT_NE(legend, nullptr);
  legend->setPlainText(QString(SettingsFieldLimits::LegendBytes + 100, QLatin1Char('x')));
  EXPECT_EQ(legend->toPlainText().size(), SettingsFieldLimits::LegendBytes);

  PanelWindow panel;
  QStringList names = {"txtCom", "txtBaud", "txtID", "txtNaziv"};
  for (int k = 1; k <= 8; ++k) names << QStringLiteral("txtOut%1Label").arg(k);
  for (const QString& name : names) {
    auto* field = panel.findChild<QLineEdit*>(name);
    ASSERT_NE(field, nullptr) << name.toStdString();
    EXPECT_EQ(field->maxLength(), SettingsFieldLimits::PanelFieldLength) << name.toStdString();
  }
}

}  // namespace
