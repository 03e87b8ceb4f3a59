/*
 * Drives the settings window through its own controls and checks what reaches the module's values,
 * the store, the sampling timer and the main window's enabled state. The window works on a real
 * SettingsEditor and SamplingCycle, while the store, timer, clock and dialogs are fakes that can
 * be inspected. Tests open the window the way the menu does, change fields, then leave by Save -
 * Close or by the close box. A successful save hides the window and keeps it for the next opening;
 * the close box discards the entries and destroys it, so the next opening builds a new one.
 */
#include "core/colours.h"
#include "core/module1.h"
#include "core/samplingcycle.h"
#include "core/settingseditor.h"
#include "testsupport/fakes.h"
#include "testsupport/fakestore.h"
#include "testsupport/settingsfiles.h"
#include "testsupport/waituntil.h"
#include "platform/bgr.h"
#include "ui/captionframe.h"
#include "ui/settingswindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SettingsWindowTest : public ::testing::Test {
protected:
  // 23:50 is the value that tests expect to find untouched after a refused, failed or abandoned
  // edit.
  SettingsWindowTest() {
    takeDefaultSettings(module);
    module.VremeAutoPrinta = "23:50";
  }
  // The window has no parent to delete it, so the fixture does. This body runs before the members
  // are destroyed, so the window goes while the editor it was given still exists. After a close
  // has destroyed the window the pointer is null, and deleting null does nothing.
  ~SettingsWindowTest() override { delete window; }

  // The Basic menu item: stop sampling, create the window when there is none, show it.
  void openFromMenu() {
    mainTimer.stop();
    // A window hidden by a save is shown again as it is; only a new one runs the load step that
    // disables the main window.
    if (!window) window = new SettingsWindow(editor);
    window->show();
  }

  template <typename T>
  T* child(const QString& name) const {
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    T* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }

  void typeTime(const QString& text) {
    auto* time = child<QLineEdit>("txtVremeAutoPrinta");
    // The field holds at most five characters, so with 23:50 still in it no typed key would be
    // accepted.
    time->clear();
    QTest::keyClicks(time, text);
  }

  void pressSaveClose() { QTest::mouseClick(child<QPushButton>("C_SaveSettings"), Qt::LeftButton); }

  // The time field's background shows AutoPrintDone.
  bool timeFieldShowsDone() const {
    return toBgr(child<QLineEdit>("txtVremeAutoPrinta")->palette().color(QPalette::Base)) == Colours::AutoPrintDone;
  }

  // Runs the destruction that a close leaves pending.

  Module1 module;
  // The order of these members matters: cycle and editor are built from the ones above them and
  // are destroyed before them.
  FakeStore store{module.settingsValues()};
  FakeTimer mainTimer;
  FakeDialogs dialogs;
  bool mainEnabled = true;
  // Counts how often the main window was switched off, which shows whether a reopening ran the
  // load step again even when mainEnabled ends up true.
  int disables = 0;
  FakeClock clock;
  SamplingCycle cycle{module.STime, mainTimer, clock};
  SettingsEditor editor{module.settingsValues(), module.IniPath, store, cycle,
                        [this](bool on) {
                          mainEnabled = on;
                          if (!on) ++disables;
                        },
                        dialogs};
  // Becomes null when the window is deleted, which lets tests tell a hidden window from a
  // destroyed one.
  QPointer<SettingsWindow> window;
};

