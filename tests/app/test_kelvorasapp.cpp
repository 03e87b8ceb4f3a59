// The whole program in one process on the offscreen platform: the windows
// that start-up creates and places, the menus, the prints that a cycle end
// or the operator asks for, and the connections between windows, logic and
// platform. Its boxes and file dialogs are answered by FakeDialogs and its
// pages go to FakePagePrinter, so no test ever prints on a printer of the
// machine. The port COM1 is a link to a device that does not exist, so
// opening it fails as for an unplugged panel, unless the simulated panel is
// linked there; tests of the wiring give a FakeSerialPort, a fake clock and
// fake timers instead.
#include "core/colours.h"
#include "graph/graphview.h"
#include "panel/panellink.h"
#include "platform/chartwidget.h"
#include "testsupport/daylines.h"
#include "testsupport/fakes.h"
#include "testsupport/files.h"
#include "testsupport/programfixture.h"
#include "testsupport/qtprinters.h"
#include "testsupport/settingsfiles.h"
#include "testsupport/waituntil.h"
#include "platform/bgr.h"
#include "app/kelvorasapp.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <ostream>

namespace {

const QString PrintQuestion =
    QStringLiteral("Kelvora MsgBox:|Do you want to print the Graph on the screen now?");

int topLevelCount(const QString& name) {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name) ++n;
  return n;
}

BgrColour background(const QWidget* w, QPalette::ColorRole role = QPalette::Window) {
  return toBgr(w->palette().color(role));
}

class KelvorasAppTest : public ::testing::Test, protected ProgramFixture {
protected:
  // The program ends before the parts it was given.
  void TearDown() override {
    stop();
    EXPECT_EQ(topLevel("frmSettings"), nullptr) << "a settings window outlived the program";
    EXPECT_EQ(topLevel("frmHelp"), nullptr) << "a help window outlived the program";
  }

  void writeFile(const QString& name, const QByteArray& bytes) const {
    ASSERT_TRUE(::writeFile(path(name), bytes));
  }
  QByteArray readFile(const QString& name) const { return ::readFile(path(name)); }

  // The program on the parts given, started.
  void start() { ProgramFixture::start(m_given); }

  QAction* item(const QString& name) { return child<QAction>(name); }

  QWidget* printView() { return topLevel("frmAutoPrintGraf1"); }
  QWidget* settingsWindow() { return topLevel("frmSettings"); }
  template <class T>
  T* setting(const QString& name) {
    QWidget* window = settingsWindow();
    return window ? window->findChild<T*>(name) : nullptr;
  }
  QString poruka() { return child<QLabel>("lblPoruka")->text(); }

  int chartRows(const char* chart) {
    QWidget* owner = QString(chart) == "chtGraf1" ? static_cast<QWidget*>(&frame()) : printView();
    auto* widget = owner->findChild<ChartWidget*>(chart);
    return widget ? widget->rowCount() : -1;
  }

  int pages() const { return m_printer.pages; }
  QString logFolder() const { return location().logFolder(); }

  // One whole sampling cycle through the cycle's own ticks: the requests come
  // at the ticks 1, 3, 5 and 7 and the cycle ends at tick 9.
  // MainTimer is stopped first, so that only these ticks count.
  void runOneCycle() {
    app().cycle().stop();
    QSignalSpy ends(&app().cycle(), &SamplingCycle::cycleEnded);
    // STime one past the count puts the cycle's V01 on its next tick.
    app().state().STime = qint16(app().cycle().TimerCount() + 1);
    for (int i = 0; i < 9; ++i) app().cycle().tick();
    ASSERT_EQ(ends.size(), 1);
    ASSERT_EQ(app().cycle().TimerCount(), 0) << "the cycle end starts the count again";
  }

  FakeClock m_clock;  // the program's clock where a test gives it
  FakeTimer m_heldTimer;  // a MainTimer that never fires, where a test ticks the cycle itself
  FakeDialogs m_dialogs;
  FakePagePrinter m_printer;
  PlatformParts m_given{.dialogs = &m_dialogs, .pagePrinter = &m_printer};
};

// ---- Start-up ------------------------------------------------------------

TEST_F(KelvorasAppTest, CaptionAndMenuItemsAfterStartUp) {
  start();
  EXPECT_EQ(frame().windowTitle(), QStringLiteral("KelvoraS: Probe"));
  EXPECT_TRUE(frame().isVisible());
  EXPECT_TRUE(frame().isEnabled());
  const struct {
    const char* name;
    const char* caption;
    bool enabled;
  } items[] = {
      {"mnuPodesavanjaOcitavanje", "Basic", true}, {"mnuPodesavanjaPanel1", "Panel1", true},
      {"mnuPodesavanjaPanel2", "Panel2", false},   {"mnuPodesavanjaPanel3", "Panel3", false},
      {"mnuPodesavanjaPanel4", "Panel4", false},   {"mnuPodesavanjaPrintera", "Printer", true},
      {"mnuHelpHelp1", "Help1", true},             {"mnuStartTimer", "Start", true},
      {"mnuStopTimer", "Stop", true},              {"mnuViewSaved", "View saved", true},
      {"mnuPrintGraph", "Print Graph", true},
  };
  for (const auto& i : items) {
    SCOPED_TRACE(i.name);
    QAction* action = item(i.name);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromLatin1(i.caption));
    EXPECT_EQ(action->isEnabled(), i.enabled);
  }
}

TEST_F(KelvorasAppTest, StatusLineShowsThePortErrorWhenTheDeviceIsMissing) {
  start();
  EXPECT_EQ(poruka(), QStringLiteral("COM Port Error!"));
  EXPECT_EQ(background(child<QLabel>("lblPoruka")), Colours::LightRed);
  EXPECT_EQ(child<QLabel>("lblZaTimer")->text(), QStringLiteral("Status:")) << "no tick yet";
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblTemp%1").arg(k))->text(), QStringLiteral("--"));
  }
}

