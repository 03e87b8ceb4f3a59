#include "core/eventpause.h"
#include "panel/panellink.h"
#include "panel/panelsettingsfile.h"
#include "panel/panelsetup.h"
#include "platform/qtserialport.h"
#include "platform/systemportinfo.h"
#include "qtserialportpty.h"
#include "testsupport/fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

const QString Simulator = QStringLiteral(KELVORAS_BINARY_DIR "/panelsim");
constexpr int SimPort = 11;

// The simulated panel, run as its own process on a pseudo-terminal linked
// as COM11 in a temporary folder.
class SimulatorTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFileInfo(Simulator).isExecutable()) << "build the panelsim target first";
    ASSERT_TRUE(QDir().mkpath(devRoot()));
  }

  void TearDown() override {
    if (sim.state() != QProcess::NotRunning) {
      sim.terminate();
      sim.waitForFinished(5000);
    }
  }

  QString devRoot() const { return dir.filePath(QStringLiteral("dev")); }
  QString linkPath() const { return dir.filePath(QStringLiteral("COM%1").arg(SimPort)); }
  bool linked() const { return QFileInfo(linkPath()).isSymLink() && QFileInfo::exists(linkPath()); }

  void start(const QStringList& faults = {}) {
    sim.start(Simulator, QStringList{QStringLiteral("--folder"), dir.path(), QStringLiteral("--port"),
                                     QString::number(SimPort)} + faults);
    ASSERT_TRUE(sim.waitForStarted(10000));
    ASSERT_TRUE(waitUntil([&] { return linked(); })) << sim.readAllStandardError().constData();
  }

  std::unique_ptr<QtSerialPort> openPort() {
    auto port = std::make_unique<QtSerialPort>(PortLocator(dir.path(), devRoot()));
    port->setCommPort(SimPort);
    port->setSettings(QStringLiteral("9600,n,8,1"));
    port->setDTREnable(false);
    port->setRTSEnable(false);
    port->setRThreshold(1);
    port->setInputLen(1);
    port->setPortOpen(true);
    return port;
  }

  void signal(int number) { ::kill(pid_t(sim.processId()), number); }

  // The simulator's report so far: the lines "<time> <kind> <bytes>" of the
  // given kind (RX, TX, DROPPED), their bytes as they went, control bytes
  // undone from \xNN.
  QList<QByteArray> reported(const QByteArray& kind) {
    m_report += sim.readAllStandardOutput();
    QList<QByteArray> found;
    for (const QByteArray& line : m_report.split('\n')) {
      const QList<QByteArray> parts = line.split(' ');
      if (parts.size() == 3 && parts[1] == kind) found.append(unprintable(parts[2]));
    }
    return found;
  }
  QByteArray reportedSent() { return reported("TX").join(); }

  static QByteArray unprintable(const QByteArray& text) {
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text.mid(i, 2) == "\\x" && i + 3 < text.size()) {
        bytes += char(text.mid(i + 2, 2).toInt(nullptr, 16));
        i += 3;
      } else {
        bytes += text[i];
      }
    }
    return bytes;
  }

  QTemporaryDir dir;
  QProcess sim;

private:
  QByteArray m_report;
};

// Collects what the port receives.
void collectInto(QtSerialPort& port, QByteArray& received) {
  QObject::connect(&port, &SerialPort::OnComm, &port, [&port, &received] {
    do received += port.input();
    while (port.inBufferCount() != 0);
  });
}

TEST_F(SimulatorTest, AnswersAValueRequestAndLogsTheCommand) {
  start();
  auto port = openPort();
  QByteArray received;
  collectInto(*port, received);
  port->output("V01\r");
  ASSERT_TRUE(waitUntil([&] { return received.contains('\r'); }));
  static const QRegularExpression reply(QStringLiteral("^V01=-?\\d+\\.\\d\\r\\n$"));
  EXPECT_TRUE(reply.match(QString::fromLatin1(received)).hasMatch()) << received.constData();

  QByteArray log;
  ASSERT_TRUE(waitUntil([&] { return (log += sim.readAllStandardOutput()).contains(" RX V01\\x0d\n"); }));
  static const QRegularExpression stamped(
      QStringLiteral("(^|\\n)\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} RX V01\\\\x0d\\n"));
  EXPECT_TRUE(stamped.match(QString::fromLatin1(log)).hasMatch()) << log.constData();

  sim.terminate();
  ASSERT_TRUE(sim.waitForFinished(10000));
  EXPECT_FALSE(QFileInfo(linkPath()).isSymLink());  // the link goes with it
}

