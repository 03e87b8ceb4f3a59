// The Win32 serial port against the panel simulator, run under Wine by
// cmake/wine-panelsim.sh: the simulator's pseudo-terminal is the Wine
// prefix's COM port KELVORAS_SIM_PORT (10 or above), and the panel is
// unplugged and plugged in again through requests in KELVORAS_SIM_CONTROL.
#include "platform/systemportinfo.h"
#include "platform/win32serialport_windows.h"
#include "testsupport/waituntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

class Win32SerialPortTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_GE(simPort, 10) << "run through cmake/wine-panelsim.sh";
    ASSERT_TRUE(QDir(control).exists()) << control.toStdString();
  }

  std::unique_ptr<Win32SerialPort> makePort(int number) {
    auto port = std::make_unique<Win32SerialPort>(PortLocator(QDir::tempPath()));
    port->setCommPort(qint16(number));
    port->setSettings(QStringLiteral("9600,n,8,1"));
    port->setRThreshold(1);
    port->setInputLen(1);
    return port;
  }

  std::unique_ptr<Win32SerialPort> openPort() {
    auto port = makePort(simPort);
    port->setPortOpen(true);
    return port;
  }

  // Asks the script to unplug or plug the panel and waits until it has.
  void ask(const char* request) {
    QFile file(QDir(control).filePath(QLatin1String(request)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(waitUntil([&] { return !file.exists(); })) << request;
  }

  // Collects what the port receives, as the link takes it, and where the
  // receive handler ran.
  void collect(Win32SerialPort& port) {
    QObject::connect(&port, &SerialPort::OnComm, &port, [this, &port] {
      handlerThreads.append(QThread::currentThread());
      EXPECT_EQ(port.commEvent(), SerialPort::CommEventReceive);
      do received += port.input();
      while (port.inBufferCount() != 0);
    });
  }

  // Sends a value request and waits for the whole answer line.
  void expectAnswer(Win32SerialPort& port, const char* probe) {
    received.clear();
    port.output(QByteArray(probe) + '\r');
    ASSERT_TRUE(waitUntil([&] { return received.endsWith("\r\n"); })) << received.constData();
    const QRegularExpression reply(QStringLiteral("^%1=-?\\d+\\.\\d\\r\\n$").arg(QLatin1String(probe)));
    EXPECT_TRUE(reply.match(QString::fromLatin1(received)).hasMatch()) << received.constData();
  }

  const int simPort = qEnvironmentVariableIntValue("KELVORAS_SIM_PORT");
  const QString control = qEnvironmentVariable("KELVORAS_SIM_CONTROL");
  QByteArray received;
  QList<QThread*> handlerThreads;
};

TEST_F(Win32SerialPortTest, AnswersArriveOnTheEventLoopOneCharacterPerRead) {
  auto port = openPort();
  ASSERT_TRUE(port->portOpen());
  EXPECT_EQ(port->devicePath(), QStringLiteral("COM%1").arg(simPort));
  collect(*port);
  expectAnswer(*port, "V01");
  expectAnswer(*port, "V02");
  ASSERT_FALSE(handlerThreads.isEmpty());
  for (QThread* thread : handlerThreads) EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST_F(Win32SerialPortTest, InputTakesAtMostInputLenOfTheWaitingCharacters) {
  auto port = openPort();
  port->setRThreshold(0);  // no handler: the characters wait
  port->output("V03\r");
  ASSERT_TRUE(waitUntil([&] { return port->inBufferCount() >= 10; }));
  EXPECT_EQ(port->input(), QByteArray("V"));
  port->setInputLen(3);
  EXPECT_EQ(port->input(), QByteArray("03="));
  port->setInputLen(0);
  EXPECT_TRUE(port->input().endsWith("\r\n"));
  EXPECT_EQ(port->inBufferCount(), 0);
}

TEST_F(Win32SerialPortTest, SettingsAreASpeedOfTheControlWithEightNoneOne) {
  auto port = makePort(simPort);
  EXPECT_THROW(port->setSettings(QStringLiteral("9601,n,8,1")), SerialPortError);
  EXPECT_THROW(port->setSettings(QStringLiteral("9600,e,8,1")), SerialPortError);
  port->setSettings(QStringLiteral("19200,n,8,1"));
  port->setPortOpen(true);
  // Changed while open, the speed is set at once.
  EXPECT_NO_THROW(port->setSettings(QStringLiteral("256000,n,8,1")));
  collect(*port);
  expectAnswer(*port, "V01");
}

TEST_F(Win32SerialPortTest, ModemLinesOnOrOffOpenThePort) {
  struct Case {
    const char* name;
    bool dtr, rts;
  } const cases[] = {{"both_off", false, false}, {"both_on", true, true}, {"dtr_only", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto port = makePort(simPort);
    port->setDTREnable(c.dtr);
    port->setRTSEnable(c.rts);
    ASSERT_NO_THROW(port->setPortOpen(true));
    collect(*port);
    expectAnswer(*port, "V04");
  }
}

TEST_F(Win32SerialPortTest, UnusableNumbersAndMissingPortsThrow) {
  Win32SerialPort port{PortLocator(QDir::tempPath())};
  EXPECT_THROW(port.setCommPort(0), SerialPortError);
  EXPECT_THROW(port.setPortOpen(true), SerialPortError);  // no number yet
  auto missing = makePort(250);
  EXPECT_THROW(missing->setPortOpen(true), SerialPortError);
  EXPECT_FALSE(missing->portOpen());
  EXPECT_THROW(missing->output("V01\r"), SerialPortError);
}

TEST_F(Win32SerialPortTest, TheNumberCannotChangeWhileThePortIsOpen) {
  auto port = openPort();
  EXPECT_THROW(port->setCommPort(qint16(simPort + 1)), SerialPortError);
  EXPECT_THROW(port->setPortOpen(true), SerialPortError);  // already open
  port->setPortOpen(false);
  EXPECT_FALSE(port->portOpen());
  EXPECT_THROW(port->output("V01\r"), SerialPortError);
  EXPECT_NO_THROW(port->setCommPort(qint16(simPort + 1)));
}

TEST_F(Win32SerialPortTest, WhatCameBeforeAnOpeningIsNotTakenForItsAnswer) {
  auto port = openPort();
  collect(*port);
  port->output("V01\r");
  // Sent, answered and read meanwhile: the answer's hand-over waits on the
  // event loop, which runs again only after the port is opened anew.
  QThread::msleep(500);
  port->setPortOpen(false);
  port->setPortOpen(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(received.isEmpty()) << received.constData();
  expectAnswer(*port, "V02");
}

TEST_F(Win32SerialPortTest, UnplugClosesThePortAndReplugOpensItAgain) {
  auto port = openPort();
  collect(*port);
  expectAnswer(*port, "V01");
  ask("unplug");
  ASSERT_TRUE(waitUntil([&] { return !port->portOpen(); }));
  EXPECT_THROW(port->output("V01\r"), SerialPortError);
  ask("plug");
  ASSERT_NO_THROW(port->setPortOpen(true));
  expectAnswer(*port, "V02");
}

TEST_F(Win32SerialPortTest, APortTheSetupApiDoesNotKnowIsItsName) {
  SystemPortInfo info;
  DeviceIdentity expected;
  expected.boundName = QStringLiteral("COM%1").arg(simPort);
  EXPECT_EQ(info.identify(QStringLiteral("com%1").arg(simPort)), expected);
}

}  // namespace