TEST_F(SettingsWindowTest, HasItsElementsAtTheirPlaces) {
  // At 96 dots an inch, 8.25 points are 11 pixels and 13.5 points are 18. On any other resolution
  // the test stops here.
  ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
  openFromMenu();
  EXPECT_EQ(window->objectName(), "frmSettings");
  EXPECT_EQ(window->windowTitle(), "User settings:");
  EXPECT_EQ(window->size(), QSize(449, 284));
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(window->parentWidget(), nullptr);
  // Closing this window must not count as closing the last one, which would end the program.
  EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));

  struct Case {
    const char* name;
    QRect place;
    const char* caption;
  };
  // Places are relative to the parent widget, so they may repeat, as for txtVremeAutoPrinta and
  // lblSTime. A null caption means that only the place is checked.
  const Case cases[] = {
      {"txtSetLegendaGraf", QRect(8, 16, 417, 19), nullptr},
      {"txtNaziv1", QRect(7, 21, 85, 22), nullptr},
      {"txtNaziv4", QRect(301, 21, 85, 22), nullptr},
      {"txtVremeAutoPrinta", QRect(8, 16, 65, 25), nullptr},
      {"Label1", QRect(80, 16, 345, 25),
       "Examples: 06:30 15:00 23:55 etc. If it is empty then there is no auto-printing!"},
      {"lblSTime", QRect(8, 16, 65, 25), "300"},
      {"HScrollSTime", QRect(88, 16, 129, 25), nullptr},
      {"Label2", QRect(224, 16, 201, 25),
       " The range is from 10 to 7200 seconds. If it is zero then there is no sampling (stopped)!"},
      {"C_SaveSettings", QRect(104, 238, 225, 33), "Save - Close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QWidget* w = child<QWidget>(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), c.place);
    if (auto* label = qobject_cast<const QLabel*>(w); label && c.caption) {
      EXPECT_EQ(label->text(), c.caption);
    }
    if (auto* button = qobject_cast<const QPushButton*>(w); button && c.caption) {
      EXPECT_EQ(button->text(), c.caption);
    }
  }
  QStringList frames;
  for (const CaptionFrame* f : window->findChildren<CaptionFrame*>()) {
    frames.append(f->title());
    EXPECT_TRUE(f->font().bold());
    EXPECT_DOUBLE_EQ(f->font().pointSizeF(), 8.25);
  }
  EXPECT_EQ(frames, (QStringList{"User labels for Legend:", "User labels for values V01-V04:",
                                 "Enter the auto-print time in 24-hour format (hh:mm):",
                                 "Select Sampling Time (in seconds):"}));
  EXPECT_EQ(child<QWidget>("txtNaziv2")->parentWidget()->geometry(), QRect(7, 56, 435, 50));

  auto* time = child<QLineEdit>("txtVremeAutoPrinta");
  EXPECT_EQ(time->maxLength(), 5);
  EXPECT_EQ(time->alignment(), Qt::AlignCenter);
  EXPECT_DOUBLE_EQ(time->font().pointSizeF(), 13.5);
  EXPECT_DOUBLE_EQ(child<QWidget>("lblSTime")->font().pointSizeF(), 13.5);
  EXPECT_TRUE(child<QWidget>("txtNaziv3")->font().bold());
  EXPECT_FALSE(child<QWidget>("txtSetLegendaGraf")->font().bold());
  auto* scroll = child<QScrollBar>("HScrollSTime");
  EXPECT_EQ(scroll->orientation(), Qt::Horizontal);
  // The bar can stand at 1 to 9 although the shortest period is 10 seconds; the save step raises
  // such a value.
  EXPECT_EQ(scroll->minimum(), 0);
  EXPECT_EQ(scroll->maximum(), 7200);
  EXPECT_EQ(scroll->singleStep(), 1);
  EXPECT_EQ(scroll->pageStep(), 60);
}

TEST_F(SettingsWindowTest, CreatingItRunsTheLoadStep) {
  // Set before opening, because the new window takes its fields from the module as it stands at
  // that moment.
  module.STime = 45;
  openFromMenu();
  EXPECT_FALSE(mainEnabled);
  // The menu step stopped the timer, and creating the window must not start it again.
  EXPECT_FALSE(mainTimer.isActive());
  EXPECT_EQ(child<QPlainTextEdit>("txtSetLegendaGraf")->toPlainText(), module.LegendaGraf[1]);
  EXPECT_EQ(child<QLabel>("lblSTime")->text(), "45");
  EXPECT_EQ(child<QScrollBar>("HScrollSTime")->value(), 45);
  EXPECT_EQ(child<QLineEdit>("txtVremeAutoPrinta")->text(), "23:50");
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtNaziv%1").arg(k))->text(), DefaultLabels[k - 1]);
  EXPECT_FALSE(timeFieldShowsDone());
  EXPECT_EQ(toBgr(child<QWidget>("txtVremeAutoPrinta")->palette().color(QPalette::Base)), Colours::White);
}

TEST_F(SettingsWindowTest, TheScrollBarSetsThePeriodLabel) {
  openFromMenu();
  auto* scroll = child<QScrollBar>("HScrollSTime");
  auto* label = child<QLabel>("lblSTime");
  scroll->setValue(1234);
  EXPECT_EQ(label->text(), "1234");
  // One single step adds 1 to 1234, and one page step then takes 60 from 1235, leaving 1175.
  scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(label->text(), "1235");
  scroll->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(label->text(), "1175");
}

TEST_F(SettingsWindowTest, ADoubleClickEmptiesTheTimeFieldAndKeepsItsColour) {
  openFromMenu();
  window->setAutoPrintDone(true);
  auto* time = child<QLineEdit>("txtVremeAutoPrinta");
  // Only the text goes. The colour follows the flag given to setAutoPrintDone, so it must survive
  // the emptying.
  QTest::mouseDClick(time, Qt::LeftButton);
  EXPECT_EQ(time->text(), "");
  EXPECT_TRUE(timeFieldShowsDone());
  EXPECT_EQ(toBgr(time->palette().color(QPalette::Base)), Colours::AutoPrintDone);
}

