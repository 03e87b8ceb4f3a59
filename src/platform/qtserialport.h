#pragma once

#include "panel/portlocator.h"
#include "panel/serialport.h"
#include "platform/receivebuffer.h"

#include <QSerialPort>

// The panel's serial port on QSerialPort. Settings (see LineSettings) are
// taken as they are written and applied when the port opens, where a speed
// that the device's driver cannot set fails the opening; received characters
// are kept here until the receive handler takes them with input(). An open port
// holds an exclusive lock on its device (see lockDeviceExclusively): a
// device that another program holds does not open.
class QtSerialPort : public SerialPort {
  Q_OBJECT
public:
  // Port numbers name devices beside the program (see PortLocator).
  explicit QtSerialPort(const QString& programFolder, QObject* parent = nullptr);
  explicit QtSerialPort(PortLocator locator, QObject* parent = nullptr);
  ~QtSerialPort() override;

  void setCommPort(qint16 port) override;
  void setSettings(const QString& settings) override;
  void setDTREnable(bool enable) override;
  void setRTSEnable(bool enable) override;
  void setRThreshold(qint16 threshold) override;
  void setInputLen(qint16 length) override;
  void setPortOpen(bool open) override;
  bool portOpen() const override;
  void output(const QByteArray& text) override;
  QByteArray input() override;
  int inBufferCount() const override;
  int commEvent() const override;

  QString devicePath() const override { return m_devicePath; }

private:
  void open();
  void close();
  void onReadyRead();
  void onError(QSerialPort::SerialPortError error);

  PortLocator m_locator;
  QSerialPort m_port;
  QString m_devicePath;
  qint32 m_baudRate = 9600;
  bool m_dtr = false;
  bool m_rts = false;
  int m_commEvent = 0;
  bool m_lost = false;  // the device failed while open; the close is on its way
  ReceiveBuffer m_received;
};
