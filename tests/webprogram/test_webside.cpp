// The web side's facts come from the panel link's values: whether a channel
// has a value, each output's state and the link's status, as they stood when
// the view started and as they change; the labels, the period and whether
// sampling runs as the basic settings and the cycle tell them.
#include "core/basicsettings.h"
#include "core/module1.h"
#include "core/samplingcycle.h"
#include "graph/dailylog.h"
#include "panel/panellink.h"
#include "panel/panelsetup.h"
#include "testsupport/fakes.h"
#include "app/webside.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The windows the settings load hands on to are not part of the web side.
class NoTargets : public SettingsTargets {
public:
  void setGraphLegend(const QString&) override {}
  void setPrintLegend(const QString&) override {}
  void loadPanelWindow() override {}
  void setValueLabels(const std::array<QString, 4>&) override {}
};

class WebSideFacts : public ::testing::Test {
protected:
  WebSideFacts() {
    port.setPortOpen(true);
    link.setLocale(QLocale::c());
  }

  // Starts the web view on a free loopback port.
  void start() {
    QTcpServer probe;  // a free port, given back before the view takes it
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 free = probe.serverPort();
    probe.close();
    QFile ini(dir.filePath("ProbeWeb.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("\"127.0.0.1\"," + QByteArray::number(free) + ",\"\"\r\n");
    ini.close();
    web = WebSide::startIfConfigured(location, {settings, link, setup, cycle, log, clock}, [](const QString&) {});
    ASSERT_NE(web, nullptr);
  }

  QTemporaryDir dir;
  ProgramLocation location{dir.path(), QStringLiteral("Probe")};
  Module1 state;
  FakeClock clock;
  FakeTimer mainTimer;
  FakeTimer timerCom;
  FakeSerialPort port;
  FakePortInfo portInfo;
  FakePause pause;
  PanelLink link{port, timerCom};
  PanelSetup setup{link, port, portInfo, pause, location.panelIniPath()};
  SamplingCycle cycle{state.STime, mainTimer, clock};
  DailyLog log{location, clock};
  NoTargets targets;
  BasicSettings settings{state.settingsValues(), state.IniPath, location, cycle, targets};
  std::unique_ptr<WebSide> web;
};

TEST_F(WebSideFacts, TakesTheValuesTheLinkHeldBeforeTheViewStarted) {
  port.receive("V02=0\r");  // a value of zero is still a value
  link.clickOutput(3);
  start();

  const WebFacts facts = web->facts();
  EXPECT_FALSE(facts.values[0].value);
  EXPECT_EQ(facts.values[0].readout, "--");
  EXPECT_EQ(facts.values[1].value, 0.0f);
  EXPECT_EQ(facts.values[1].readout, "0");
  EXPECT_TRUE(facts.outputs[2].on);
  EXPECT_FALSE(facts.outputs[3].on);
  EXPECT_EQ(facts.status, link.status());
  EXPECT_TRUE(facts.linkUp());
}

TEST_F(WebSideFacts, FollowsEveryReadingSwitchAndStatus) {
  start();
  struct Step {
    const char* name;
    std::function<void()> action;
    std::optional<float> v04;
    const char* readout4;
    bool out8;
    bool linkUp;
  };
  const Step steps[] = {
      {"at_start", [] {}, std::nullopt, "--", false, false},
      {"reading", [&] { port.receive("V04=-2.5\r"); }, -2.5f, "-2.5", false, true},
      {"switched_on", [&] { link.clickOutput(8); }, -2.5f, "-2.5", true, true},
      {"no_answer", [&] { link.requestValue(4); timerCom.tick(); }, -2.5f, "-2.5", true, false},
      {"unreadable_keeps_the_value", [&] { port.receive("V04=1E40\r"); }, -2.5f, "-2.5", true, true},
      {"switched_off", [&] { link.clickOutput(8); }, -2.5f, "-2.5", false, true},
      {"port_error", [&] { link.showPortError(); }, -2.5f, "-2.5", false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.action();
    const WebFacts facts = web->facts();
    EXPECT_EQ(facts.values[3].value, s.v04);
    EXPECT_EQ(facts.values[3].readout, QLatin1String(s.readout4));
    EXPECT_EQ(facts.outputs[7].on, s.out8);
    EXPECT_EQ(facts.status, link.status());
    EXPECT_EQ(facts.linkUp(), s.linkUp);
  }
}

TEST_F(WebSideFacts, FollowsTheSettingsInUseAndWhetherSamplingRuns) {
  settings.LoadSettings();  // no file: the defaults, and sampling starts
  start();
  WebFacts facts = web->facts();
  EXPECT_EQ(facts.values[0].label, "MyLabel1:");
  EXPECT_EQ(facts.sTime, BasicSettings::DefaultSTime);
  EXPECT_TRUE(facts.samplingRunning);

  cycle.stop();
  EXPECT_FALSE(web->facts().samplingRunning);

  QFile ini(state.IniPath);
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("20,\"\",\"Legend\"\r\n\"T1\",\"T2\",\"T3\",\"T4\"\r\n");
  ini.close();
  settings.LoadSettings();
  facts = web->facts();
  EXPECT_EQ(facts.values[3].label, "T4");
  EXPECT_EQ(facts.sTime, 20);
  EXPECT_TRUE(facts.samplingRunning);
}

}  // namespace
