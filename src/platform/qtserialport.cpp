#include "platform/qtserialport.h"

#include "platform/devicelock.h"
#include "platform/linesettings.h"

QtSerialPort::QtSerialPort(const QString& programFolder, QObject* parent)
    : QtSerialPort(PortLocator(programFolder), parent) {}

QtSerialPort::QtSerialPort(PortLocator locator, QObject* parent)
    : DevicePort(std::move(locator), parent) {
  connect(&m_port, &QSerialPort::readyRead, this, &QtSerialPort::onReadyRead);
  connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
}

QtSerialPort::~QtSerialPort() = default;

void QtSerialPort::setSettings(const QString& settings) {
  m_baudRate = LineSettings::lineSpeed(settings);
  if (m_port.isOpen() && !m_port.setBaudRate(m_baudRate))
    throw SerialPortError(m_port.errorString().toStdString());
}

bool QtSerialPort::portOpen() const { return m_port.isOpen() && !m_lost; }

void QtSerialPort::open() {
  if (m_lost) close();
  if (m_port.isOpen()) throw SerialPortError("the port is already open");
  if (m_devicePath.isEmpty()) throw SerialPortError("no port number set");
  m_port.setPortName(m_devicePath);
  m_port.setBaudRate(m_baudRate);
  m_port.setDataBits(QSerialPort::Data8);
  m_port.setParity(QSerialPort::NoParity);
  m_port.setStopBits(QSerialPort::OneStop);
  m_port.setFlowControl(QSerialPort::NoFlowControl);
  m_received.clear();
  m_lost = false;
  // A speed that the driver cannot set fails the opening here.
  if (!m_port.open(QIODevice::ReadWrite)) {
    const QString reason = m_port.errorString();
    m_port.clearError();
    throw SerialPortError(reason.toStdString());
  }
  if (!lockDeviceExclusively(m_port)) {
    m_port.close();
    throw SerialPortError("the device is held by another program");
  }
  // Devices without modem lines (pseudo-terminals, some adapters) refuse
  // these with "Inappropriate ioctl for device". The lines then simply stay
  // inactive, which is what the link asks for, so the port stays usable.
  m_port.setDataTerminalReady(m_dtr);
  m_port.setRequestToSend(m_rts);
  m_port.clearError();
}

void QtSerialPort::close() {
  m_port.close();
  m_lost = false;
}

void QtSerialPort::output(const QByteArray& text) {
  if (!portOpen()) throw SerialPortError("the port is closed");
  if (m_port.write(text) != text.size()) throw SerialPortError(m_port.errorString().toStdString());
}

void QtSerialPort::onReadyRead() { received(m_port.readAll()); }

void QtSerialPort::onError(QSerialPort::SerialPortError error) {
  if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
  if (!m_port.isOpen() || m_lost) return;
  // The device went away (unplugged, far end closed). QSerialPort would go
  // on reporting the error from its read notifier as fast as it can, so the
  // port is closed: requests then fail as on a closed port. The close itself
  // is queued because this runs inside QSerialPort's own notifier; until it
  // runs the port already counts as closed.
  m_lost = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (m_lost) close();
      },
      Qt::QueuedConnection);
}
