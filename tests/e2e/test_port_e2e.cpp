// Two real programs and the port each one holds. Each program runs in a
// folder of its own against a simulated panel on a pseudo-terminal,
// sampling every 10 s, so a period's requests go out 0, 2, 4 and 6 s after
// its V01 and the next period's V01 18 s after it.
#include "panel/panelsettingsfile.h"
#include "probeschedule.h"
#include "programrun.h"
#include "testsupport/settingsfiles.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The run's program addresses its panel as id.
void address(ProgramRun& run, const char* id) {
  PanelSettings settings;
  settings.ID = QLatin1String(id);
  ASSERT_TRUE(PanelSettingsFile::write(run.path("ProbePanel1.ini"), settings));
}

// Program A's panel vanishes (its simulator killed, so the link to its
// device node stays behind), and panel B, which answers 0 on every probe,
// takes that very device node. A finds another device behind its link:
// through its next period it sends B nothing and logs nothing. Then program
// B takes up panel B and logs its zeros, and A still logs nothing. Both
// programs and both panels use the address Q, so panel B would answer
// program A, and what A sends stands out from any other program's requests.
TEST(TwoPrograms, AProgramWhosePanelVanishedNeverLogsThePanelThatTookItsDevice) {
  ProgramRun a;
  a.writeFile("Probe.ini", basicSettingsFile(10));
  address(a, "Q");
  ASSERT_TRUE(a.startPanel({"--id", "Q"}));
  ASSERT_TRUE(a.startProgram());
  ASSERT_TRUE(a.waitUntil(
      [&] { return a.readFile(dayFile()).count("\r\n") == 1 && a.wire("TX").size() == 4; }, 20000));
  const QByteArray logged = a.readFile(dayFile());
  const QDateTime firstV01 = a.wire("RX").first().at;
  const QString device = a.panelDevice();

  a.signalPanel(SIGKILL);
  ASSERT_TRUE(a.stopPanel());
  ASSERT_TRUE(QFileInfo(a.path("COM1")).isSymLink());
  ProgramRun b;
  b.writeFile("Probe.ini", basicSettingsFile(10));
  address(b, "Q");
  ASSERT_TRUE(b.startPanel({"--take-device", device, "--id", "Q", "--unused", "1", "--unused", "2",
                            "--unused", "3", "--unused", "4"}));
  ASSERT_EQ(b.panelDevice(), device);
  ASSERT_EQ(QFileInfo(a.path("COM1")).canonicalFilePath(), device) << "A's link leads to panel B";

  ASSERT_TRUE(ProgramRun::waitUntilTime(firstV01.addMSecs(PeriodMs + V04AfterV01Ms + 2000)));
  for (const ProgramRun::WireEvent& e : b.wire("RX"))
    EXPECT_FALSE(e.payload.startsWith("Q")) << "program A wrote " << e.payload.constData();
  EXPECT_EQ(a.readFile(dayFile()), logged);

  ASSERT_TRUE(b.startProgram());
  ASSERT_TRUE(b.waitUntil([&] { return b.readFile(dayFile()).count("\r\n") == 1; }, 20000));
  EXPECT_TRUE(b.readFile(dayFile()).endsWith(",0,0,0,0\r\n")) << b.readFile(dayFile()).constData();
  ASSERT_TRUE(ProgramRun::waitUntilTime(firstV01.addMSecs(2 * PeriodMs + V04AfterV01Ms + 2000)));
  EXPECT_EQ(a.readFile(dayFile()), logged);
  EXPECT_TRUE(a.programRunning());
  EXPECT_TRUE(b.programRunning());
}

// Program B's COM1 is a link to the device that program A has open. B
// addresses its panel as "B", so anything it sent would show on A's panel
// as BV0k; through B's first period nothing does, while A goes on polling
// and logging. A second program never shares a port.
TEST(TwoPrograms, ASecondProgramOnTheSameDeviceGetsNoPort) {
  ProgramRun a;
  a.writeFile("Probe.ini", basicSettingsFile(10));
  ASSERT_TRUE(a.startPanel());
  ASSERT_TRUE(a.startProgram());
  const QString device = a.panelDevice();
  ASSERT_TRUE(a.waitUntil([&] { return a.programOpenFiles().contains(device); }, 10000));

  ProgramRun b;
  b.writeFile("Probe.ini", basicSettingsFile(10));
  address(b, "B");
  ASSERT_TRUE(QFile::link(device, b.path("COM1")));
  ASSERT_TRUE(b.startProgram());
  ASSERT_TRUE(ProgramRun::waitUntilTime(b.programStarted().addMSecs(5000 + V04AfterV01Ms + 2000)));
  // A's first line comes at its own V04, whenever a loaded machine lets it.
  EXPECT_TRUE(a.waitUntil([&] { return a.readFile(dayFile()).count("\r\n") >= 1; }, ProgramRun::LoadedTimeoutMs));

  int fromA = 0;
  for (const ProgramRun::WireEvent& e : a.wire("RX")) {
    EXPECT_FALSE(e.payload.startsWith("B")) << "program B wrote " << e.payload.constData();
    fromA += e.payload.startsWith("V0");
  }
  EXPECT_GE(fromA, 4) << "program A polls on";
  EXPECT_FALSE(b.programOpenFiles().contains(device));
  EXPECT_FALSE(QFile::exists(b.path(dayFile())));
  EXPECT_TRUE(b.programRunning());
}

}  // namespace
