#include "ptylink.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int TakeDeviceMs = 10000;  // how long a wanted device is waited for

QString systemError(const QString& what) {
  return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

termios rawTermios() {
  termios raw{};
  cfmakeraw(&raw);
  cfsetispeed(&raw, B9600);
  cfsetospeed(&raw, B9600);
  return raw;
}

// The number of a pseudo-terminal's slave, "/dev/pts/5" -> 5; -1 for other names.
int ptyNumber(const QString& slave) {
  static const QString prefix = QStringLiteral("/dev/pts/");
  bool ok = false;
  const int number = slave.startsWith(prefix) ? slave.mid(prefix.size()).toInt(&ok) : -1;
  return ok ? number : -1;
}

}  // namespace

PtyLink::PtyLink(QString linkPath, QString wantedDevice)
    : m_linkPath(std::move(linkPath)), m_wantedDevice(std::move(wantedDevice)) {}

PtyLink::~PtyLink() { close(); }

bool PtyLink::plug(QString* error) {
  if (m_plugged) unplug();
  if (m_master >= 0) {
    // The same device back: what was left in it from before is dropped.
    ::tcflush(m_master, TCIOFLUSH);
    if (!openSlave(error)) return false;
  } else if (!(m_wantedDevice.isEmpty() ? openPty(error) : openWantedPty(error))) {
    return false;
  }
  if (!link(error)) {
    close();
    return false;
  }
  m_plugged = true;
  return true;
}

bool PtyLink::openPty(QString* error) {
  termios raw = rawTermios();
  char name[256] = {};
  if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
    *error = systemError(QStringLiteral("openpty"));
    m_master = m_slave = -1;
    return false;
  }
  ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
  m_slavePath = QString::fromLocal8Bit(name);
  return true;
}

bool PtyLink::openWantedPty(QString* error) {
  const int wanted = ptyNumber(m_wantedDevice);
  if (wanted < 0) {
    *error = QStringLiteral("%1 is not a pseudo-terminal's device").arg(m_wantedDevice);
    return false;
  }
  // New pseudo-terminals take the lowest free number: the ones below the
  // wanted number are held until it comes; one above it means the wanted
  // number is still in use, so all are given back and the round starts again.
  const QDeadlineTimer deadline(TakeDeviceMs);
  QList<std::pair<int, int>> held;
  const auto giveBack = [&held] {
    for (const auto& [master, slave] : held) {
      ::close(master);
      ::close(slave);
    }
    held.clear();
  };
  while (!deadline.hasExpired()) {
    if (!openPty(error)) break;
    const int number = ptyNumber(m_slavePath);
    if (number == wanted) {
      giveBack();
      return true;
    }
    held.append({m_master, m_slave});
    m_master = m_slave = -1;
    if (number > wanted) {
      giveBack();
      QThread::msleep(2);
    }
  }
  giveBack();
  m_slavePath.clear();
  if (error->isEmpty()) *error = QStringLiteral("%1 did not come free").arg(m_wantedDevice);
  return false;
}

bool PtyLink::openSlave(QString* error) {
  m_slave = ::open(QFile::encodeName(m_slavePath).constData(), O_RDWR | O_NOCTTY);
  if (m_slave < 0) {
    *error = systemError(QStringLiteral("open %1").arg(m_slavePath));
    return false;
  }
  const termios raw = rawTermios();
  ::tcsetattr(m_slave, TCSANOW, &raw);
  return true;
}

bool PtyLink::link(QString* error) {
  // Link under a temporary name and rename it into place, so a program
  // looking for the port never sees a half-made link.
  const QByteArray target = QFile::encodeName(m_slavePath);
  const QByteArray link = QFile::encodeName(m_linkPath);
  const QByteArray temporary = link + ".new." + QByteArray::number(::getpid());
  ::unlink(temporary.constData());
  if (::symlink(target.constData(), temporary.constData()) != 0 ||
      ::rename(temporary.constData(), link.constData()) != 0) {
    *error = systemError(QStringLiteral("cannot link %1").arg(m_linkPath));
    ::unlink(temporary.constData());
    return false;
  }
  return true;
}

void PtyLink::unplug() {
  if (!m_plugged) return;
  m_plugged = false;
  ::unlink(QFile::encodeName(m_linkPath).constData());
  if (::ioctl(m_slave, TIOCVHANGUP) != 0) {
    close();
    return;
  }
  // The held slave is hung up as well; plugging in opens it anew.
  ::close(m_slave);
  m_slave = -1;
}

void PtyLink::close() {
  if (m_plugged) ::unlink(QFile::encodeName(m_linkPath).constData());
  m_plugged = false;
  if (m_master >= 0) ::close(m_master);
  if (m_slave >= 0) ::close(m_slave);
  m_master = m_slave = -1;
  m_slavePath.clear();
}
