#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <stdexcept>

// Raised by any member of a serial port that fails; each caller catches it
// and shows its own status text.
class SerialPortError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The serial port as the panel link uses it: configure, open, send a command,
// and take received characters one notification at a time. Text passes as
// single-byte characters. Listeners connect to OnComm() with themselves as
// the context, so one that is destroyed is no longer notified.
class SerialPort : public QObject {
  Q_OBJECT
public:
  static constexpr int CommEventReceive = 2;  // characters received

  explicit SerialPort(QObject* parent = nullptr) : QObject(parent) {}
  virtual void setCommPort(qint16 port) = 0;              // an unusable number throws
  virtual void setSettings(const QString& settings) = 0;  // "9600,n,8,1"; malformed throws
  virtual void setDTREnable(bool enable) = 0;
  virtual void setRTSEnable(bool enable) = 0;
  virtual void setRThreshold(qint16 threshold) = 0;
  virtual void setInputLen(qint16 length) = 0;
  // Opening a missing port, or one that another program holds, throws.
  virtual void setPortOpen(bool open) = 0;
  virtual bool portOpen() const = 0;
  virtual void output(const QByteArray& text) = 0;  // queued in order; throws when closed
  virtual QByteArray input() = 0;                   // up to InputLen waiting characters
  virtual int inBufferCount() const = 0;
  virtual int commEvent() const = 0;
  // The device that the port number names (set by setCommPort); empty
  // before that.
  virtual QString devicePath() const = 0;

signals:
  // Raised on the UI thread, one notification at a time; commEvent() tells
  // its reason.
  void OnComm();
};
