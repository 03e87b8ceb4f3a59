#include "platform/qtserialport.h"
#include "test_qtserialport_pty.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr qint16 PtyPort = 7;

class QtSerialPortTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(pty.isValid());
    ASSERT_TRUE(QDir().mkpath(devRoot()));
    ASSERT_TRUE(QFile::link(pty.slavePath(), dir.filePath(QStringLiteral("COM7"))));
    // An empty stand-in for /dev, so no test ever reaches a real device.
    port = std::make_unique<QtSerialPort>(PortLocator(dir.path(), devRoot()));
  }

  QString devRoot() const { return dir.filePath(QStringLiteral("dev")); }

  void configure(qint16 number = PtyPort, const QString& settings = QStringLiteral("9600,n,8,1")) {
    port->setCommPort(number);
    port->setSettings(settings);
    port->setDTREnable(false);
    port->setRTSEnable(false);
    port->setRThreshold(1);
    port->setInputLen(1);
  }

  void open() {
    configure();
    port->setPortOpen(true);
  }

  QTemporaryDir dir;
  TestPty pty;
  std::unique_ptr<QtSerialPort> port;
};

TEST_F(QtSerialPortTest, CarriesBytesBothWays) {
  ASSERT_NO_THROW(open());
  ASSERT_TRUE(port->portOpen());
  EXPECT_EQ(port->devicePath(), dir.filePath(QStringLiteral("COM7")));

  port->output("V01\r");
  port->output("V02\r");
  QByteArray sent;
  ASSERT_TRUE(waitUntil([&] { return (sent += pty.read()).size() >= 8; }));
  EXPECT_EQ(sent, QByteArray("V01\rV02\r"));

  // The receive handler as the link runs it: one character per read.
  QByteArray received;
  int notifications = 0;
  int longestRead = 0;
  port->setOnComm([&] {
    ++notifications;
    EXPECT_EQ(port->commEvent(), SerialPort::CommEventReceive);
    do {
      const QByteArray c = port->input();
      longestRead = std::max(longestRead, int(c.size()));
      received += c;
    } while (port->inBufferCount() != 0);
  });
  const QByteArray reply("V01=23.5\r\n\x01\xff", 12);
  ASSERT_TRUE(pty.write(reply));
  ASSERT_TRUE(waitUntil([&] { return received.size() >= reply.size(); }));
  EXPECT_EQ(received, reply);
  EXPECT_GE(notifications, 1);
  EXPECT_EQ(longestRead, 1);
}

TEST_F(QtSerialPortTest, InputTakesAtMostInputLenOfTheWaitingCharacters) {
  open();
  ASSERT_TRUE(pty.write("ABCDE"));
  ASSERT_TRUE(waitUntil([&] { return port->inBufferCount() == 5; }));
  EXPECT_EQ(port->input(), QByteArray("A"));
  EXPECT_EQ(port->inBufferCount(), 4);
  port->setInputLen(3);
  EXPECT_EQ(port->input(), QByteArray("BCD"));
  EXPECT_EQ(port->input(), QByteArray("E"));
  EXPECT_EQ(port->inBufferCount(), 0);
  EXPECT_EQ(port->input(), QByteArray());
}

