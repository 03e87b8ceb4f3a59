/*
 * Drives BasicSettings against real files in a temporary folder, checking what a load takes in,
 * what a save writes, and what remains when either fails. A test usually puts raw bytes in place,
 * calls LoadSettings, then looks at the shared Module1 state, at the calls the targets logged and
 * at the sampling cycle's count. LoadSettings comes before SaveSettings in each test that saves,
 * because loading forms IniPath. The cycle runs on a fake timer and a fake clock, so ticks happen
 * only when a test makes them.
 */
#include "core/basicsettings.h"
#include "core/settingsfieldlimits.h"
#include "durable/filenametext.h"
#include "testsupport/fakes.h"
#include "testsupport/files.h"
#include "testsupport/qtprinters.h"
#include "testsupport/settingsfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#ifdef Q_OS_UNIX
#include "testsupport/filesizelimit.h"
#endif

namespace {

// Logs what LoadSettings hands on, with whether MainTimer ran at that moment.
class RecordingTargets : public SettingsTargets {
public:
  explicit RecordingTargets(const Timer& timer) : m_timer(timer) {}
  void setGraphLegend(const QString& legend) override { log("graph legend: " + legend); }
  void setPrintLegend(const QString& legend) override { log("print legend: " + legend); }
  void loadPanelWindow() override { log("panel window loads"); }
  // Joins the four labels with '|', so one logged string shows both their values and their order,
  // as in "labels: T1|T2|T3|T4 [timer on]".
  void setValueLabels(const std::array<QString, 4>& labels) override {
    log("labels: " + QStringList(labels.begin(), labels.end()).join('|'));
  }
  // Calls in the order they arrived, so comparing the whole list also checks the sequence.
  QStringList calls;

private:
  // The timer is asked at the moment of the call. Looking at it after LoadSettings would show only
  // the final state, not which calls came before the start.
  void log(const QString& call) { calls.append(call + (m_timer.isActive() ? " [timer on]" : " [timer off]")); }
  const Timer& m_timer;
};

// What LoadSettings hands on of the default labels.
const QString DefaultLabelsHanded = "labels: " + QStringList(DefaultLabels.begin(), DefaultLabels.end()).join('|');

// Holds one BasicSettings wired to a fresh state, cycle and target log for each test. Nothing is
// loaded at construction, so a test can first put a file in place.
class BasicSettingsTest : public ::testing::Test {
protected:
  QString iniPath() const { return m_dir.filePath("Probe.ini"); }
  // Opens without the Text flag, so CR LF and odd bytes reach the disk unchanged, and the file is
  // closed on return, before any load. A failed ASSERT here leaves only this helper, not the
  // calling test.
  void put(const QByteArray& data) const {
    QFile f(iniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
  }
  // The "<missing>" marker keeps a file that cannot be opened apart from an empty one.
  QByteArray contents() const {
    QFile f(iniPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // VremeAutoPrinta is left out on purpose: a failed read may already have changed it, so its
  // value depends on how far the read got.
  void expectDefaults() const {
    EXPECT_EQ(m_state.STime, 300);
    EXPECT_EQ(m_state.LegendaGraf[1], BasicSettings::DefaultLegend);
    EXPECT_EQ((std::array{m_state.Naziv1, m_state.Naziv2, m_state.Naziv3, m_state.Naziv4}), DefaultLabels);
  }

  // Members are built in the order declared, and the later ones take the earlier ones: the cycle
  // needs the state, timer and clock, and the settings need all of these and the targets.
  // Reordering them would hand out objects that do not exist yet.
  QTemporaryDir m_dir;
  Module1 m_state;
  FakeTimer m_timer;
  FakeClock m_clock;
  SamplingCycle m_cycle{m_state.STime, m_timer, m_clock};
  RecordingTargets m_targets{m_timer};
  BasicSettings m_settings{m_state.settingsValues(), m_state.IniPath, ProgramLocation(m_dir.path(), "Probe"),
                           m_cycle, m_targets};
};

TEST_F(BasicSettingsTest, MissingFileGivesTheDefaultsAndV01FiveTicksLater) {
  int ticks = 0;
  int v01Tick = 0;
  // Keeps only the first request for channel 1. The loop below raises ticks before it calls
  // tick(), so the stored number counts from 1, and 0 means no request yet.
  QObject::connect(&m_cycle, &SamplingCycle::valueRequested, [&](int channel) {
    if (channel == 1 && v01Tick == 0) v01Tick = ticks;
  });
  m_settings.LoadSettings();

  EXPECT_EQ(m_state.IniPath, m_dir.path() + QDir::separator() + "Probe.ini");
  expectDefaults();
  EXPECT_EQ(m_state.VremeAutoPrinta, "");
  // The legends are handed on before the timer starts, the panel window and the labels after it.
  const QStringList expected = {
      "graph legend: " + BasicSettings::DefaultLegend + " [timer off]",
      "print legend: " + BasicSettings::DefaultLegend + " [timer off]",
      "panel window loads [timer on]",
      DefaultLabelsHanded + " [timer on]",
  };
  EXPECT_EQ(m_targets.calls, expected);
  // The count starts five short of the period: 300 - 5 = 295. The fifth tick brings it to 300,
  // which is when V01 is requested.
  EXPECT_EQ(m_cycle.TimerCount(), 295);
  while (ticks < 6) {
    ++ticks;
    m_timer.tick();
  }
  EXPECT_EQ(v01Tick, 5);
  EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(BasicSettingsTest, ReadsBothLines) {
  // The legend holds a line break inside its quotes, so the file has three physical lines but is
  // still read as two groups of items.
  put("10,\"07:30\",\"Two\r\nlines\"\r\n\"T1\",\"T2\",\"T3\",\"T4\"\r\n");
  QList<AppliedSettings> applied;
  QObject::connect(&m_settings, &BasicSettings::settingsApplied,
                   [&](const AppliedSettings& a) { applied.append(a); });
  m_settings.LoadSettings();
  // One load must announce its result exactly once. As an ASSERT it also guards the applied[0]
  // below against an empty list.
  ASSERT_EQ(applied.size(), 1);
  EXPECT_EQ(applied[0].sTime, 10);
  EXPECT_EQ(applied[0].labels, (std::array<QString, 4>{"T1", "T2", "T3", "T4"}));
  EXPECT_EQ(m_settings.applied().labels, applied[0].labels);
  EXPECT_EQ(m_state.STime, 10);
  EXPECT_EQ(m_state.VremeAutoPrinta, "07:30");
  EXPECT_EQ(m_state.LegendaGraf[1], "Two\r\nlines");
  EXPECT_EQ(m_targets.calls.last(), "labels: T1|T2|T3|T4 [timer on]");
  EXPECT_EQ(m_cycle.TimerCount(), 5);
}

// As an older Windows editor saves the file: its first item is still STime,
// and the next save writes the file without the mark.
TEST_F(BasicSettingsTest, AByteOrderMarkAtTheStartIsPassedOverAndNotWrittenBack) {
  const QByteArray lines = "10,\"07:30\",\"L\"\r\n\"T1\",\"T2\",\"T3\",\"T4\"\r\n";
  put("\xEF\xBB\xBF" + lines);
  m_settings.LoadSettings();
  EXPECT_EQ(m_state.STime, 10);
  EXPECT_EQ(m_state.VremeAutoPrinta, "07:30");
  EXPECT_EQ(m_targets.calls.last(), "labels: T1|T2|T3|T4 [timer on]");
  ASSERT_TRUE(m_settings.SaveSettings());
  EXPECT_EQ(contents(), lines);
}

TEST_F(BasicSettingsTest, AFirstItemThatIsNoNumberLeavesSamplingStopped) {
  put("abc,\"07:30\",\"L\"\r\n\"T1\",\"T2\",\"T3\",\"T4\"\r\n");
  // Ticks the cycle directly to give it a count of 3. A load that started sampling would replace
  // that count, so finding 3 afterwards shows that the stopped cycle was left alone.
  for (int n = 0; n < 3; ++n) m_cycle.tick();
  m_settings.LoadSettings();
  EXPECT_EQ(m_state.STime, 0);
  EXPECT_EQ(m_state.VremeAutoPrinta, "07:30");
  EXPECT_EQ(m_state.LegendaGraf[1], "L");
  EXPECT_EQ(m_targets.calls.last(), "labels: T1|T2|T3|T4 [timer off]");
  EXPECT_EQ(m_cycle.TimerCount(), 3);
}

struct UnreadableCase {
  const char* name;
  QByteArray data;
  const char* autoPrintTime;  // VremeAutoPrinta afterwards; it was "12:00"
};
// Test names and failure messages show the case's name through this instead of its raw data.
// GoogleTest finds it by argument lookup, so it must stay in the namespace of UnreadableCase.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableSettingsTest : public BasicSettingsTest,
                               public ::testing::WithParamInterface<UnreadableCase> {};

// A failed read restores the period, legend and labels but not the auto-print time. The preset
// "12:00" therefore shows whether the read got as far as storing line one: it survives if not, and
// becomes "07:30" if line one was good and line two failed.
TEST_P(UnreadableSettingsTest, GivesTheDefaults) {
  put(GetParam().data);
  m_state.VremeAutoPrinta = "12:00";
  m_settings.LoadSettings();
  expectDefaults();
  EXPECT_EQ(m_state.VremeAutoPrinta, GetParam().autoPrintTime);
  EXPECT_EQ(m_targets.calls.last(), DefaultLabelsHanded + " [timer on]");
}

// Data with NUL bytes inside goes through bytes(), since a plain literal turned into a QByteArray
// ends at its first NUL. In megabyte_line_of_items each comma becomes "1,", which doubles the line
// to two mebibytes of short items.
const UnreadableCase unreadableCases[] = {
    {"empty_file", "", "12:00"},
    {"byte_order_mark_alone", "\xEF\xBB\xBF", "12:00"},
    {"one_blank_line", "\r\n", "12:00"},
    // Every target is filled from a blank line before the read fails.
    {"blank_lines_only", "\xEF\xBB\xBF\r\n\r\n \r\n\r\n\r\n\r\n\r\n\r\n", ""},
    {"line_one_only", "10,\"07:30\",\"L\"\r\n", "07:30"},
    {"prose", "These are not the settings you are looking for.\r\n", "12:00"},
    {"binary", bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0"), "12:00"},
    {"nul_bytes_on_line_two", bytes("10,\"07:30\",\"L\"\r\n\"T1\0\",\"T2\",\"T3\",\"T4\"\r\n"), "07:30"},
    {"all_nul_bytes", QByteArray(4096, '\0'), "12:00"},
    {"megabyte_line_of_items", QByteArray(1 << 20, ',').replace(",", "1,") + "\r\n", "12:00"},
    {"megabyte_legend", "10,\"07:30\",\"" + QByteArray(1 << 20, 'L') + "\"\r\n\"T1\",\"T2\",\"T3\",\"T4\"\r\n",
     "12:00"},
};

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableSettingsTest, ::testing::ValuesIn(unreadableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BasicSettingsTest, AFolderInPlaceOfTheFileGivesTheDefaults) {
  ASSERT_TRUE(QDir(m_dir.path()).mkdir("Probe.ini"));
  m_settings.LoadSettings();
  expectDefaults();
}

// The defaults byte for byte: the one place the tests spell the default
// legend out.
TEST_F(BasicSettingsTest, SaveWritesTheFileAnewByteForByte) {
  // The old content is longer than what will be saved at its start, so any bytes left over from it
  // would show in the comparison.
  put("an older, longer file\r\nwith more lines\r\nthan two\r\n");
  m_settings.LoadSettings();  // defaults: the file has too few items
  m_state.VremeAutoPrinta = "23:55";
  ASSERT_TRUE(m_settings.SaveSettings());
  EXPECT_EQ(contents(),
            "300,\"23:55\",\"Legend: V01=RED  V02=BLU  V03=YEL  V04=GRN\"\r\n"
            "\"MyLabel1:\",\"MyLabel2:\",\"MyLabel3:\",\"MyLabel4:\"\r\n");
  // No helper file may remain beside the saved one.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"Probe.ini"});
}

TEST_F(BasicSettingsTest, LegendsWithLineBreaksReadBackWhole) {
  m_settings.LoadSettings();
  for (const QString& legend : {QStringLiteral("Line one\r\nLine two"), QStringLiteral("a\nb\rc"),
                                QStringLiteral("ends with a break\r\n")}) {
    SCOPED_TRACE(legend.toStdString());
    m_state.LegendaGraf[1] = legend;
    // Naziv4 is the last item in the file. Reading it back right shows that the breaks in the
    // legend did not shift the items after it.
    m_state.Naziv4 = "last";
    ASSERT_TRUE(m_settings.SaveSettings());
    m_state.LegendaGraf[1].clear();
    m_settings.LoadSettings();
    EXPECT_EQ(m_state.LegendaGraf[1], legend);
    EXPECT_EQ(m_state.Naziv4, "last");
  }
}

// A text of length characters, Latin-1 letters and blanks, with a line
// break (CR LF) every lineEvery characters when lineEvery is above 0.
QString textOf(int length, int lineEvery = 0) {
  QString text;
  while (text.size() < length) {
    // With lineEvery 60 the break goes in at position 58, so it ends at 60. The last condition
    // keeps the length exact: textOf(5, 2) gives two breaks and then one letter, because a third
    // break would make six characters.
    if (lineEvery > 0 && text.size() % lineEvery == lineEvery - 2 && length - text.size() >= 2)
      text += QStringLiteral("\r\n");
    else
      text += QChar(u"K\u00fchlraum 7"[text.size() % 10]);
  }
  return text;
}

// Whatever the settings window lets an operator save, the next start reads
// back: the longest legend (with and without line breaks), the longest four
// labels, the longest period and an auto-print time all together. One
// character more in the legend or the labels and the file no longer reads,
// so the window's limits are the largest the file allows.
TEST_F(BasicSettingsTest, TheLargestInputsOfEveryFieldReadBack) {
  using namespace SettingsFieldLimits;
  // The two failing cases exceed one limit at a time and keep the other field at one character, so
  // a failure can only come from the field under test.
  const struct {
    const char* name;
    int legendLength;
    int lineEvery;
    int labelLength;
    bool readsBack;
  } cases[] = {{"longest of all, one line", LegendBytes, 0, NazivLength, true},
               {"longest of all, a line break every 60", LegendBytes, 60, NazivLength, true},
               {"longest of all, line breaks only", LegendBytes, 2, NazivLength, true},
               {"a legend one character longer", LegendBytes + 1, 0, 1, false},
               {"labels one character longer", 1, 0, NazivLength + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning to m_state keeps the same object, which m_settings and m_cycle were built on. The
    // load below may read the previous case's file, but every saved field is overwritten before
    // the save.
    m_state = Module1();
    m_settings.LoadSettings();  // forms IniPath
    m_state.STime = 7200;
    m_state.VremeAutoPrinta = "23:55";
    m_state.LegendaGraf[1] = textOf(c.legendLength, c.lineEvery);
    m_state.Naziv1 = textOf(c.labelLength);
    // Each label gets its own filling, so labels that changed places would not compare equal.
    m_state.Naziv2 = QString(c.labelLength, QLatin1Char('2'));
    m_state.Naziv3 = QString(c.labelLength, QChar(0x00ff));
    m_state.Naziv4 = QString(c.labelLength, QLatin1Char('4'));
    const Module1 saved = m_state;
    ASSERT_TRUE(m_settings.SaveSettings());
    ASSERT_EQ(m_state.LegendaGraf[1].size(), c.legendLength);

    // Clears the state, so that the values checked below come from the file and not from what was
    // set before the save.
    m_state = Module1();
    m_settings.LoadSettings();
    if (c.readsBack) {
      EXPECT_EQ(m_state.STime, 7200);
      EXPECT_EQ(m_state.VremeAutoPrinta, "23:55");
      // EXPECT_TRUE on a comparison does not print the operands, which keeps very long texts out
      // of a failure message.
      EXPECT_TRUE(m_state.LegendaGraf[1] == saved.LegendaGraf[1]);
      EXPECT_TRUE(m_state.Naziv1 == saved.Naziv1);
      EXPECT_TRUE(m_state.Naziv2 == saved.Naziv2);
      EXPECT_TRUE(m_state.Naziv3 == saved.Naziv3);
      EXPECT_TRUE(m_state.Naziv4 == saved.Naziv4);
    } else {
      expectDefaults();
    }
  }
}

TEST_F(BasicSettingsTest, ALegendWithADoubleQuoteIsWrittenUnchangedAndReadsToThatQuote) {
  m_settings.LoadSettings();
  m_state.LegendaGraf[1] = "Say \"hi\" there";
  m_state.Naziv1 = "First";
  ASSERT_TRUE(m_settings.SaveSettings());
  // The legend's own quotes are written without doubling or escaping. On reading, the first of
  // them ends the item, and the rest of that line is passed over, so line two still starts with
  // "First".
  EXPECT_TRUE(contents().startsWith("300,\"\",\"Say \"hi\" there\"\r\n\"First\","));
  m_settings.LoadSettings();
  EXPECT_EQ(m_state.LegendaGraf[1], "Say ");
  EXPECT_EQ(m_state.Naziv1, "First");
}

TEST_F(BasicSettingsTest, SaveFailsWhereNoFileCanBeWritten) {
  const QString plainFile = m_dir.filePath("plain");
  QFile f(plainFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // The folder given is a plain file, so no path below it can be opened. This second BasicSettings
  // shares the fixture's state, cycle and targets.
  BasicSettings settings(m_state.settingsValues(), m_state.IniPath, ProgramLocation(plainFile, "Probe"), m_cycle,
                         m_targets);
  settings.LoadSettings();
  expectDefaults();
  EXPECT_FALSE(settings.SaveSettings());
  EXPECT_TRUE(QFileInfo(plainFile).isFile());
}

#ifdef Q_OS_UNIX
// A full disk is made with the file size limit: POSIX only.
TEST_F(BasicSettingsTest, SaveOnAFullDiskFailsAndKeepsTheOldFile) {
  const QByteArray old = "20,\"\",\"L\"\r\n\"a\",\"b\",\"c\",\"d\"\r\n";
  put(old);
  m_settings.LoadSettings();
  m_state.LegendaGraf[1] = QString(200, u'x');
  {
    // The old file takes 28 bytes and fits the limit, while the 200-character legend alone exceeds
    // it, so the write must fail partway. The block confines the limit to the save.
    const FileSizeLimit limit(64);
    EXPECT_FALSE(m_settings.SaveSettings());
  }
  EXPECT_EQ(contents(), old);
  // The failed attempt must not leave a partial file next to the old one.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"Probe.ini"});
}
#endif

TEST_F(BasicSettingsTest, ASaveThenLoadRestartsOnlyWithSampling) {
  m_settings.LoadSettings();
  m_cycle.stop();  // the Basic menu item stops the timer before the settings window opens
  m_state.STime = 0;
  ASSERT_TRUE(m_settings.SaveSettings());
  m_settings.LoadSettings();
  EXPECT_FALSE(m_cycle.isRunning());

  m_state.STime = 10;
  // Makes sure the count is not already 5, so that the 5 checked below (10 - 5) can only come from
  // the restart.
  ASSERT_NE(m_cycle.TimerCount(), 5);
  ASSERT_TRUE(m_settings.SaveSettings());
  m_settings.LoadSettings();
  EXPECT_TRUE(m_cycle.isRunning());
  EXPECT_EQ(m_cycle.TimerCount(), 5);
}

#ifndef Q_OS_WIN
// A program named in bytes Qt cannot spell (Latin-1): its settings are read
// from, and saved to, the file named with exactly those bytes.
TEST_F(BasicSettingsTest, ANameThatIsNotUtf8ReadsAndSavesItsOwnFile) {
  namespace fs = std::filesystem;
  // The literal is split after \xfc because a hex escape takes in every hex digit that follows,
  // and the "fe" of "fer" would become part of it.
  const fs::path latin1 = fs::path(m_dir.path().toStdString()) / "Pr\xfc" "fer.ini";
  {
    // The block closes the stream, so the content is on disk before LoadSettings reads it.
    std::ofstream out(latin1, std::ios::binary);
    out << "20,\"06:00\",\"Cold\"\r\n\"a\",\"b\",\"c\",\"d\"\r\n";
  }
  BasicSettings settings(m_state.settingsValues(), m_state.IniPath,
                         ProgramLocation(m_dir.path(), FileNameText::fromBytes("Pr\xfc" "fer")), m_cycle, m_targets);
  settings.LoadSettings();
  EXPECT_EQ(m_state.STime, 20);
  EXPECT_EQ(m_state.Naziv4, "d");

  m_state.VremeAutoPrinta = "07:30";
  ASSERT_TRUE(settings.SaveSettings());
  std::ifstream in(latin1, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "20,\"07:30\",\"Cold\"\r\n\"a\",\"b\",\"c\",\"d\"\r\n");
  // Lists the folder through std::filesystem, which keeps the raw bytes of names. Exactly one
  // entry shows that the save made no second file under another spelling.
  std::vector<fs::path> names{fs::directory_iterator(latin1.parent_path()), fs::directory_iterator()};
  EXPECT_EQ(names, std::vector<fs::path>{latin1});
  fs::remove(latin1);  // Qt cannot spell it to remove it with its folder
}
#endif

}  // namespace
