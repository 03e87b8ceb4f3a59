#pragma once

#include "platform/deviceport.h"

#include <QSerialPort>

// The panel's serial port on QSerialPort. Settings (see LineSettings) are
// taken as they are written and applied when the port opens, where a speed
// that the device's driver cannot set fails the opening; received characters
// are kept here until the receive handler takes them with input(). An open port
// holds an exclusive lock on its device (see lockDeviceExclusively): a
// device that another program holds does not open.
class QtSerialPort : public DevicePort {
  Q_OBJECT
public:
  // Port numbers name devices beside the program (see PortLocator).
  explicit QtSerialPort(const QString& programFolder, QObject* parent = nullptr);
  explicit QtSerialPort(PortLocator locator, QObject* parent = nullptr);
  ~QtSerialPort() override;

  void setSettings(const QString& settings) override;
  bool portOpen() const override;
  void output(const QByteArray& text) override;

private:
  void open() override;
  void close() override;
  void onReadyRead();
  void onError(QSerialPort::SerialPortError error);

  QSerialPort m_port;
  bool m_lost = false;  // the device failed while open; the close is on its way
};
