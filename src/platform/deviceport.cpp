/*
 * Resolves a port number to a device path and passes arrivals on through the receive buffer.
 */
#include "platform/deviceport.h"

DevicePort::DevicePort(PortLocator locator, QObject* parent)
    : SerialPort(parent), m_locator(std::move(locator)) {}

void DevicePort::setCommPort(qint16 port) {
  if (portOpen()) throw SerialPortError("the port is open");
  const std::optional<QString> path = m_locator.devicePath(port);
  // Thrown before the assignment, so the earlier path stays.
  if (!path) throw SerialPortError("invalid port number");
  m_devicePath = *path;
}

void DevicePort::setPortOpen(bool open) {
  if (open)
    this->open();
  else
    close();
}

void DevicePort::received(const QByteArray& text) {
  if (!m_received.add(text)) return;
  // Set before the signal, so a directly connected handler can read it.
  m_commEvent = CommEventReceive;
  emit OnComm();
}