TEST_F(SimulatorTest, UnplugClosesThePortAndReplugBringsTheLinkBack) {
  start();
  auto port = openPort();
  signal(SIGUSR1);
  ASSERT_TRUE(waitUntil([&] { return !port->portOpen(); }));
  EXPECT_THROW(port->output("V01\r"), SerialPortError);
  ASSERT_TRUE(waitUntil([&] { return !QFileInfo(linkPath()).isSymLink(); }));

  signal(SIGUSR2);
  ASSERT_TRUE(waitUntil([&] { return linked(); }));
  port = openPort();
  QByteArray received;
  collectInto(*port, received);
  port->output("V02\r");
  ASSERT_TRUE(waitUntil([&] { return received.contains('\r'); }));
  EXPECT_TRUE(received.startsWith("V02=")) << received.constData();
}

// The panel's setup on the real port and the system's port information. A
// panel unplugged and plugged back is the same device, and is taken up
// again. A panel that vanished, leaving the link to its device node, whose
// node another panel then took, is another device: it is not opened, and
// that panel hears nothing.
TEST_F(SimulatorTest, ALostPortComesBackOnlyWithItsOwnPanel) {
  start();
  FakePause pause;
  FakeTimer timerCom;
  QtSerialPort port(PortLocator(dir.path(), devRoot()));
  PanelLink link(port, timerCom);
  SystemPortInfo portInfo;
  const QString ini = dir.filePath(QStringLiteral("ProbePanel1.ini"));
  PanelSetup setup(link, port, portInfo, pause, ini);
  PanelSettings settings;
  settings.Com = QString::number(SimPort);
  ASSERT_TRUE(PanelSettingsFile::write(ini, settings));
  setup.load();
  ASSERT_TRUE(port.portOpen()) << statusCaption(link.status()).toStdString();
  const QString device = QFileInfo(linkPath()).symLinkTarget();
  QSignalSpy values(&link, &PanelLink::readingReceived);

  signal(SIGUSR1);
  ASSERT_TRUE(waitUntil([&] { return !port.portOpen(); }));
  setup.reopenIfLost();
  EXPECT_FALSE(port.portOpen()) << "unplugged: the link is gone";
  signal(SIGUSR2);
  ASSERT_TRUE(waitUntil([&] { return linked(); }));
  setup.reopenIfLost();
  ASSERT_TRUE(port.portOpen());
  link.requestValue(1);
  ASSERT_TRUE(waitUntil([&] { return !values.isEmpty(); }));

  signal(SIGKILL);
  ASSERT_TRUE(sim.waitForFinished(5000));
  ASSERT_TRUE(waitUntil([&] { return !port.portOpen(); }));
  QTemporaryDir otherFolder;
  QProcess other;
  other.start(Simulator, {QStringLiteral("--folder"), otherFolder.path(), QStringLiteral("--port"),
                          QStringLiteral("1"), QStringLiteral("--take-device"), device});
  const auto stopOther = qScopeGuard([&other] {
    other.terminate();
    other.waitForFinished(5000);
  });
  ASSERT_TRUE(other.waitForStarted(10000));
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(otherFolder.filePath(QStringLiteral("COM1"))).exists(); }))
      << other.readAllStandardError().constData();
  ASSERT_EQ(QFileInfo(linkPath()).canonicalFilePath(), device) << "our link leads to the other panel";

  setup.reopenIfLost();
  EXPECT_FALSE(port.portOpen());
  link.requestValue(2);
  EXPECT_EQ(statusCaption(link.status()), QStringLiteral("COM Port Error!"));
  other.terminate();
  ASSERT_TRUE(other.waitForFinished(5000));
  EXPECT_FALSE(other.readAllStandardOutput().contains(" RX "));
}

