/*
 * Checks the settings window's logic with fakes in place of the settings store, the timer and the
 * message boxes. A save test takes a copy of the fields from load, edits it and hands it to
 * saveClose, which checks and adjusts the entries, writes them and only then brings them into the
 * shared state. closeBox leaves that state as it was. The outcome is judged from sharedState, the
 * store's recorded calls and the enable callback, which load calls with false and a completed
 * close with true.
 */
#include "core/module1.h"
#include "core/samplingcycle.h"
#include "core/settingseditor.h"
#include "testsupport/fakes.h"
#include "testsupport/fakestore.h"
#include "testsupport/settingsfiles.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

class SettingsEditorTest : public ::testing::Test {
protected:
  // This body runs after the editor has been built, so the values set here reach load only because
  // the editor looks at the module's live fields rather than at a copy.
  SettingsEditorTest() {
    takeDefaultSettings(module);
    module.VremeAutoPrinta = "23:50";
    module.IniPath = "/opt/kelvoras/KelvoraS.ini";
  }

  // The order is the one in which the fake store records a write, so a written entry can be
  // compared with this list as a whole; its first item is the period.
  QStringList sharedState() const {
    return {QString::number(module.STime), module.VremeAutoPrinta, module.LegendaGraf[1],
            module.Naziv1, module.Naziv2, module.Naziv3, module.Naziv4};
  }

  // Stands first because the store, the cycle and the editor below are all constructed from it,
  // and members are built in the order of their declaration.
  Module1 module;
  FakeStore store{module.settingsValues()};
  FakeTimer mainTimer;
  FakeDialogs dialogs;
  QList<bool> enableCalls;
  FakeClock clock;
  SamplingCycle cycle{module.STime, mainTimer, clock};
  SettingsEditor editor{module.settingsValues(), module.IniPath, store, cycle,
                        [this](bool on) { enableCalls.append(on); }, dialogs};
};

TEST_F(SettingsEditorTest, LoadDisablesTheMainWindowAndShowsTheSharedState) {
  const SettingsFields fields = editor.load();
  EXPECT_EQ(enableCalls, QList<bool>{false});
  EXPECT_EQ(fields.legend, module.LegendaGraf[1]);
  EXPECT_EQ(fields.autoPrintTime, "23:50");
  EXPECT_EQ(fields.sTime, 300);
  EXPECT_EQ(fields.naziv, DefaultLabels);
  EXPECT_TRUE(store.calls.isEmpty());
}

// The time is judged by its length alone: "ab:cd" is shown, while "7:30" comes out blank. The
// period is held within 0 to 7200, so 9000 shows as 7200 and -5 as 0.
TEST_F(SettingsEditorTest, LoadShowsOnlyAFiveCharacterTimeAndAPeriodTheScrollBarHolds) {
  struct Case {
    const char* name;
    QString stored;
    qint16 sTime;
    QString shownTime;
    int shownSTime;
  };
  const Case cases[] = {
      {"empty time", "", 10, "", 10},
      {"four characters", "7:30", 0, "", 0},
      {"five characters", "07:30", 7200, "07:30", 7200},
      {"five arbitrary", "ab:cd", 60, "ab:cd", 60},
      {"six characters", "07:300", 300, "", 300},
      {"period above the range", "", 9000, "", 7200},
      {"negative period", "", -5, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    module.VremeAutoPrinta = c.stored;
    module.STime = c.sTime;
    const SettingsFields fields = editor.load();
    EXPECT_EQ(fields.autoPrintTime, c.shownTime);
    EXPECT_EQ(fields.sTime, c.shownSTime);
    EXPECT_EQ(module.VremeAutoPrinta, c.stored);  // loading changes nothing stored
  }
}

struct TimeCase {
  const char* name;
  QString typed;
  bool accepted;
  QString stored;  // VremeAutoPrinta and the field after an accepted save
};

// GoogleTest finds this overload by argument lookup, so it must stay in the namespace of TimeCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SettingsEditorTimeField : public SettingsEditorTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(SettingsEditorTimeField, SaveCloseAcceptsZeroOneOrFiveCharacters) {
  const TimeCase& c = GetParam();
  SettingsFields fields = editor.load();
  fields.autoPrintTime = c.typed;
  // The other fields change as well, so that a rejected save which had applied even one of them
  // would show up in sharedState.
  fields.legend = "New legend";
  fields.sTime = 120;
  fields.naziv = {"a", "b", "c", "d"};
  // saveClose writes adjusted values back into fields, so the entries as typed have to be copied
  // before the call.
  const SettingsFields typed = fields;
  const QStringList before = sharedState();

  const auto outcome = editor.saveClose(fields);

  if (c.accepted) {
    EXPECT_EQ(outcome, SettingsEditor::SaveOutcome::Saved);
    EXPECT_TRUE(dialogs.warnings.isEmpty());
    EXPECT_EQ(fields.autoPrintTime, c.stored);
    EXPECT_EQ(sharedState(), (QStringList{"120", c.stored, "New legend", "a", "b", "c", "d"}));
    // The new values reach the shared state by being read back after the write, hence a load after
    // the save.
    EXPECT_EQ(store.calls, (QStringList{"save", "load"}));
    EXPECT_EQ(store.written.value(0), sharedState());
    EXPECT_EQ(enableCalls, (QList<bool>{false, true}));
  } else {
    EXPECT_EQ(outcome, SettingsEditor::SaveOutcome::InputError);
    EXPECT_EQ(dialogs.warnings,
              QStringList{"Input error!|Enter time in 24-hour format (HH:MM) or blank if you don't want to print!"
                          "\r\nExamples: 00:30 09:00 15:30 23:55 etc."});
    EXPECT_EQ(fields, typed);
    EXPECT_EQ(sharedState(), before);
    EXPECT_TRUE(store.calls.isEmpty());
    EXPECT_EQ(enableCalls, QList<bool>{false});
  }
}

