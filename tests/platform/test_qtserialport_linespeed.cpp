// The line speeds of the serial control that are not standard terminal
// speeds, set on a real pseudo-terminal. The speed the driver holds is read
// back through the terminal interface that takes any speed (termios2).
#include "qtserialportfixture.h"

#include <asm/termbits.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

namespace {

// The output speed the device's driver holds; 0 when it cannot be read.
unsigned driverSpeed(const QString& device) {
  const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return 0;
  termios2 settings{};
  const bool read = ::ioctl(fd, TCGETS2, &settings) == 0;
  ::close(fd);
  return read ? settings.c_ospeed : 0;
}

TEST_F(QtSerialPortTest, TheControlsOwnSpeedsOpenWhereTheDriverSetsThem) {
  for (const qint32 speed : {14400, 28800, 56000, 128000, 256000}) {
    SCOPED_TRACE(speed);
    configure(PtyPort, QStringLiteral("%1,n,8,1").arg(speed));
    ASSERT_NO_THROW(port->setPortOpen(true));
    EXPECT_EQ(driverSpeed(pty.slavePath()), unsigned(speed));
    port->output("x");
    QByteArray sent;
    EXPECT_TRUE(waitUntil([&] { return !(sent += pty.read()).isEmpty(); }));
    port->setPortOpen(false);
  }
}

}  // namespace
