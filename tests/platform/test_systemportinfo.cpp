// The identity of a serial device as the system tells it, against a
// stand-in for sysfs in a temporary folder, in which the device number of a
// real pseudo-terminal leads to the device folder a case needs.
#include "platform/systemportinfo.h"
#include "qtserialportpty.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace {

constexpr const char* UsbTty = "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0";

class SystemPortInfoTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(pty.isValid());
    ASSERT_EQ(::stat(QFile::encodeName(pty.slavePath()).constData(), &node), 0);
    ASSERT_TRUE(QDir().mkpath(sys("dev/char")));
    ASSERT_TRUE(QDir().mkpath(sys("devices")));
  }

  QString sys(const QString& path) const { return dir.filePath(QStringLiteral("sys/") + path); }

  // The device folder devices/<path>, which the pseudo-terminal's device
  // number names, as sysfs links it: relatively.
  void placeDevice(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(sys(QStringLiteral("devices/") + path)));
    const QString link = sys(QStringLiteral("dev/char/%1:%2").arg(major(node.st_rdev)).arg(minor(node.st_rdev)));
    ASSERT_EQ(::symlink(QFile::encodeName(QStringLiteral("../../devices/") + path).constData(),
                        QFile::encodeName(link).constData()),
              0);
  }

  void writeAttribute(const QString& folder, const char* name, const char* value) {
    QFile file(sys(QStringLiteral("devices/") + folder + QLatin1Char('/') + QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(value) + '\n');
  }

  // A USB adapter below the root hub usb1, which has attributes of its own.
  void placeUsbAdapter(const char* serial) {
    placeDevice(QLatin1String(UsbTty));
    const QString hub = QStringLiteral("pci0000:00/0000:00:14.0/usb1");
    writeAttribute(hub, "idVendor", "1d6b");
    writeAttribute(hub, "idProduct", "0002");
    writeAttribute(hub, "serial", "0000:00:14.0");
    writeAttribute(hub + QStringLiteral("/1-2"), "idVendor", "0403");
    writeAttribute(hub + QStringLiteral("/1-2"), "idProduct", "6001");
    if (serial) writeAttribute(hub + QStringLiteral("/1-2"), "serial", serial);
    writeAttribute(hub + QStringLiteral("/1-2/1-2:1.0"), "bInterfaceNumber", "01");
  }

  std::optional<DeviceIdentity> identify(const QString& path) { return info.identify(path); }

  QTemporaryDir dir;
  SystemPortInfo info{dir.filePath(QStringLiteral("sys"))};
  TestPty pty;
  struct stat node {};
};

TEST_F(SystemPortInfoTest, AUsbAdapterIsItsVendorProductSerialAndInterface) {
  placeUsbAdapter("A1B2C3");
  // Reached through a link, as the program reaches its port.
  const QString link = dir.filePath(QStringLiteral("COM1"));
  ASSERT_TRUE(QFile::link(pty.slavePath(), link));
  DeviceIdentity expected;
  expected.usbVendor = QStringLiteral("0403");
  expected.usbProduct = QStringLiteral("6001");
  expected.usbSerial = QStringLiteral("A1B2C3");
  expected.usbInterface = QStringLiteral("01");
  EXPECT_EQ(identify(link), expected);
  EXPECT_EQ(identify(pty.slavePath()), expected);
}

TEST_F(SystemPortInfoTest, AUsbAdapterWithoutASerialNumberIsKnownByItsSocket) {
  placeUsbAdapter(nullptr);
  const std::optional<DeviceIdentity> identity = identify(pty.slavePath());
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->usbVendor, QStringLiteral("0403"));
  EXPECT_EQ(identity->usbSerial, QString());
  EXPECT_EQ(identity->usbSocket, QStringLiteral("1-2"));
  EXPECT_EQ(identity->usbInterface, QStringLiteral("01"));
  EXPECT_EQ(identity->deviceNumber, 0u);
}

// A pseudo-terminal does not appear in sysfs; a built-in port appears below
// no USB device. Both are their device node, the same node each time.
TEST_F(SystemPortInfoTest, AnyOtherDeviceIsItsNode) {
  const std::optional<DeviceIdentity> unlisted = identify(pty.slavePath());
  ASSERT_TRUE(unlisted);
  EXPECT_EQ(unlisted->deviceNumber, quint64(node.st_rdev));
  EXPECT_NE(unlisted->nodeSerial, 0u);
  EXPECT_EQ(unlisted->usbVendor, QString());
  placeDevice(QStringLiteral("platform/serial8250/tty/ttyS0"));
  EXPECT_EQ(identify(pty.slavePath()), unlisted);
}

// The identity of a pseudo-terminal holds while it is used, and its number
// taken again by a new one at once (within the same tick of the clock that
// stamps device nodes) is another device.
TEST_F(SystemPortInfoTest, APseudoTerminalMadeAnewUnderItsNumberIsAnotherDevice) {
  const QString path = pty.slavePath();
  const std::optional<DeviceIdentity> before = identify(path);
  ASSERT_TRUE(before);
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "V01\r", 4), 4);
  ::close(fd);
  QByteArray sent;
  EXPECT_TRUE(waitUntil([&] { return (sent += pty.read()).size() >= 4; }));
  EXPECT_EQ(identify(path), before);

  pty.closeMaster();
  // New pseudo-terminals take the lowest free number; the ones below the
  // old number are held until it comes.
  std::vector<std::unique_ptr<TestPty>> made;
  for (int i = 0; i < 64; ++i) {
    made.push_back(std::make_unique<TestPty>());
    if (!made.back()->isValid() || made.back()->slavePath() == path) break;
  }
  if (made.back()->slavePath() != path)
    GTEST_SKIP() << "another program took " << path.toStdString() << " meanwhile";
  const std::optional<DeviceIdentity> after = identify(path);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->deviceNumber, before->deviceNumber);
  EXPECT_NE(after, before);
}

TEST_F(SystemPortInfoTest, NoDeviceNoIdentity) {
  QFile plain(dir.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("unplugged")), dir.filePath(QStringLiteral("COM2"))));
  for (const char* name : {"missing", "plain", "COM2"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(identify(dir.filePath(QLatin1String(name))), std::nullopt);
  }
}

}  // namespace