TEST_F(KelvorasAppTest, PanelAndGraphStandAtTheirPlacesInsideTheFrame) {
  start();
  const struct {
    const char* name;
    QPoint place;
  } windows[] = {{"Panel1", QPoint(twips(50), twips(0))}, {"Graf1", QPoint(twips(0), twips(2060))}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.name);
    auto* window = child<QWidget>(w.name);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), frame().clientArea());
    EXPECT_EQ(window->pos(), w.place);
    EXPECT_TRUE(window->isVisible());
  }
}

TEST_F(KelvorasAppTest, StartUpCreatesThePrintViewHiddenAndNoOtherWindowOrFile) {
  start();
  QWidget* view = printView();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(printViewText("Label2"), QString()) << "no file shown yet";
  EXPECT_EQ(settingsWindow(), nullptr);
  EXPECT_EQ(topLevel("frmHelp"), nullptr);
  EXPECT_FALSE(QFileInfo::exists(path("Probe.ini")));
  EXPECT_FALSE(QFileInfo::exists(path("ProbePanel1.ini")));
  EXPECT_EQ(pages(), 0);
  EXPECT_FALSE(QFileInfo::exists(location().printFolder()));
}

// A settings save killed during its flush leaves its new file beside the
// settings file; the next start removes it, and nothing else: a dated backup
// made by hand stays.
TEST_F(KelvorasAppTest, StartUpRemovesWhatASettingsSaveLeftBehind) {
  writeFile("Probe.ini", basicSettingsFile(20, "07:30"));
  const QStringList leftovers = {"Probe.ini.~kelvoras-1a2b3c4d", "ProbePanel1.ini.~kelvoras-00ff00ff"};
  const QStringList kept = {"Probe.ini.bak",      "Probe.ini.20261214",         "ProbePanel1.ini.20261214",
                            "Probe.ini.1a2b3c4d", "ProbeWeb.ini.~kelvoras-1a2b3c4d", "Other.ini.~kelvoras-1a2b3c4d"};
  for (const QString& name : leftovers + kept) writeFile(name, "\"half\",\"written\"\r\n");
  start();
  for (const QString& name : leftovers) EXPECT_FALSE(QFileInfo::exists(path(name))) << name.toStdString();
  for (const QString& name : kept) EXPECT_TRUE(QFileInfo::exists(path(name))) << name.toStdString();
  EXPECT_EQ(app().state().STime, 20);
}

struct SettingsFileCase {
  const char* name;
  QByteArray file;  // empty: no file
  std::array<QString, 4> labels;
  QString legend;
  bool sampling;
  int timerCount;
};
void PrintTo(const SettingsFileCase& c, std::ostream* os) { *os << c.name; }

class AppStartUp : public KelvorasAppTest,
                            public ::testing::WithParamInterface<SettingsFileCase> {};

// The labels, the legend in both windows and the sampling state come from
// Probe.ini, or from the defaults when there is none.
TEST_P(AppStartUp, FillsTheWindowsFromTheBasicSettings) {
  const SettingsFileCase& c = GetParam();
  if (!c.file.isEmpty()) writeFile("Probe.ini", c.file);
  start();
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblNaziv%1").arg(k))->text(), c.labels[k - 1]);
  }
  EXPECT_EQ(child<QPlainTextEdit>("txtLegendaGraf")->toPlainText(), c.legend);
  EXPECT_EQ(printViewText("txtLegendaPrintGrafa"), c.legend);
  EXPECT_EQ(app().cycle().isRunning(), c.sampling);
  EXPECT_EQ(app().cycle().TimerCount(), c.timerCount);
}