TEST_F(QtSerialPortTest, OpensWithModemLinesAPseudoTerminalDoesNotHave) {
  struct Case {
    const char* name;
    bool dtr, rts;
  } const cases[] = {{"both_off", false, false}, {"both_on", true, true}, {"dtr_only", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    configure();
    port->setDTREnable(c.dtr);
    port->setRTSEnable(c.rts);
    EXPECT_NO_THROW(port->setPortOpen(true));
    EXPECT_TRUE(port->portOpen());
    port->output("x");
    QByteArray sent;
    EXPECT_TRUE(waitUntil([&] { return !(sent += pty.read()).isEmpty(); }));
    port->setPortOpen(false);
    EXPECT_FALSE(port->portOpen());
  }
}

TEST_F(QtSerialPortTest, LineSettingsMustBeAStandardSpeedWithEightNoneOne) {
  struct Case {
    const char* settings;
    bool accepted;
  } const cases[] = {
      {"9600,n,8,1", true},     {"110,n,8,1", true},       {"115200,n,8,1", true},
      {"921600,n,8,1", true},   {"19200,N,8,1", true},     {" 4800 ,n,8,1", true},
      {"fast,n,8,1", false},    {"9601,n,8,1", false},     {"0,n,8,1", false},
      {"-9600,n,8,1", false},   {"14400,n,8,1", false},    {"9600.0,n,8,1", false},
      {",n,8,1", false},        {"9600", false},           {"", false},
      {"9600,e,8,1", false},    {"9600,n,7,1", false},     {"9600,n,8,2", false},
      {"9600,n,8,1,x", false},  {"96000000,n,8,1", false}, {"9600,,8,1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    if (c.accepted)
      EXPECT_NO_THROW(port->setSettings(QLatin1String(c.settings)));
    else
      EXPECT_THROW(port->setSettings(QLatin1String(c.settings)), SerialPortError);
  }
  // The accepted speeds open the port.
  configure(PtyPort, QStringLiteral("115200,n,8,1"));
  EXPECT_NO_THROW(port->setPortOpen(true));
}

TEST_F(QtSerialPortTest, UnusableNumbersAndMissingDevicesThrow) {
  EXPECT_THROW(port->setCommPort(0), SerialPortError);
  EXPECT_THROW(port->setCommPort(-3), SerialPortError);

  // A link to a device that is not there.
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("unplugged")), dir.filePath(QStringLiteral("COM8"))));
  configure(8);
  EXPECT_THROW(port->setPortOpen(true), SerialPortError);
  EXPECT_FALSE(port->portOpen());

  // No link and no device in the stand-in for /dev.
  configure(9);
  EXPECT_THROW(port->setPortOpen(true), SerialPortError);
  EXPECT_FALSE(port->portOpen());
  EXPECT_THROW(port->output("V01\r"), SerialPortError);
}

TEST_F(QtSerialPortTest, OutputOnAClosedPortThrows) {
  configure();
  EXPECT_THROW(port->output("V01\r"), SerialPortError);
  port->setPortOpen(true);
  port->setPortOpen(false);
  EXPECT_THROW(port->output("V01\r"), SerialPortError);
}

TEST_F(QtSerialPortTest, TheNumberCannotChangeWhileThePortIsOpen) {
  open();
  EXPECT_THROW(port->setCommPort(3), SerialPortError);
  EXPECT_THROW(port->setPortOpen(true), SerialPortError);  // already open
  EXPECT_TRUE(port->portOpen());
}

TEST_F(QtSerialPortTest, ADeviceThatDisappearsClosesThePortInsteadOfSpinning) {
  open();
  int notifications = 0;
  port->setOnComm([&] { ++notifications; });
  pty.closeMaster();  // as a USB adapter being pulled
  ASSERT_TRUE(waitUntil([&] { return !port->portOpen(); }));
  EXPECT_THROW(port->output("V01\r"), SerialPortError);
  EXPECT_EQ(notifications, 0);

  // When the device is back under the same name, the port opens again.
  TestPty replugged;
  ASSERT_TRUE(replugged.isValid());
  ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("COM7"))));
  ASSERT_TRUE(QFile::link(replugged.slavePath(), dir.filePath(QStringLiteral("COM7"))));
  configure();
  ASSERT_NO_THROW(port->setPortOpen(true));
  port->output("V02\r");
  QByteArray sent;
  ASSERT_TRUE(waitUntil([&] { return (sent += replugged.read()).size() >= 4; }));
  EXPECT_EQ(sent, QByteArray("V02\r"));
}

}  // namespace