struct WindowTimeCase {
  const char* name;
  const char* typed;
  bool saved;
  // Read only when saved is true; refused cases expect the old 23:50 to stay in the module.
  const char* stored;
};

// GoogleTest finds this overload by the argument's type and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const WindowTimeCase& c, std::ostream* os) { *os << c.name; }

class SettingsWindowTimeField : public SettingsWindowTest, public ::testing::WithParamInterface<WindowTimeCase> {};

// The length alone decides: no or one character is saved as an empty time, two to four are
// refused, and five are saved whatever they are, so ab:cd passes.
TEST_P(SettingsWindowTimeField, SaveCloseChecksTheTimeLength) {
  const WindowTimeCase& c = GetParam();
  openFromMenu();
  typeTime(c.typed);
  pressSaveClose();
  if (c.saved) {
    EXPECT_TRUE(dialogs.warnings.isEmpty());
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(window);  // hidden, not destroyed
    EXPECT_EQ(module.VremeAutoPrinta, c.stored);
    EXPECT_EQ(child<QLineEdit>("txtVremeAutoPrinta")->text(), c.stored);
    EXPECT_EQ(store.saves(), 1);
    // Opening the window reads nothing from the store, so the single load belongs to the save,
    // which reads the values back after writing them.
    EXPECT_EQ(store.loads(), 1);
    EXPECT_TRUE(mainEnabled);
  } else {
    // The fake dialog records a warning as its title and text joined by a bar.
    EXPECT_EQ(dialogs.warnings,
              QStringList{"Input error!|Enter time in 24-hour format (HH:MM) or blank if you don't want to print!"
                          "\r\nExamples: 00:30 09:00 15:30 23:55 etc."});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(child<QLineEdit>("txtVremeAutoPrinta")->text(), c.typed);
    EXPECT_EQ(module.VremeAutoPrinta, "23:50");
    EXPECT_EQ(store.saves(), 0);
    // After a refusal the window is still being edited, so the main window must stay disabled.
    EXPECT_FALSE(mainEnabled);
  }
}

