/*
 * Drives a serial port object against a pseudo terminal, so both ends of the line are in the
 * test's hands: what the port outputs is read from pty, and what is written to pty arrives as the
 * port's input. Port names are links in dir, such as COM7, that lead to the device. A test first
 * gives the port its number and settings, then opens it, then exchanges bytes. Because bytes
 * arrive some time after they are written, the tests poll with waitUntil before they compare.
 * Misuse and failed opens are expected to throw SerialPortError and leave the port's open state as
 * it was.
 */
#include "qtserialportfixture.h"

#include <QFile>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST_F(QtSerialPortTest, CarriesBytesBothWays) {
  ASSERT_NO_THROW(open());
  ASSERT_TRUE(port->portOpen());
  EXPECT_EQ(port->devicePath(), dir.filePath(QStringLiteral("COM7")));

  port->output("V01\r");
  port->output("V02\r");
  QByteArray sent;
  // One read may return only part of the output, so the pieces are added up until both four-byte
  // commands, 8 bytes, are there.
  ASSERT_TRUE(waitUntil([&] { return (sent += pty.read()).size() >= 8; }));
  EXPECT_EQ(sent, QByteArray("V01\rV02\r"));

  // The receive handler as the link runs it: one character per read.
  QByteArray received;
  int notifications = 0;
  int longestRead = 0;
  QObject::connect(port.get(), &SerialPort::OnComm, port.get(), [&] {
    ++notifications;
    EXPECT_EQ(port->commEvent(), SerialPort::CommEventReceive);
    // Reads before it looks at the count and goes on until the buffer is empty, since one
    // notification may stand for several characters.
    do {
      const QByteArray c = port->input();
      longestRead = std::max(longestRead, int(c.size()));
      received += c;
    } while (port->inBufferCount() != 0);
  });
  // 8 characters of text, 2 for the line end and 2 bytes outside printable text make 12; the last
  // two must come through unchanged.
  const QByteArray reply("V01=23.5\r\n\x01\xff", 12);
  ASSERT_TRUE(pty.write(reply));
  ASSERT_TRUE(waitUntil([&] { return received.size() >= reply.size(); }));
  EXPECT_EQ(received, reply);
  // How many notifications 12 bytes cause depends on how they arrive, so only the lower bound is
  // fixed.
  EXPECT_GE(notifications, 1);
  EXPECT_EQ(longestRead, 1);
}

// Every listener is notified; one that is destroyed is disconnected with it,
// and the others go on hearing.
TEST_F(QtSerialPortTest, EveryListenerIsNotifiedUntilItIsDestroyed) {
  open();
  QObject reader;
  // Held by pointer so that this listener can be destroyed in mid-test while reader lives on.
  auto counter = std::make_unique<QObject>();
  QByteArray received;
  int counted = 0;
  QObject::connect(port.get(), &SerialPort::OnComm, &reader, [&] {
    do received += port->input();
    while (port->inBufferCount() != 0);
  });
  QObject::connect(port.get(), &SerialPort::OnComm, counter.get(), [&] { ++counted; });

  ASSERT_TRUE(pty.write("V01"));
  ASSERT_TRUE(waitUntil([&] { return received.size() == 3; }));
  // Taken once the first three bytes are in; after the reset the count must stay at exactly this
  // value.
  const int countedBefore = counted;
  EXPECT_GE(countedBefore, 1);

  counter.reset();
  ASSERT_TRUE(pty.write("=1\r"));
  ASSERT_TRUE(waitUntil([&] { return received.size() == 6; }));
  EXPECT_EQ(received, QByteArray("V01=1\r"));
  EXPECT_EQ(counted, countedBefore);
}

TEST_F(QtSerialPortTest, InputTakesAtMostInputLenOfTheWaitingCharacters) {
  open();
  ASSERT_TRUE(pty.write("ABCDE"));
  // All five must be waiting before the first read, or the count of 4 after it would depend on
  // timing.
  ASSERT_TRUE(waitUntil([&] { return port->inBufferCount() == 5; }));
  EXPECT_EQ(port->input(), QByteArray("A"));
  EXPECT_EQ(port->inBufferCount(), 4);
  // With four characters left, a length of 3 gives BCD, then the short rest E, then an empty array
  // rather than an error.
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
    // New in each round, so a byte from an earlier case cannot satisfy the wait.
    QByteArray sent;
    EXPECT_TRUE(waitUntil([&] { return !(sent += pty.read()).isEmpty(); }));
    // The next round configures the port again, and the number may not change while it is open.
    port->setPortOpen(false);
    EXPECT_FALSE(port->portOpen());
  }
}