// A line that nobody reads fills up. The panel's report then says exactly
// which bytes the line took: an answer it took only part of as that part,
// and the rest when it goes; an answer that found no room waiting as
// DROPPED. Read away at last, the line gives what was reported sent, and
// every request is either answered whole or dropped.
TEST_F(SimulatorTest, ReportsExactlyWhatTheLineTook) {
  constexpr int Requests = 12000;  // answers of ten bytes: more than the line and the panel hold
  start();
  const int fd = ::open(QFile::encodeName(linkPath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  const auto closeLine = qScopeGuard([fd] { ::close(fd); });
  QByteArray commands = QByteArray("V01\r").repeated(Requests);
  ASSERT_TRUE(waitUntil([&] {
    const ssize_t n = ::write(fd, commands.constData(), size_t(commands.size()));
    if (n > 0) commands.remove(0, n);
    return commands.isEmpty();
  }));
  ASSERT_TRUE(waitUntil([&] { return reported("RX").size() == Requests; }));
  ASSERT_TRUE(waitUntil([&] {
    const QList<QByteArray> sent = reported("TX");
    return std::any_of(sent.begin(), sent.end(), [](const QByteArray& piece) { return !piece.endsWith("\r\n"); });
  })) << "no answer went out in part";

  QByteArray received;
  ASSERT_TRUE(waitUntil(
      [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) received.append(buffer, n);
        const QByteArray sent = reportedSent();
        return received == sent && sent.count("\r\n") + reported("DROPPED").size() == Requests;
      },
      60000))
      << received.size() << " bytes arrived, " << reportedSent().size() << " reported sent, "
      << reported("DROPPED").size() << " answers dropped";
  for (const QByteArray& answer : reported("DROPPED")) {
    EXPECT_TRUE(answer.startsWith("V01=") && answer.endsWith("\r\n")) << answer.constData();
  }
}

// The whole link against the simulator: settings file, port opening, the
// request on the wire, the reply through the receive path into Temp.
struct LinkCase {
  const char* name;
  QString id;
  QStringList faults;
  bool recognised;      // the value arrives
  float exactValue;     // checked when not NaN
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class SimulatorLinkTest : public SimulatorTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SimulatorLinkTest, TheReplyReachesTempOrIsIgnoredAsItShouldBe) {
  const LinkCase& c = GetParam();
  QStringList options = c.faults;
  if (!c.id.isEmpty()) options << QStringLiteral("--id") << c.id;
  start(options);

  FakePause pause;
  FakeTimer timerCom;
  QtSerialPort port(PortLocator(dir.path(), devRoot()));
  PanelLink link(port, timerCom);
  link.setLocale(QLocale::c());
  SystemPortInfo portInfo;
  PanelSetup setup(link, port, portInfo, pause, dir.filePath(QStringLiteral("ProbePanel1.ini")));
  PanelSettings settings;
  settings.Com = QString::number(SimPort);
  settings.ID = c.id;
  ASSERT_TRUE(PanelSettingsFile::write(dir.filePath(QStringLiteral("ProbePanel1.ini")), settings));
  setup.load();
  ASSERT_TRUE(port.portOpen()) << statusCaption(link.status()).toStdString();

  QSignalSpy values(&link, &PanelLink::readingReceived);
  link.requestValue(3);
  ASSERT_EQ(statusCaption(link.status()), QStringLiteral("Comm..."));
  // Every fault here still sends a line of two or more characters.
  ASSERT_TRUE(waitUntil([&] { return statusCaption(link.status()) != QStringLiteral("Comm..."); }));
  if (c.recognised) {
    ASSERT_TRUE(waitUntil([&] { return !values.isEmpty(); }));
    EXPECT_EQ(values.first().at(0).value<Reading>().probe, 3);
    if (std::isnan(c.exactValue)) {
      EXPECT_GT(link.Temp(3), 10.0f);
      EXPECT_LT(link.Temp(3), 40.0f);
    } else {
      EXPECT_EQ(link.Temp(3), c.exactValue);
    }
    EXPECT_EQ(statusCaption(link.status()), QStringLiteral("Waiting for comm..."));
  } else {
    // The one answer went out whole and was taken as a line.
    ASSERT_TRUE(waitUntil([&] { return reportedSent().endsWith("\r\n"); }));
    EXPECT_EQ(reportedSent().count("\r"), 1);
    EXPECT_TRUE(link.RxLine().isEmpty());
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(link.readout(3), QStringLiteral("--"));
  }
  EXPECT_FALSE(timerCom.isActive());
  EXPECT_EQ(statusColour(link.status()), Colours::LightGreen);
}

const float AnyPlausible = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Faults, SimulatorLinkTest,
    ::testing::Values(
        LinkCase{"plain", {}, {}, true, AnyPlausible},
        LinkCase{"address_A", QStringLiteral("A"), {}, true, AnyPlausible},
        LinkCase{"unused_probe", {}, {QStringLiteral("--unused"), QStringLiteral("3")}, true, 0.0f},
        LinkCase{"split_answer", {}, {QStringLiteral("--split"), QStringLiteral("4")}, true, AnyPlausible},
        LinkCase{"cr_only", {}, {QStringLiteral("--ending"), QStringLiteral("cr")}, true, AnyPlausible},
        LinkCase{"lf_before_cr", {}, {QStringLiteral("--ending"), QStringLiteral("lfcr")}, true, AnyPlausible},
        LinkCase{"garbage_first", {}, {QStringLiteral("--garbage")}, true, AnyPlausible},
        LinkCase{"late", {}, {QStringLiteral("--late"), QStringLiteral("200")}, true, AnyPlausible},
        LinkCase{"lower_case", {}, {QStringLiteral("--lower-case")}, false, AnyPlausible},
        LinkCase{"other_address", QStringLiteral("A"), {QStringLiteral("--other-address"), QStringLiteral("B")}, false, AnyPlausible}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(SimulatorTest, RequestsForAnotherAddressAreNotAnswered) {
  start({QStringLiteral("--id"), QStringLiteral("A")});
  auto port = openPort();
  QByteArray received;
  collectInto(*port, received);
  port->output("V01\rBV01\rAV02\r");
  // The panel has read the three commands and what it sent has arrived.
  ASSERT_TRUE(waitUntil([&] {
    return reported("RX").size() == 3 && !reportedSent().isEmpty() && received == reportedSent();
  })) << received.constData();
  EXPECT_EQ(reported("RX"), (QList<QByteArray>{"V01\r", "BV01\r", "AV02\r"}));
  EXPECT_TRUE(received.startsWith("AV02=")) << received.constData();
  EXPECT_EQ(received.count('\r'), 1);
}

TEST_F(SimulatorTest, NoAnswerModeStaysSilent) {
  start({QStringLiteral("--no-answer")});
  auto port = openPort();
  QByteArray received;
  collectInto(*port, received);
  port->output("V01\rO1H\r");
  ASSERT_TRUE(waitUntil([&] { return reported("RX").size() == 2; }));
  // Ended, the panel has reported all it ever sent.
  sim.terminate();
  ASSERT_TRUE(sim.waitForFinished(10000));
  EXPECT_TRUE(reported("TX").isEmpty());
  EXPECT_TRUE(reported("DROPPED").isEmpty());
  EXPECT_TRUE(received.isEmpty()) << received.constData();
}

TEST_F(SimulatorTest, OutputCommandsAreAcknowledgedAndUnaskedV04sArrive) {
  start({QStringLiteral("--unasked-v04"), QStringLiteral("50")});
  auto port = openPort();
  QByteArray received;
  collectInto(*port, received);
  port->output("O3H\r");
  ASSERT_TRUE(waitUntil([&] { return received.contains("OK\r\n") && received.count("V04=") >= 2; }));
}

}  // namespace
