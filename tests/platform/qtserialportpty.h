#pragma once

#include "testsupport/waituntil.h"

#include <QByteArray>
#include <QString>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// A pseudo-terminal whose master end the test holds: what the port writes
// can be read here, and what is written here arrives at the port.
class TestPty {
public:
  TestPty() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0) {
      m_slave = QString::fromLocal8Bit(ptsname(m_master));
      fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
  }
  ~TestPty() { closeMaster(); }
  TestPty(const TestPty&) = delete;
  TestPty& operator=(const TestPty&) = delete;

  bool isValid() const { return m_master >= 0 && !m_slave.isEmpty(); }
  const QString& slavePath() const { return m_slave; }

  void closeMaster() {
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
  }
  bool write(const QByteArray& bytes) {
    return ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
  }
  // What the port has sent so far, with events handled meanwhile.
  QByteArray read() {
    QByteArray all;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(m_master, buffer, sizeof buffer)) > 0) all.append(buffer, n);
    return all;
  }

private:
  int m_master = -1;
  QString m_slave;
};
