#pragma once

#include "platform/deviceport.h"

#include <atomic>
#include <mutex>
#include <thread>

// The panel's serial port on Win32's communications calls. Port N is opened
// as \\.\COMN (the only form that reaches COM10 and above), exclusively: a
// port that another program holds does not open. Settings (see
// LineSettings) are taken as they are written and applied when the port
// opens; a speed that the driver cannot set fails the opening.
//
// A thread of the port's own does its reading and writing: it sends what
// output() queued, then waits a little for characters and hands them to the
// event loop, where they are kept until the receive handler takes them with
// input(). (Overlapped reads would spare it the wait, but Wine ends them
// only when the buffer is full.) A device that fails (a read, a write or its
// error state) is closed there, as the Qt adapter does on Linux: the port
// then counts as closed, requests fail as on a closed port, and opening it
// again is the way back. The modem status is never asked for: not every
// driver has one.
class Win32SerialPort : public DevicePort {
  Q_OBJECT
public:
  explicit Win32SerialPort(PortLocator locator, QObject* parent = nullptr);
  ~Win32SerialPort() override;

  void setSettings(const QString& settings) override;
  bool portOpen() const override;
  void output(const QByteArray& text) override;

private:
  void open() override;
  void close() override;
  void applyLineSettings();  // the speed, 8N1, the modem lines and the time-outs
  void serveUntilStopped(void* handle, quint64 opening);
  void receivedFor(quint64 opening, const QByteArray& text);
  void lost(quint64 opening);

  void* m_handle = nullptr;  // the open device; null when closed
  std::thread m_io;
  std::atomic<bool> m_stopping = false;
  std::mutex m_outputLock;
  QByteArray m_output;  // queued for the thread to send
  // Counts the openings, so that characters or a failure the thread handed
  // over before a close are not taken for the next opening's.
  quint64 m_opening = 0;
};