// Names are limited to letters because they become part of the test name, where GoogleTest takes
// no spaces or punctuation. In the last case the sixth key is dropped by the field, so 07:305 is
// saved as 07:30.
INSTANTIATE_TEST_SUITE_P(Lengths, SettingsWindowTimeField,
                         ::testing::Values(WindowTimeCase{"zero", "", true, ""},
                                           WindowTimeCase{"one", "7", true, ""},
                                           WindowTimeCase{"two", "07", false, ""},
                                           WindowTimeCase{"three", "7:3", false, ""},
                                           WindowTimeCase{"four", "7:30", false, ""},
                                           WindowTimeCase{"five", "07:30", true, "07:30"},
                                           WindowTimeCase{"fiveArbitrary", "ab:cd", true, "ab:cd"},
                                           WindowTimeCase{"sixTypedKeepsFive", "07:305", true, "07:30"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsWindowTest, APeriodOfFiveIsSavedAsTenAndShownSoWhenReopened) {
  openFromMenu();
  child<QScrollBar>("HScrollSTime")->setValue(5);
  // The spy has to be connected before the click, or it would miss the signal.
  QSignalSpy saved(window.data(), &SettingsWindow::saved);
  pressSaveClose();
  EXPECT_EQ(saved.size(), 1);
  EXPECT_EQ(module.STime, 10);

  // The same hidden window comes back, so its label and bar must already have moved from 5 to 10.
  openFromMenu();
  EXPECT_EQ(child<QLabel>("lblSTime")->text(), "10");
  EXPECT_EQ(child<QScrollBar>("HScrollSTime")->value(), 10);
}

TEST_F(SettingsWindowTest, APeriodOfZeroStaysZeroAndSamplingStaysStopped) {
  openFromMenu();
  child<QScrollBar>("HScrollSTime")->setValue(0);
  pressSaveClose();
  // Zero means no sampling, so unlike 5 it is not raised to the minimum of 10.
  EXPECT_EQ(module.STime, 0);
  EXPECT_EQ(child<QLabel>("lblSTime")->text(), "0");
  EXPECT_FALSE(mainTimer.isActive());
}

TEST_F(SettingsWindowTest, ReopeningAfterSaveShowsTheSavedValuesWithoutDisablingTheMainWindow) {
  openFromMenu();
  window->setAutoPrintDone(true);
  // A single character counts as no time, so it is stored as an empty text.
  typeTime("7");
  auto* naziv2 = child<QLineEdit>("txtNaziv2");
  naziv2->clear();
  QTest::keyClicks(naziv2, "Boiler:");
  pressSaveClose();
  ASSERT_TRUE(window);
  EXPECT_EQ(module.Naziv2, "Boiler:");
  EXPECT_EQ(module.VremeAutoPrinta, "");
  const SettingsWindow* first = window;

  openFromMenu();
  EXPECT_EQ(window.data(), first);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(mainEnabled);
  // The one disabling comes from the first opening; showing the hidden window again adds none.
  EXPECT_EQ(disables, 1);
  EXPECT_EQ(child<QLineEdit>("txtNaziv2")->text(), "Boiler:");
  EXPECT_EQ(child<QLineEdit>("txtVremeAutoPrinta")->text(), "");
  EXPECT_TRUE(timeFieldShowsDone());  // the flag lives as long as the window
}

TEST_F(SettingsWindowTest, TheCloseBoxStoresNothingRestartsSamplingAndDestroysTheWindow) {
  openFromMenu();
  window->setAutoPrintDone(true);
  typeTime("11:11");
  child<QScrollBar>("HScrollSTime")->setValue(600);
  child<QPlainTextEdit>("txtSetLegendaGraf")->setPlainText("Changed");

  EXPECT_TRUE(window->close());
  // The close only schedules the destruction, so it has to be carried out before the pointer can
  // be expected to be null.
  flushDeletes();

  EXPECT_FALSE(window);
  EXPECT_TRUE(mainEnabled);
  EXPECT_TRUE(mainTimer.isActive());
  // The 600 on the bar and the typed 11:11 lived only in the window and went with it.
  EXPECT_EQ(module.STime, 300);
  EXPECT_EQ(module.VremeAutoPrinta, "23:50");
  EXPECT_EQ(module.LegendaGraf[1], BasicSettings::DefaultLegend);
  EXPECT_EQ(store.saves(), 0);

  // A new window shows the shared state again, with the flag cleared.
  openFromMenu();
  // A new window runs the load step again, hence the second disabling.
  EXPECT_EQ(disables, 2);
  EXPECT_FALSE(mainEnabled);
  EXPECT_FALSE(timeFieldShowsDone());
  EXPECT_EQ(child<QLineEdit>("txtVremeAutoPrinta")->text(), "23:50");
  EXPECT_EQ(child<QLabel>("lblSTime")->text(), "300");
}

TEST_F(SettingsWindowTest, AWriteFailureWarnsAndKeepsTheWindowOpenWithItsEntries) {
  store.writable = false;
  openFromMenu();
  typeTime("06:15");
  child<QPlainTextEdit>("txtSetLegendaGraf")->setPlainText("Two\nlines");
  pressSaveClose();

  ASSERT_EQ(dialogs.warnings.size(), 1);
  EXPECT_TRUE(dialogs.warnings[0].startsWith(SettingsEditor::writeFailedTitle() + "|"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(mainEnabled);
  EXPECT_EQ(module.VremeAutoPrinta, "23:50");
  // A failed write ends the save before anything is read back, so the module keeps its old values.
  EXPECT_EQ(store.loads(), 0);
  EXPECT_EQ(child<QLineEdit>("txtVremeAutoPrinta")->text(), "06:15");
  EXPECT_EQ(child<QPlainTextEdit>("txtSetLegendaGraf")->toPlainText(), "Two\nlines");

  store.writable = true;
  // The entries are still in the fields, so a second press saves them without typing them again.
  pressSaveClose();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(mainEnabled);
  EXPECT_EQ(module.VremeAutoPrinta, "06:15");
  // The box separates lines with LF alone, while the module holds CR LF.
  EXPECT_EQ(module.LegendaGraf[1], "Two\r\nlines");
}

TEST_F(SettingsWindowTest, ALegendWithLineBreaksGoesBothWays) {
  module.LegendaGraf[1] = "First\r\nSecond";
  openFromMenu();
  EXPECT_EQ(child<QPlainTextEdit>("txtSetLegendaGraf")->toPlainText(), "First\nSecond");
  // The fields give back CR LF, so a legend that is opened and saved unchanged keeps its line
  // breaks.
  EXPECT_EQ(window->fields().legend, "First\r\nSecond");
}

TEST_F(SettingsWindowTest, IsCentredWhenFirstShown) {
  openFromMenu();
  const QRect available = window->screen()->availableGeometry();
  // Centres are whole pixels, so halving an odd difference in size may leave the window one pixel
  // off.
  EXPECT_LE((window->frameGeometry().center() - available.center()).manhattanLength(), 1);
}

}  // namespace
