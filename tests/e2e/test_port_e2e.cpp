// Two real programs and the port each one holds. Each program runs in a
// folder of its own against a simulated panel on a pseudo-terminal,
// sampling every 10 s, so a period's requests go out 0, 2, 4 and 6 s after
// its V01 and the next period's V01 18 s after it.
#include "panel/panelsettingsfile.h"
#include "probeschedule.h"
#include "testsupport/programrun.h"
#include "testsupport/settingsfiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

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
  // A's journal: the loss, then the other device refused, once each,
  // however many requests looked.
  EXPECT_EQ(a.programMessageCount("warning: Port COM1 lost: "), 1);
  EXPECT_EQ(a.programMessageCount("warning: Port COM1 refused: " + QFile::encodeName(a.path("COM1")) +
                                  " is now another device, not the panel's; left alone"),
            1);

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
  // B tells once that it could not open the port, however often it tries.
  EXPECT_EQ(b.programMessageCount("warning: Port COM1 could not be opened (the device is held by another program)"), 1);
  EXPECT_EQ(b.programMessageCount("Port COM1 "), 1);
}

// Another program holding the panel's device the way the program itself
// holds its port: the device open, with an exclusive lock on it, until it
// lets go.
class DeviceHolder {
public:
  explicit DeviceHolder(const QString& device)
      : m_handle(::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (m_handle >= 0 && ::flock(m_handle, LOCK_EX | LOCK_NB) != 0) letGo();
  }
  ~DeviceHolder() { letGo(); }
  DeviceHolder(const DeviceHolder&) = delete;
  DeviceHolder& operator=(const DeviceHolder&) = delete;

  bool holds() const { return m_handle >= 0; }
  void letGo() {
    if (m_handle >= 0) ::close(m_handle);
    m_handle = -1;
  }

private:
  int m_handle;
};

// The program starts while another program holds the panel's device, with
// rows in today's file from before the start. It charts those rows at once,
// says once that the port could not be opened, and sends nothing through a
// whole period. Once the other program lets go, the next request opens the
// port: the panel is polled and its line logged with no action of anyone.
TEST(HeldPort, APortHeldAtTheStartIsTakenByItselfOnceTheOtherProgramLetsGo) {
  ProgramRun run;
  run.writeFile("Probe.ini", basicSettingsFile(10));
  ASSERT_TRUE(QDir().mkpath(run.logFolder()));
  const QByteArray before = "\"Time\",\"V01\",\"V02\",\"V03\",\"V04\"\r\n"
                            "\"00:01\",20.5,21,22,23\r\n\"00:02\",20.6,21,22,23\r\n\"00:03\",20.7,21,22,23\r\n";
  run.writeFile(dayFile(), before);
  ASSERT_TRUE(run.startPanel());
  DeviceHolder other(run.panelDevice());
  ASSERT_TRUE(other.holds());
  ASSERT_TRUE(run.startProgram());

  // The chart is loaded right after the port's opening.
  ASSERT_TRUE(run.waitUntil([&] { return run.programMessageCount("Chart: ") == 1; }, 20000));
  EXPECT_EQ(run.programMessageCount("Port COM1 could not be opened (the device is held by another program)"), 1);
  EXPECT_EQ(run.programMessageCount("Chart: today's file " + QFile::encodeName(run.path(dayFile())) +
                                    ", 3 rows on disk at the start"),
            1);
  // The first period's four requests, and the next period's V01, fall due.
  ASSERT_TRUE(ProgramRun::waitUntilTime(run.programStarted().addMSecs(5000 + PeriodMs + 1000)));
  EXPECT_TRUE(run.wire("RX").isEmpty());
  EXPECT_EQ(run.readFile(dayFile()), before);
  EXPECT_EQ(run.programMessageCount("could not be opened"), 1) << "a failure again is no change";

  other.letGo();
  // The report of the request may reach us after the line it led to.
  ASSERT_TRUE(run.waitUntil([&] {
    const QList<ProgramRun::WireEvent> rx = run.wire("RX");
    return run.readFile(dayFile()).count("\r\n") == 5 && !rx.isEmpty() && rx.last().payload == "V04\\x0d";
  }));
  EXPECT_TRUE(run.readFile(dayFile()).startsWith(before));
  EXPECT_EQ(run.programMessageCount("Port COM1 opened on "), 1);
  EXPECT_TRUE(run.programOpenFiles().contains(run.panelDevice()));
  EXPECT_TRUE(run.programRunning());
}

// A second copy started in the same folder under the same name says that
// another copy runs there; the first one says nothing of it.
TEST(SecondCopy, IsToldThatAnotherCopyRunsInTheFolder) {
  ProgramRun run;
  run.writeFile("Probe.ini", basicSettingsFile(10));
  ASSERT_TRUE(run.startPanel());
  ASSERT_TRUE(run.startProgram());
  ASSERT_TRUE(run.waitUntil([&] { return run.programMessageCount("Web view off") == 1; }));

  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  second.setProcessEnvironment(env);
  second.setWorkingDirectory(run.folder());
  second.start(run.path("Probe"), {});
  ASSERT_TRUE(second.waitForStarted(ProgramRun::LoadedTimeoutMs));
  QByteArray told;
  EXPECT_TRUE(run.waitUntil([&] {
    told += second.readAllStandardError();
    return told.contains("warning: Another copy of this program runs in this folder\n");
  })) << told.constData();
  second.terminate();
  EXPECT_TRUE(second.waitForFinished(ProgramRun::LoadedTimeoutMs));
  EXPECT_EQ(run.programMessageCount("Another copy"), 0);
}

}  // namespace
