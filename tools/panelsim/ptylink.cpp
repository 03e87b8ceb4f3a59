#include "ptylink.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyLink::PtyLink(QString linkPath) : m_linkPath(std::move(linkPath)) {}

PtyLink::~PtyLink() { unplug(); }

bool PtyLink::plug(QString* error) {
  unplug();
  termios raw{};
  cfmakeraw(&raw);
  cfsetispeed(&raw, B9600);
  cfsetospeed(&raw, B9600);
  char name[256] = {};
  if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
    *error = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    m_master = m_slave = -1;
    return false;
  }
  fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
  m_slavePath = QString::fromLocal8Bit(name);
  // Link under a temporary name and rename it into place, so a program
  // looking for the port never sees a half-made link.
  const QByteArray target = QFile::encodeName(m_slavePath);
  const QByteArray link = QFile::encodeName(m_linkPath);
  const QByteArray temporary = link + ".new." + QByteArray::number(getpid());
  ::unlink(temporary.constData());
  if (::symlink(target.constData(), temporary.constData()) != 0 ||
      ::rename(temporary.constData(), link.constData()) != 0) {
    *error = QStringLiteral("cannot link %1: %2")
                 .arg(m_linkPath, QString::fromLocal8Bit(std::strerror(errno)));
    ::unlink(temporary.constData());
    unplug();
    return false;
  }
  return true;
}

void PtyLink::unplug() {
  if (m_master < 0) return;
  ::unlink(QFile::encodeName(m_linkPath).constData());
  ::close(m_master);
  ::close(m_slave);
  m_master = m_slave = -1;
  m_slavePath.clear();
}