// Lengths 0, 1 and 5 are accepted, and a single character is stored as blank. The last argument
// turns each case's name into part of the test name, so names must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Lengths, SettingsEditorTimeField,
                         ::testing::Values(TimeCase{"empty", "", true, ""},
                                           TimeCase{"oneCharacter", "7", true, ""},
                                           TimeCase{"twoCharacters", "07", false, ""},
                                           TimeCase{"threeCharacters", "7:3", false, ""},
                                           TimeCase{"fourCharacters", "7:30", false, ""},
                                           TimeCase{"fiveCharacters", "07:30", true, "07:30"},
                                           TimeCase{"fiveArbitraryCharacters", "ab:cd", true, "ab:cd"},
                                           TimeCase{"sixCharacters", "07:30x", false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Zero is left alone because it means that sampling is off; 1 and 9 both become 10, and from 10
// upwards the choice is stored unchanged.
TEST_F(SettingsEditorTest, SaveCloseRaisesAPeriodOfOneToNineToTen) {
  struct Case {
    const char* name;
    int chosen;
    int stored;
  };
  const Case cases[] = {{"zero stays zero", 0, 0}, {"one", 1, 10},       {"five", 5, 10},
                        {"nine", 9, 10},           {"ten", 10, 10},      {"default", 300, 300},
                        {"top", 7200, 7200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsFields fields = editor.load();
    fields.sTime = c.chosen;
    // An assertion that ends the test, because after a failed save the written list could be empty
    // and last() below needs an entry.
    ASSERT_EQ(editor.saveClose(fields), SettingsEditor::SaveOutcome::Saved);
    EXPECT_EQ(fields.sTime, c.stored);
    EXPECT_EQ(module.STime, c.stored);
    EXPECT_EQ(store.written.last().value(0), QString::number(c.stored));
  }
}

TEST_F(SettingsEditorTest, AFailedWriteKeepsTheSharedStateAndTheWindowOpen) {
  store.writable = false;
  SettingsFields fields = editor.load();
  fields.autoPrintTime = "7";
  fields.sTime = 5;
  fields.legend = "Changed";
  fields.naziv = {"w", "x", "y", "z"};
  const QStringList before = sharedState();

  EXPECT_EQ(editor.saveClose(fields), SettingsEditor::SaveOutcome::WriteFailed);

  EXPECT_EQ(sharedState(), before);
  EXPECT_EQ(store.calls, QStringList{"save"});  // nothing applied from the file
  EXPECT_EQ(enableCalls, QList<bool>{false});   // the main window stays disabled
  ASSERT_EQ(dialogs.warnings.size(), 1);
  EXPECT_TRUE(dialogs.warnings[0].startsWith(SettingsEditor::writeFailedTitle() + "|"));
  EXPECT_TRUE(dialogs.warnings[0].contains(module.IniPath));
  // The entries stay, as the save normalised them.
  EXPECT_EQ(fields.autoPrintTime, "");
  // The adjustment comes before the write, so it stays in the fields even though the write failed:
  // 5 has become 10.
  EXPECT_EQ(fields.sTime, 10);
  EXPECT_EQ(fields.legend, "Changed");
  // Nothing in this test starts the timer, so an active one would mean that the failed save had
  // restarted sampling.
  EXPECT_FALSE(mainTimer.isActive());

  store.writable = true;
  // The same fields are saved again without another load, which is why enableCalls gains only the
  // closing true.
  EXPECT_EQ(editor.saveClose(fields), SettingsEditor::SaveOutcome::Saved);
  EXPECT_EQ(sharedState(), (QStringList{"10", "", "Changed", "w", "x", "y", "z"}));
  EXPECT_EQ(enableCalls, (QList<bool>{false, true}));
}

TEST_F(SettingsEditorTest, TheCloseBoxRestartsSamplingAndStoresNothing) {
  struct Case {
    const char* name;
    qint16 sTime;
    bool running;
    int startsAfter;
  };
  const Case cases[] = {
      {"stopped with a period", 300, false, 1},
      {"stopped with sampling off", 0, false, 1},
      {"already running is left running", 300, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A timer, a cycle and an editor for each case let the number of starts and the count begin at
    // zero.
    FakeTimer timer;
    if (c.running) timer.start();
    enableCalls.clear();
    module.STime = c.sTime;
    SamplingCycle closingCycle(module.STime, timer, clock);
    // Five ticks stay short of a cycle's end even with a period of 0, where the count returns to
    // zero at the eighth tick.
    for (int n = 0; n < 5; ++n) closingCycle.tick();  // a count the close box must keep
    SettingsEditor closing(module.settingsValues(), module.IniPath, store, closingCycle,
                           [this](bool on) { enableCalls.append(on); }, dialogs);
    SettingsFields fields = closing.load();
    fields.legend = "Not kept";
    const QStringList before = sharedState();

    closing.closeBox();

    EXPECT_TRUE(timer.isActive());
    // In the running case the one start is the setup's own, so closeBox must not have added a
    // second.
    EXPECT_EQ(timer.starts(), c.startsAfter);
    // restartFromSettings would have moved the count to 295 for a period of 300; a count still at
    // 5 shows that sampling merely resumed.
    EXPECT_EQ(closingCycle.TimerCount(), 5);
    EXPECT_EQ(sharedState(), before);
    EXPECT_EQ(enableCalls, (QList<bool>{false, true}));
    EXPECT_TRUE(store.calls.isEmpty());
  }
}

}  // namespace
