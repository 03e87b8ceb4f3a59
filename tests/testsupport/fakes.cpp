/*
 * Plays a serial port in memory, throwing SerialPortError for refused settings or a port that is
 * not open.
 */
#include "fakes.h"

void FakeSerialPort::setCommPort(qint16 port) {
  if (port < 1) throw SerialPortError("invalid port number");
  commPort = port;
}

void FakeSerialPort::setSettings(const QString& text) {
  if (!text.endsWith(QStringLiteral(",n,8,1"))) throw SerialPortError("malformed settings");
  settings = text;
}

void FakeSerialPort::setPortOpen(bool open) {
  if (open) {
    if (failOpen) throw SerialPortError("no such device");
    m_open = true;
    ++opens;
  } else if (m_open) {
    m_open = false;
    ++closes;
  }
}

void FakeSerialPort::output(const QByteArray& text) {
  if (!m_open || failOutput) throw SerialPortError("port not open");
  m_written += text;
}

QByteArray FakeSerialPort::input() {
  // An inputLen of 0 takes everything queued; with 10 bytes queued and a length of 3, 3 are taken
  // and 7 stay.
  const qsizetype n = std::min<qsizetype>(inputLen > 0 ? inputLen : m_in.size(), m_in.size());
  QByteArray taken = m_in.left(n);
  m_in.remove(0, n);
  return taken;
}

void FakeSerialPort::receive(const QByteArray& bytes, int commEvent) {
  m_in += bytes;
  // Set before the signal, so a directly connected handler reads this event.
  m_commEvent = commEvent;
  emit OnComm();
}
