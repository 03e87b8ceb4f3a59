#pragma once

#include "panel/portlocator.h"
#include "panel/serialport.h"
#include "platform/receivebuffer.h"

// What the serial port's adapters (QtSerialPort on Linux, Win32SerialPort on
// Windows) share: the device a port number names, the line settings as they
// were written, the modem lines asked for, and the characters received until
// the receive handler takes them with input(). An adapter opens, closes and
// talks to the device; it hands each arrival to received().
class DevicePort : public SerialPort {
public:
  void setCommPort(qint16 port) override;
  void setDTREnable(bool enable) override { m_dtr = enable; }
  void setRTSEnable(bool enable) override { m_rts = enable; }
  void setRThreshold(qint16 threshold) override { m_received.setThreshold(threshold); }
  void setInputLen(qint16 length) override { m_received.setInputLength(length); }
  void setPortOpen(bool open) override;
  QByteArray input() override { return m_received.take(); }
  int inBufferCount() const override { return m_received.count(); }
  int commEvent() const override { return m_commEvent; }
  QString devicePath() const override { return m_devicePath; }

protected:
  DevicePort(PortLocator locator, QObject* parent);

  virtual void open() = 0;
  virtual void close() = 0;
  // Characters that arrived: kept, and OnComm told once the threshold is
  // reached.
  void received(const QByteArray& text);

  QString m_devicePath;
  qint32 m_baudRate = 9600;
  bool m_dtr = false;
  bool m_rts = false;
  ReceiveBuffer m_received;

private:
  PortLocator m_locator;
  int m_commEvent = 0;
};