INSTANTIATE_TEST_SUITE_P(
    Files, AppStartUp,
    ::testing::Values(
        SettingsFileCase{"no_file", {}, DefaultLabels, BasicSettings::DefaultLegend, true, 300 - 5},
        SettingsFileCase{"sampling_20s", basicSettingsFile(20, "07:30", "Mine", {"A", "B", "C", "D"}),
                         {"A", "B", "C", "D"}, "Mine", true, 20 - 5},
        SettingsFileCase{"byte_order_mark",
                         "\xEF\xBB\xBF" + basicSettingsFile(20, "07:30", "Mine", {"A", "B", "C", "D"}),
                         {"A", "B", "C", "D"}, "Mine", true, 20 - 5},
        SettingsFileCase{"sampling_stopped", basicSettingsFile(0, "", "Off", {"W", "X", "Y", "Z"}),
                         {"W", "X", "Y", "Z"}, "Off", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Menus ---------------------------------------------------------------

TEST_F(KelvorasAppTest, StartAndStopChangeOnlyWhetherTheTimerRuns) {
  start();
  const struct {
    const char* name;
    bool runningBefore;
    const char* item;
    bool runningAfter;
  } cases[] = {
      {"stop while running", true, "mnuStopTimer", false},
      {"stop while stopped", false, "mnuStopTimer", false},
      {"start while stopped", false, "mnuStartTimer", true},
      {"start while running", true, "mnuStartTimer", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.runningBefore) app().cycle().start();
    else app().cycle().stop();
    const qint16 count = app().cycle().TimerCount();
    trigger(c.item);
    EXPECT_EQ(app().cycle().isRunning(), c.runningAfter);
    EXPECT_EQ(app().cycle().TimerCount(), count);
    EXPECT_EQ(app().state().STime, 300);
    EXPECT_TRUE(frame().isEnabled());
    EXPECT_EQ(settingsWindow(), nullptr);
  }
}

TEST_F(KelvorasAppTest, BasicStopsTheCycleAndShowsTheSettingsOverADisabledFrame) {
  writeFile("Probe.ini", basicSettingsFile(20, "07:30", BasicSettings::DefaultLegend, {"A", "B", "C", "D"}));
  start();
  ASSERT_TRUE(app().cycle().isRunning());
  trigger("mnuPodesavanjaOcitavanje");
  EXPECT_FALSE(app().cycle().isRunning());
  ASSERT_NE(settingsWindow(), nullptr);
  EXPECT_TRUE(settingsWindow()->isVisible());
  EXPECT_FALSE(frame().isEnabled());
  EXPECT_TRUE(settingsWindow()->isEnabled()) << "the settings window is not part of the disabled frame";
  EXPECT_EQ(setting<QLineEdit>("txtVremeAutoPrinta")->text(), QStringLiteral("07:30"));
  EXPECT_EQ(setting<QLabel>("lblSTime")->text(), QStringLiteral("20"));
  EXPECT_EQ(setting<QLineEdit>("txtNaziv3")->text(), QStringLiteral("C"));
}

struct SaveCase {
  const char* name;
  int sTime;          // put on the scroll bar
  QString printTime;  // typed into the time field
  QByteArray file;    // Probe.ini after Save - Close
  int shownSTime;
  QString shownTime;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class AppSaveClose : public KelvorasAppTest, public ::testing::WithParamInterface<SaveCase> {};

// Save - Close writes the file, applies it to every window, re-enables the
// frame and restarts sampling; the window only hides, so opening it again
// shows what was saved without its load step disabling the frame.
TEST_P(AppSaveClose, WritesTheFileAppliesItAndKeepsTheWindowForTheNextOpening) {
  const SaveCase& c = GetParam();
  start();
  trigger("mnuPodesavanjaOcitavanje");
  ASSERT_NE(settingsWindow(), nullptr);
  setting<QPlainTextEdit>("txtSetLegendaGraf")->setPlainText("New legend");
  setting<QLineEdit>("txtVremeAutoPrinta")->setText(c.printTime);
  setting<QScrollBar>("HScrollSTime")->setValue(c.sTime);
  for (int k = 1; k <= 4; ++k)
    setting<QLineEdit>(QStringLiteral("txtNaziv%1").arg(k))->setText(QStringLiteral("T%1").arg(k));
  setting<QPushButton>("C_SaveSettings")->click();

  EXPECT_EQ(readFile("Probe.ini"), c.file);
  EXPECT_TRUE(m_dialogs.warnings.isEmpty()) << m_dialogs.warnings.join('\n').toStdString();
  ASSERT_NE(settingsWindow(), nullptr) << "Save - Close hides the window, it does not destroy it";
  EXPECT_FALSE(settingsWindow()->isVisible());
  EXPECT_TRUE(frame().isEnabled());
  EXPECT_TRUE(app().cycle().isRunning());
  EXPECT_EQ(app().cycle().TimerCount(), c.shownSTime - 5) << "the first request five ticks from now";
  EXPECT_EQ(child<QLabel>("lblNaziv2")->text(), QStringLiteral("T2"));
  EXPECT_EQ(child<QPlainTextEdit>("txtLegendaGraf")->toPlainText(), QStringLiteral("New legend"));
  EXPECT_EQ(printViewText("txtLegendaPrintGrafa"), QStringLiteral("New legend"));

  QWidget* saved = settingsWindow();
  trigger("mnuPodesavanjaOcitavanje");
  EXPECT_EQ(settingsWindow(), saved);
  EXPECT_TRUE(saved->isVisible());
  EXPECT_TRUE(frame().isEnabled()) << "no load step on opening a kept window";
  EXPECT_FALSE(app().cycle().isRunning());
  EXPECT_EQ(setting<QLabel>("lblSTime")->text(), QString::number(c.shownSTime));
  EXPECT_EQ(setting<QScrollBar>("HScrollSTime")->value(), c.shownSTime);
  EXPECT_EQ(setting<QLineEdit>("txtVremeAutoPrinta")->text(), c.shownTime);
  EXPECT_EQ(setting<QLineEdit>("txtNaziv4")->text(), QStringLiteral("T4"));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, AppSaveClose,
    ::testing::Values(
        SaveCase{"as_typed", 20, "07:45", basicSettingsFile(20, "07:45", "New legend", {"T1", "T2", "T3", "T4"}),
                 20, "07:45"},
        SaveCase{"short_period_raised_and_one_character_time_emptied", 5, "7",
                 basicSettingsFile(10, "", "New legend", {"T1", "T2", "T3", "T4"}), 10, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The close box stores nothing, re-enables the frame, restarts sampling and
// destroys the window; the next opening makes a new one from the shared state.
TEST_F(KelvorasAppTest, CloseBoxLeavesTheSettingsAndDestroysTheWindow) {
  start();
  trigger("mnuPodesavanjaOcitavanje");
  QPointer<QWidget> window = settingsWindow();
  ASSERT_NE(window, nullptr);
  setting<QLineEdit>("txtNaziv1")->setText("Changed");
  setting<QLineEdit>("txtVremeAutoPrinta")->setText("11:11");
  const qint16 count = app().cycle().TimerCount();
  window->close();
  flushDeletes();

  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(frame().isEnabled());
  EXPECT_TRUE(app().cycle().isRunning());
  EXPECT_EQ(app().cycle().TimerCount(), count) << "the count goes on from where it stopped";
  EXPECT_FALSE(QFileInfo::exists(path("Probe.ini")));
  EXPECT_EQ(app().state().Naziv1, DefaultLabels[0]);
  EXPECT_EQ(app().state().VremeAutoPrinta, QString());
  EXPECT_EQ(child<QLabel>("lblNaziv1")->text(), DefaultLabels[0]);

  trigger("mnuPodesavanjaOcitavanje");
  ASSERT_NE(settingsWindow(), nullptr);
  EXPECT_FALSE(frame().isEnabled()) << "a new window runs its load step";
  EXPECT_EQ(setting<QLineEdit>("txtNaziv1")->text(), DefaultLabels[0]);
  EXPECT_EQ(setting<QLineEdit>("txtVremeAutoPrinta")->text(), QString());
}

TEST_F(KelvorasAppTest, Panel1ShowsTheSettingsFrameWhileSamplingGoesOn) {
  start();
  auto* frameSet = child<QWidget>("FrameSet");
  ASSERT_NE(frameSet, nullptr);
  EXPECT_FALSE(frameSet->isVisible());
  trigger("mnuPodesavanjaPanel1");
  EXPECT_TRUE(frameSet->isVisible());
  EXPECT_TRUE(app().cycle().isRunning());
  EXPECT_TRUE(frame().isEnabled());
  EXPECT_EQ(child<QLineEdit>("txtCom")->text(), QStringLiteral("1"));
  EXPECT_EQ(child<QLineEdit>("txtBaud")->text(), QStringLiteral("9600"));
}

TEST_F(KelvorasAppTest, Help1TwiceGivesOneWindow) {
  start();
  trigger("mnuHelpHelp1");
  QWidget* first = topLevel("frmHelp");
  ASSERT_NE(first, nullptr);
  trigger("mnuHelpHelp1");
  EXPECT_EQ(topLevelCount("frmHelp"), 1);
  EXPECT_EQ(topLevel("frmHelp"), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(frame().isEnabled());
  EXPECT_TRUE(app().cycle().isRunning());
}

enum class Choice { OtherLogFile, MissingFile, NotALogFile, Cancelled };

struct ViewSavedCase {
  const char* name;
  Choice choice;
  bool shown;          // the chosen file replaced the one shown
  QString statusLine;  // lblPoruka afterwards: the link's messages only
  BgrColour statusColour;
  QString strip;       // sbStatusBar afterwards
};
void PrintTo(const ViewSavedCase& c, std::ostream* os) { *os << c.name; }

class AppViewSaved : public KelvorasAppTest, public ::testing::WithParamInterface<ViewSavedCase> {};

// With one saved file on show, View saved with the dialog's answer: another
// log file replaces it in both charts and in the print view's file label;
// a file that cannot be read leaves everything and says so in the status
// strip, not in the link's status line; Cancel changes nothing. The port is
// missing throughout, so the strip also says that no reading came yet.
TEST_P(AppViewSaved, ShowsTheChosenFileOrKeepsTheOneShown) {
  const ViewSavedCase& c = GetParam();
  writeFile("240301.txt", logLines(5));
  writeFile("240302.txt", logLines(8));
  // Any regular file reads as a log (its first line passed over whatever it
  // holds); a folder named like one cannot be read.
  ASSERT_TRUE(QDir().mkdir(path("notes.txt")));
  start();
  m_dialogs.fileToOpen = path("240301.txt");
  trigger("mnuViewSaved");
  ASSERT_EQ(printViewText("Label2"), " File:" + path("240301.txt"));
  ASSERT_EQ(chartRows("chtGraf1"), 6);
  ASSERT_EQ(chartRows("chtPrintGraf1"), 6);

  switch (c.choice) {
    case Choice::OtherLogFile: m_dialogs.fileToOpen = path("240302.txt"); break;
    case Choice::MissingFile: m_dialogs.fileToOpen = path("240303.txt"); break;
    case Choice::NotALogFile: m_dialogs.fileToOpen = path("notes.txt"); break;
    case Choice::Cancelled: m_dialogs.fileToOpen.clear(); break;
  }
  trigger("mnuViewSaved");

  EXPECT_EQ(m_dialogs.openRequests.size(), 2);
  const QString label = " File:" + (c.shown ? m_dialogs.fileToOpen : path("240301.txt"));
  EXPECT_EQ(printViewText("Label2"), label);
  const int rows = c.shown ? 9 : 6;  // every line a row, and the empty row
  EXPECT_EQ(chartRows("chtGraf1"), rows);
  EXPECT_EQ(chartRows("chtPrintGraf1"), rows);
  EXPECT_EQ(poruka(), c.statusLine);
  EXPECT_EQ(background(child<QLabel>("lblPoruka")), c.statusColour);
  EXPECT_EQ(child<QLabel>("sbStatusBar")->text(), c.strip);
  EXPECT_TRUE(app().cycle().isRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AppViewSaved,
    ::testing::Values(
        ViewSavedCase{"other_log_file", Choice::OtherLogFile, true, "COM Port Error!", Colours::LightRed,
                      "No reading yet   |   "
                      "Graph: saved: 240302.txt; today's file returns at the next period"},
        ViewSavedCase{"missing_file", Choice::MissingFile, false, "COM Port Error!", Colours::LightRed,
                      "No reading yet   |   "
                      "File could not be read: 240303.txt (no such file)   |   "
                      "Graph: saved: 240301.txt; today's file returns at the next period"},
        ViewSavedCase{"not_a_log_file", Choice::NotALogFile, false, "COM Port Error!", Colours::LightRed,
                      "No reading yet   |   "
                      "File could not be read: notes.txt (a folder, not a regular file)   |   "
                      "Graph: saved: 240301.txt; today's file returns at the next period"},
        ViewSavedCase{"cancelled", Choice::Cancelled, false, "COM Port Error!", Colours::LightRed,
                      "No reading yet   |   "
                      "Graph: saved: 240301.txt; today's file returns at the next period"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The wiring on fake parts ---------------------------------------------
// The clock, both timers, the port and the pause are the test's: the panel
// answers through FakeSerialPort, MainTimer ticks when the test says so. The
// clock stands at 5 March 2024, 10:00.

class AppOnFakes : public KelvorasAppTest {
protected:
  AppOnFakes() {
    m_clock.set(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 30)));
    m_given.clock = &m_clock;
    m_given.mainTimer = &m_mainTimer;
    m_given.timerCom = &m_timerCom;
    m_given.refreshTimer = &m_refreshTimer;
    m_given.stripClock = &m_stripClock;
    m_given.port = &m_port;
    m_given.portInfo = &m_portInfo;
    m_given.pause = &m_pause;
  }

  QString dayFile(const char* date) const { return logFolder() + QDir::separator() + date + ".txt"; }
  QString statusLine() { return child<QLabel>("lblPoruka")->text(); }

  FakeTimer m_mainTimer;
  FakeTimer m_timerCom;
  FreeLoopTimer m_refreshTimer;
  FakeTimer m_stripClock;
  FakeSerialPort m_port;
  FakePortInfo m_portInfo;  // the same device behind the port's path throughout
  FakePause m_pause;
};

// From start-up on MainTimer's ticks: with STime 10 the first V01 goes out on
// the fifth tick, V02..V04 two ticks apart, and the next V01 18 ticks after
// the first, each exactly its command and CR; the outputs are off from V01
// to the cycle end.
TEST_F(AppOnFakes, RequestsGoOutOnTheirTicksFromStartUp) {
  writeFile("Probe.ini", basicSettingsFile(10));
  start();
  ASSERT_TRUE(m_mainTimer.isActive());
  auto* outputs = child<QWidget>("frmOutputs");
  ASSERT_NE(outputs, nullptr);
  QStringList seen;
  for (int tick = 1; tick <= 24; ++tick) {
    const bool outputsBefore = outputs->isEnabled();
    m_mainTimer.tick();
    const QByteArray sent = m_port.takeWritten();
    if (!sent.isEmpty()) seen.append(QStringLiteral("tick %1: %2").arg(tick).arg(QString::fromLatin1(sent)));
    if (outputs->isEnabled() != outputsBefore)
      seen.append(QStringLiteral("tick %1: outputs %2").arg(tick).arg(outputs->isEnabled() ? "on" : "off"));
  }
  const QStringList expected = {"tick 5: V01\r", "tick 5: outputs off", "tick 7: V02\r", "tick 9: V03\r",
                                "tick 11: V04\r", "tick 13: outputs on", "tick 23: V01\r", "tick 23: outputs off"};
  EXPECT_EQ(seen, expected);
}

enum class RequestBy { Cycle, HiddenButton };

struct RequestCase {
  const char* name;
  RequestBy by;
  bool deviceBack;  // the lost device can be opened again
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class AppRequest : public AppOnFakes, public ::testing::WithParamInterface<RequestCase> {};

// The sampling cycle and the hidden button cmdV02 reach the request the same
// way: a port lost since it opened is opened again first, and the request
// goes out, or "COM Port Error!" when the device is still missing.
TEST_P(AppRequest, ReopensALostPortBeforeTheRequest) {
  const RequestCase& c = GetParam();
  start();
  ASSERT_TRUE(m_port.portOpen());
  ASSERT_EQ(m_port.opens, 1);
  m_port.setPortOpen(false);  // the device was pulled
  m_port.failOpen = !c.deviceBack;

  if (c.by == RequestBy::Cycle) {
    app().state().STime = qint16(app().cycle().TimerCount() - 1);
    m_mainTimer.tick();  // the count STime + 2: V02
  } else {
    auto* button = child<QPushButton>("cmdV02");
    ASSERT_NE(button, nullptr);
    button->click();
  }

  EXPECT_EQ(m_port.portOpen(), c.deviceBack);
  EXPECT_EQ(m_port.opens, c.deviceBack ? 2 : 1);
  EXPECT_EQ(m_port.takeWritten(), c.deviceBack ? QByteArray("V02\r") : QByteArray());
  EXPECT_EQ(statusLine(), c.deviceBack ? QStringLiteral("Comm...") : QStringLiteral("COM Port Error!"));
  EXPECT_EQ(m_timerCom.isActive(), c.deviceBack);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AppRequest,
    ::testing::Values(RequestCase{"cycle_device_back", RequestBy::Cycle, true},
                      RequestCase{"cycle_device_missing", RequestBy::Cycle, false},
                      RequestCase{"button_device_back", RequestBy::HiddenButton, true},
                      RequestCase{"button_device_missing", RequestBy::HiddenButton, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Started while the port cannot be opened (another program holds it), with
// rows in today's file from earlier in the day: the chart shows them and the
// strip says that no reading came yet, from the failed opening on. Each
// request tries the port again; the first that finds it free goes out.
TEST_F(AppOnFakes, AHeldPortAtTheStartIsOpenedByALaterRequestWhileTodaysRowsAreCharted) {
  writeFile("Probe.ini", basicSettingsFile(10));
  ASSERT_TRUE(QDir().mkpath(logFolder()));
  ASSERT_TRUE(::writeFile(dayFile("240305"), "\"Time\",\"V01\",\"V02\",\"V03\",\"V04\"\r\n" + logLines(3, 7 * 60)));
  m_port.failOpen = true;
  start();
  const auto strip = [this] { return child<QLabel>("sbStatusBar")->text(); };
  const QString graph = QStringLiteral("Graph: today's file 240305.txt");
  EXPECT_EQ(strip(), "No reading yet   |   " + graph);
  EXPECT_EQ(app().graphView().GrafRows(), 4) << "three rows and the empty one after them";
  EXPECT_EQ(chartRows("chtGraf1"), 4);
  EXPECT_EQ(statusLine(), QStringLiteral("COM Port Error!"));

  for (int tick = 1; tick <= 5; ++tick) m_mainTimer.tick();  // V01, still held
  EXPECT_FALSE(m_port.portOpen());
  EXPECT_TRUE(m_port.written().isEmpty());
  m_port.failOpen = false;
  m_mainTimer.tick();
  m_mainTimer.tick();  // V02
  ASSERT_TRUE(m_port.portOpen());
  EXPECT_EQ(m_port.takeWritten(), QByteArray("V02\r"));
  EXPECT_EQ(statusLine(), QStringLiteral("Comm..."));
}

// While sampling is stopped nothing ticks, but the strip's own clock keeps
// the last reading's age going: an operator back after an hour reads how
// old the readouts are.
TEST_F(AppOnFakes, TheLastReadingAgesWhileSamplingIsStopped) {
  writeFile("Probe.ini", basicSettingsFile(10));
  start();
  const auto strip = [this] { return child<QLabel>("sbStatusBar")->text(); };
  m_port.receive("V01=1.5\r\nV02=2\r\nV03=3\r\nV04=4\r\n");
  ASSERT_TRUE(m_stripClock.isActive());
  app().frmMain().findChild<QAction*>("mnuStopTimer")->trigger();
  ASSERT_FALSE(m_mainTimer.isActive());

  m_clock.set(QDateTime(QDate(2024, 3, 5), QTime(12, 0, 30)));
  m_stripClock.tick();
  EXPECT_EQ(strip(), "Sampling stopped   |   Last reading 10:00:30, 2 h ago   |   Graph: today's file 240305.txt");
}

// The status strip follows the port: another device behind the port's name
// is explained with what takes it, and while the port is lost the strip
// tells when the last complete reading was made and how long ago; the
// panel's own device back, the notices go.
TEST_F(AppOnFakes, TheStatusStripExplainsARefusedDeviceAndTellsTheLastReading) {
  writeFile("Probe.ini", basicSettingsFile(10));
  start();
  const auto strip = [this] { return child<QLabel>("sbStatusBar")->text(); };
  m_port.receive("V01=1.5\r\nV02=2\r\nV03=3\r\nV04=4\r\n");
  const QString graph = QStringLiteral("Graph: today's file 240305.txt");
  ASSERT_EQ(strip(), graph);

  m_port.setPortOpen(false);  // unplugged
  DeviceIdentity other;
  other.deviceNumber = 99;
  m_portInfo.device = other;
  m_clock.set(QDateTime(QDate(2024, 3, 5), QTime(10, 1, 0)));
  app().state().STime = qint16(app().cycle().TimerCount() - 1);
  m_mainTimer.tick();  // V02's request looks behind the name
  EXPECT_EQ(strip(), "COM1 now names another device, not the panel's; Settings > Panel1 > Save-Close takes it"
                     "   |   Last reading 10:00:30, 30 s ago   |   " + graph);

  m_portInfo.device = std::nullopt;
  m_clock.set(QDateTime(QDate(2024, 3, 5), QTime(10, 5, 30)));
  m_mainTimer.tick();
  m_mainTimer.tick();  // V03
  EXPECT_EQ(strip(), "Last reading 10:00:30, 5 min ago   |   " + graph);

  m_portInfo.device = DeviceIdentity{};  // the panel's own adapter
  m_mainTimer.tick();
  m_mainTimer.tick();  // V04
  ASSERT_TRUE(m_port.portOpen());
  m_port.receive("V04=5\r\n");
  EXPECT_EQ(strip(), graph);
}

// Every V04 reply has its line written, and the graph view follows the day's
// file: the start folder of the open dialog, the file in both charts and in
// the print view's label. Every line is a row, the day's first too: at
// midnight the chart shows the new day from its first line, never the
// previous day's rows under the new name.
TEST_F(AppOnFakes, EveryV04ReplyLogsItsLineAndTheGraphViewFollowsTheDayFile) {
  start();
  m_port.receive("V01=1.5\r\nV02=2\r\nV03=3\r\nV04=4\r\n");
  EXPECT_EQ(readFile("ProbeLog/240305.txt"), "\"10:00\",1.5,2,3,4\r\n");
  EXPECT_EQ(app().graphView().Label1(), logFolder() + QDir::separator());
  EXPECT_EQ(app().graphView().LabelGrafSet3(), dayFile("240305"));
  EXPECT_EQ(printViewText("Label2"), " File:" + dayFile("240305"));
  EXPECT_EQ(chartRows("chtGraf1"), 2) << "the first line and the empty row";

  const struct {
    const char* name;
    QDateTime at;
    QByteArray reply;
    const char* file;
    int rows;
    float lastV04;  // of the last row shown
  } steps[] = {
      {"second line of the day", QDateTime(QDate(2024, 3, 5), QTime(10, 0, 48)), "V04=5\r\n", "240305", 3, 5},
      {"third line of the day", QDateTime(QDate(2024, 3, 5), QTime(10, 1, 6)), "V04=5.5\r\n", "240305", 4, 5.5f},
      {"first line of the next day", QDateTime(QDate(2024, 3, 6), QTime(0, 0, 6)), "V04=6\r\n", "240306", 2, 6},
      {"second line of the next day", QDateTime(QDate(2024, 3, 6), QTime(0, 0, 24)), "V04=7\r\n", "240306", 3, 7},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    m_clock.set(step.at);
    m_port.receive(step.reply);
    EXPECT_EQ(app().graphView().LabelGrafSet3(), dayFile(step.file));
    EXPECT_EQ(printViewText("Label2"), " File:" + dayFile(step.file));
    ASSERT_EQ(chartRows("chtGraf1"), step.rows);
    EXPECT_EQ(chartRows("chtPrintGraf1"), step.rows);
    const auto* chart = frame().findChild<ChartWidget*>("chtGraf1");
    EXPECT_EQ(chart->shownData().value(step.rows - 2, 4), step.lastV04);
  }
  EXPECT_EQ(readFile("ProbeLog/240306.txt"), "\"00:00\",1.5,2,3,6\r\n\"00:00\",1.5,2,3,7\r\n");
}

// A day file that cannot be written loses the line, and the graph view is
// still pointed at it and refreshed: the refresh finds no file to read, the
// strip says what is wrong with it, and the charts show nothing rather than
// the saved file's rows under the day's name.
TEST_F(AppOnFakes, AnUnwritableDayFileStillPointsTheGraphViewAtIt) {
  writeFile("240301.txt", logLines(5));
  start();
  m_dialogs.fileToOpen = path("240301.txt");
  trigger("mnuViewSaved");
  ASSERT_EQ(chartRows("chtGraf1"), 6);
  ASSERT_TRUE(QDir().mkpath(dayFile("240305")));  // a folder where the day file should be

  m_port.receive("V04=4\r\n");

  EXPECT_TRUE(QFileInfo(dayFile("240305")).isDir());
  EXPECT_EQ(app().graphView().Label1(), logFolder() + QDir::separator());
  EXPECT_EQ(app().graphView().LabelGrafSet3(), dayFile("240305"));
  EXPECT_EQ(chartRows("chtGraf1"), 0);
  EXPECT_EQ(chartRows("chtPrintGraf1"), 0);
  EXPECT_EQ(printViewText("Label2"), " File:" + dayFile("240305"));
  EXPECT_TRUE(child<QLabel>("sbStatusBar")->text().contains(
      QStringLiteral("File could not be read: 240305.txt (a folder, not a regular file)")));
  EXPECT_EQ(statusLine(), QStringLiteral("Waiting for comm..."));
  EXPECT_TRUE(m_dialogs.warnings.isEmpty());
}

// ---- Prints --------------------------------------------------------------
// Pages go to the page printer the program was given; each print pauses a
// second. The clock stands at 5 March 2024, 10:00.

// What the print view showed when its page was printed.
struct PrintedPage {
  bool viewShown;
  QString header;  // Label1
};

class AppPrintTest : public KelvorasAppTest {
protected:
  AppPrintTest() {
    m_clock.set(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 12)));
    m_given.clock = &m_clock;
    m_printer.onPrint = [this](const QDateTime&) {
      m_printed.push_back({printView()->isVisible(), printViewText("Label1")});
    };
  }

  std::vector<PrintedPage> m_printed;
};

// With "00:00" every cycle end is at or after the time: the first prints one
// page and marks it done in a settings window created hidden for the flag;
// the next prints nothing. Closing that window with its close box clears the
// flag, so the next cycle end prints again.
TEST_F(AppPrintTest, AutomaticPrintOnceUntilTheSettingsWindowIsClosed) {
  writeFile("Probe.ini", basicSettingsFile(300, "00:00"));
  start();
  ASSERT_EQ(settingsWindow(), nullptr);

  runOneCycle();
  ASSERT_EQ(pages(), 1);
  EXPECT_TRUE(m_printed[0].viewShown) << "the view is printed as it stands on screen";
  EXPECT_EQ(m_printed[0].header, QStringLiteral(" Kelvora-Printing date/time: 05.03.2024 10:00"));
  EXPECT_FALSE(printView()->isVisible());
  ASSERT_NE(settingsWindow(), nullptr) << "reading the flag creates the window";
  EXPECT_FALSE(settingsWindow()->isVisible());
  EXPECT_EQ(background(setting<QLineEdit>("txtVremeAutoPrinta"), QPalette::Base), Colours::AutoPrintDone);
  EXPECT_TRUE(app().autoPrintDone().isDone());
  EXPECT_TRUE(frame().isEnabled()) << "the window's load step disabled the frame; the print enables it";
  EXPECT_TRUE(m_dialogs.asked.isEmpty());

  runOneCycle();
  EXPECT_EQ(pages(), 1) << "printed once only";

  // The operator opens the kept window (no load step) and closes it with its close box.
  trigger("mnuPodesavanjaOcitavanje");
  ASSERT_TRUE(settingsWindow()->isVisible());
  EXPECT_TRUE(frame().isEnabled());
  EXPECT_EQ(background(setting<QLineEdit>("txtVremeAutoPrinta"), QPalette::Base), Colours::AutoPrintDone);
  settingsWindow()->close();
  flushDeletes();
  ASSERT_EQ(settingsWindow(), nullptr);
  EXPECT_TRUE(app().cycle().isRunning());
  EXPECT_FALSE(app().autoPrintDone().isDone()) << "the flag went with the window";

  runOneCycle();
  EXPECT_EQ(pages(), 2) << "the flag went with the window";
  ASSERT_NE(settingsWindow(), nullptr);
  EXPECT_FALSE(settingsWindow()->isVisible());
  EXPECT_TRUE(frame().isEnabled());
}

class AppNoAutomaticPrint : public AppPrintTest, public ::testing::WithParamInterface<const char*> {};

// Only a five-character time at or before the cycle end's time (and not after
// "23:59") prints; the flag is not even read otherwise, so no settings window
// is made.
TEST_P(AppNoAutomaticPrint, CycleEndPrintsNothing) {
  writeFile("Probe.ini", basicSettingsFile(300, GetParam()));
  start();
  runOneCycle();
  EXPECT_EQ(pages(), 0);
  EXPECT_EQ(settingsWindow(), nullptr);
  EXPECT_TRUE(frame().isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Times, AppNoAutomaticPrint, ::testing::Values("", "0:00", "00:00:00", "24:00"),
                         [](const auto& info) {
                           const QByteArray t(info.param);
                           if (t.isEmpty()) return std::string("empty");
                           if (t == "24:00") return std::string("after_23_59");
                           return std::to_string(t.size()) + "_characters";
                         });

class AppPrintGraph : public AppPrintTest, public ::testing::WithParamInterface<bool> {};

// Print Graph asks first; only Yes prints, one page.
TEST_P(AppPrintGraph, PrintsOnePageOnlyWhenAnsweredYes) {
  const bool yes = GetParam();
  start();
  m_dialogs.answerYes = yes;
  trigger("mnuPrintGraph");
  EXPECT_EQ(m_dialogs.asked, QStringList{PrintQuestion});
  EXPECT_EQ(pages(), yes ? 1 : 0);
  EXPECT_TRUE(m_dialogs.warnings.isEmpty()) << m_dialogs.warnings.join('\n').toStdString();
  EXPECT_FALSE(printView()->isVisible());
  EXPECT_TRUE(frame().isEnabled());
  EXPECT_EQ(settingsWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, AppPrintGraph, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "yes" : "no"); });

// An automatic print that fails at the cycle end brings no box, but the
// status strip says so, with the time the page's header shows, through later
// cycles, until a page goes out.
TEST_F(AppPrintTest, FailedAutomaticPrintIsToldInTheStatusStripUntilAPageGoesOut) {
  writeFile("Probe.ini", basicSettingsFile(300, "00:00"));
  m_printer.succeed = false;
  start();
  const auto strip = [this] { return child<QLabel>("sbStatusBar")->text(); };
  const QString failed =
      QStringLiteral("Last page: not printed at 05.03.2024 10:00 (printer Counter failed)");

  runOneCycle();
  ASSERT_EQ(pages(), 1);
  EXPECT_TRUE(strip().contains(failed)) << strip().toStdString();
  EXPECT_TRUE(m_dialogs.warnings.isEmpty());
  EXPECT_TRUE(frame().isEnabled());

  m_clock.advanceSeconds(3600);
  runOneCycle();
  EXPECT_EQ(pages(), 1) << "done, though it failed";
  EXPECT_TRUE(strip().contains(failed)) << strip().toStdString();

  m_printer.succeed = true;
  m_dialogs.answerYes = true;
  trigger("mnuPrintGraph");
  EXPECT_EQ(pages(), 2);
  EXPECT_FALSE(strip().contains(QStringLiteral("not printed"))) << strip().toStdString();
  EXPECT_TRUE(strip().contains(QStringLiteral("Last page: printer Counter"))) << strip().toStdString();

  m_printer.intoFile = true;
  m_printer.name = location().printFolder() + QStringLiteral("/240305-1100.pdf");
  trigger("mnuPrintGraph");
  EXPECT_EQ(pages(), 3);
  EXPECT_TRUE(strip().contains("Last page: PDF file " + QDir::toNativeSeparators("ProbePrint/240305-1100.pdf")))
      << strip().toStdString();
}

// A printer choice that writes files tells in the strip where pages will go
// and under which names; one that prints on paper takes that back.
TEST_F(AppPrintTest, APrinterChoiceThatWritesFilesSaysWherePagesGo) {
  start();
  const auto strip = [this] { return child<QLabel>("sbStatusBar")->text(); };
  m_dialogs.confirmPrinter = true;
  m_printer.intoFile = true;
  m_printer.folder = location().printFolder();
  trigger("mnuPodesavanjaPrintera");
  EXPECT_TRUE(strip().contains(QStringLiteral("Pages go into ProbePrint as yymmdd-hhmm.pdf"))) << strip().toStdString();
  m_printer.intoFile = false;
  trigger("mnuPodesavanjaPrintera");
  EXPECT_FALSE(strip().contains(QStringLiteral("Pages go into"))) << strip().toStdString();
}

// A cancelled printer dialog leaves the printing as it was: the next page
// still goes where it went before.
TEST_F(AppPrintTest, CancelledPrinterDialogChangesNothing) {
  start();
  m_dialogs.confirmPrinter = false;
  trigger("mnuPodesavanjaPrintera");
  EXPECT_EQ(m_dialogs.printerDialogs, 1);
  EXPECT_EQ(pages(), 0);
  EXPECT_FALSE(printView()->isVisible());
  EXPECT_TRUE(frame().isEnabled());
  EXPECT_TRUE(app().cycle().isRunning());

  m_dialogs.answerYes = true;
  trigger("mnuPrintGraph");
  EXPECT_EQ(pages(), 1);
}

// ---- The simulated panel -------------------------------------------------

// The simulated panel on a pseudo-terminal linked as COM1: every sampling
// cycle fills the four readouts and appends the day's log line with the same
// values; the day is shown in both charts and named in the print view's file
// label. The first line of a file is its header, so the charts show the day
// from its second line on. The clock is the test's, so the day is known.
TEST_F(KelvorasAppTest, CyclesAgainstTheSimulatedPanelReachReadoutsLogAndCharts) {
  const QString simulator = QStringLiteral(KELVORAS_BINARY_DIR "/panelsim");
  ASSERT_TRUE(QFileInfo(simulator).isExecutable()) << "build the panelsim target first";
  QProcess panel;
  panel.start(simulator, {"--folder", folder(), "--port", "1"});
  ASSERT_TRUE(panel.waitForStarted(10000));
  const auto stopPanel = qScopeGuard([&panel] {
    panel.terminate();
    panel.waitForFinished(5000);
  });
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(path("COM1")).isSymLink() && QFileInfo::exists(path("COM1")); },
                        10000));

  m_clock.set(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  m_given.clock = &m_clock;
  m_given.mainTimer = &m_heldTimer;
  start();
  EXPECT_NE(poruka(), QStringLiteral("COM Port Error!"));
  const QString dayFile = path("ProbeLog/240305.txt");
  const QRegularExpression logLine("^\"\\d\\d:\\d\\d\",([^,]*),([^,]*),([^,]*),([^,\r]*)\r$");
  const QString separator = QLocale().decimalPoint();

  const struct {
    const char* name;
    int chartRows;
  } periods[] = {{"first period: its row and the empty row", 2}, {"second period: two rows and the empty row", 3}};
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(periods[p].name);
    // STime one past the count puts the cycle's V01 on its next tick.
    app().state().STime = qint16(app().cycle().TimerCount() + 1);
    // The requests go out at the ticks 1, 3, 5 and 7; each reply is handled
    // before the next tick.
    for (int k = 1; k <= 4; ++k) {
      SCOPED_TRACE(k);
      for (int i = 0; i < (k == 1 ? 1 : 2); ++i) app().cycle().tick();
      ASSERT_EQ(poruka(), QStringLiteral("Comm..."));
      ASSERT_TRUE(waitUntil([&] { return poruka() == QStringLiteral("Waiting for comm..."); }))
          << poruka().toStdString();
    }
    for (int i = 0; i < 2; ++i) app().cycle().tick();
    EXPECT_EQ(app().cycle().TimerCount(), 0);

    QFile log(dayFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_EQ(lines.size(), p + 2) << "one CR LF line per period";
    const QRegularExpressionMatch m = logLine.match(QString::fromLatin1(lines[p]));
    ASSERT_TRUE(m.hasMatch()) << lines[p].constData();
    for (int k = 1; k <= 4; ++k) {
      SCOPED_TRACE(k);
      QString shown = child<QLabel>(QStringLiteral("lblTemp%1").arg(k))->text();
      EXPECT_EQ(shown.replace(separator, "."), m.captured(k));
    }
    EXPECT_EQ(chartRows("chtGraf1"), periods[p].chartRows);
    EXPECT_EQ(chartRows("chtPrintGraf1"), periods[p].chartRows);
    EXPECT_EQ(printViewText("Label2"), " File:" + dayFile);
    EXPECT_EQ(child<QLabel>("sbStatusBar")->text(), "Graph: today's file " + QFileInfo(dayFile).fileName());
  }
  EXPECT_EQ(pages(), 0) << "no automatic print time set";
}

}  // namespace
