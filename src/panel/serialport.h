#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

// Raised by any member of a serial port that fails; each caller catches it
// and shows its own status text.
class SerialPortError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The serial port as the panel link uses it: configure, open, send a command,
// and take received characters one notification at a time. Text passes as
// single-byte characters.
class SerialPort {
public:
  static constexpr int CommEventReceive = 2;  // characters received

  virtual ~SerialPort() = default;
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

  // Raised on the UI thread, one notification at a time.
  void setOnComm(std::function<void()> handler) { m_onComm = std::move(handler); }

protected:
  void raiseOnComm() const {
    if (m_onComm) m_onComm();
  }

private:
  std::function<void()> m_onComm;
};