// The refusal comes from setSettings itself, before any opening. Case and blanks around the speed
// do not matter, but the speed must be a listed one (14400 passes, 14401 does not) and there must
// be exactly four fields, none empty.
TEST_F(QtSerialPortTest, LineSettingsMustBeASpeedOfTheControlWithEightNoneOne) {
  struct Case {
    const char* settings;
    bool accepted;
  } const cases[] = {
      {"9600,n,8,1", true},     {"110,n,8,1", true},       {"115200,n,8,1", true},
      {"921600,n,8,1", true},   {"19200,N,8,1", true},     {" 4800 ,n,8,1", true},
      {"14400,n,8,1", true},    {"28800,n,8,1", true},     {"56000,n,8,1", true},
      {"128000,n,8,1", true},   {"256000,n,8,1", true},    {"14401,n,8,1", false},
      {"fast,n,8,1", false},    {"9601,n,8,1", false},     {"0,n,8,1", false},
      {"-9600,n,8,1", false},   {"9600.0,n,8,1", false},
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
  // The number 8 is itself acceptable; the dangling link shows only when the port is opened.
  configure(8);
  EXPECT_THROW(port->setPortOpen(true), SerialPortError);
  EXPECT_FALSE(port->portOpen());

  // No link and no device in the stand-in for /dev.
  configure(9);
  EXPECT_THROW(port->setPortOpen(true), SerialPortError);
  EXPECT_FALSE(port->portOpen());
  EXPECT_THROW(port->output("V01\r"), SerialPortError);
}

// Two names of one device (two links, as two programs in two folders may
// have): while one port has it open, the other cannot open it, even for
// root, which a terminal's exclusive mode does not hold back.
TEST_F(QtSerialPortTest, ADeviceHeldByOnePortDoesNotOpenThroughAnotherName) {
  ASSERT_TRUE(QFile::link(pty.slavePath(), dir.filePath(QStringLiteral("COM8"))));
  // Looks in the same folder as the first port, so COM7 and COM8 lead to one terminal.
  QtSerialPort second(PortLocator(dir.path(), devRoot()));
  second.setCommPort(8);
  second.setSettings(QStringLiteral("9600,n,8,1"));

  open();
  EXPECT_THROW(second.setPortOpen(true), SerialPortError);
  EXPECT_FALSE(second.portOpen());
  port->output("V01\r");  // the holder is not disturbed
  QByteArray sent;
  ASSERT_TRUE(waitUntil([&] { return (sent += pty.read()).size() >= 4; }));
  EXPECT_EQ(sent, QByteArray("V01\r"));

  // The hold ends with the close, after which the same open that just threw succeeds.
  port->setPortOpen(false);
  EXPECT_NO_THROW(second.setPortOpen(true));
  EXPECT_TRUE(second.portOpen());
}

TEST_F(QtSerialPortTest, OutputOnAClosedPortThrows) {
  configure();
  EXPECT_THROW(port->output("V01\r"), SerialPortError);
  // Covers the second way to be closed: opened once and closed again, not just never opened.
  port->setPortOpen(true);
  port->setPortOpen(false);
  EXPECT_THROW(port->output("V01\r"), SerialPortError);
}

TEST_F(QtSerialPortTest, TheNumberCannotChangeWhileThePortIsOpen) {
  open();
  EXPECT_THROW(port->setCommPort(3), SerialPortError);
  EXPECT_THROW(port->setPortOpen(true), SerialPortError);  // already open
  // Neither refused call may close the port or disturb its open state.
  EXPECT_TRUE(port->portOpen());
}

TEST_F(QtSerialPortTest, ADeviceThatDisappearsClosesThePortInsteadOfSpinning) {
  open();
  int notifications = 0;
  QObject::connect(port.get(), &SerialPort::OnComm, port.get(), [&] { ++notifications; });
  pty.closeMaster();  // as a USB adapter being pulled
  ASSERT_TRUE(waitUntil([&] { return !port->portOpen(); }));
  EXPECT_THROW(port->output("V01\r"), SerialPortError);
  // The loss shows as a closed port, not as a receive event, so no handler is run to read from a
  // device that is gone.
  EXPECT_EQ(notifications, 0);

  // When the device is back under the same name, the port opens again.
  TestPty replugged;
  ASSERT_TRUE(replugged.isValid());
  // QFile::link does not replace an existing name, so the old link has to go before COM7 can point
  // to the new terminal.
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
