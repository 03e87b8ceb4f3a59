#include "platform/win32serialport_windows.h"

#include "platform/linesettings.h"

#include <windows.h>

namespace {

// Reads wait this long for a first character before they end empty: the
// longest a queued command waits to be sent, and how soon a device that went
// away shows in its error state.
constexpr DWORD ReadWaitMs = 40;

std::string win32ErrorText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const QString message = length ? QString::fromWCharArray(text, int(length)).trimmed()
                                 : QStringLiteral("system error %1").arg(code);
  LocalFree(text);
  return message.toStdString();
}

[[noreturn]] void throwLastError() { throw SerialPortError(win32ErrorText(GetLastError())); }

}  // namespace

Win32SerialPort::Win32SerialPort(PortLocator locator, QObject* parent)
    : DevicePort(std::move(locator), parent) {}

Win32SerialPort::~Win32SerialPort() { close(); }

void Win32SerialPort::setSettings(const QString& settings) {
  m_baudRate = LineSettings::lineSpeed(settings);
  if (portOpen()) applyLineSettings();
}

bool Win32SerialPort::portOpen() const { return m_handle != nullptr; }

void Win32SerialPort::open() {
  if (portOpen()) throw SerialPortError("the port is already open");
  if (m_devicePath.isEmpty()) throw SerialPortError("no port number set");
  // No sharing: the system refuses a port that another program has open.
  const std::wstring name = (QStringLiteral("\\\\.\\") + m_devicePath).toStdWString();
  HANDLE handle =
      CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
      throw SerialPortError("the device is held by another program");
    throw SerialPortError(win32ErrorText(error));
  }
  m_handle = handle;
  try {
    applyLineSettings();
    // What the device held from before this opening is not an answer to it.
    if (!PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR)) throwLastError();
  } catch (const SerialPortError&) {
    CloseHandle(handle);
    m_handle = nullptr;
    throw;
  }
  m_received.clear();
  ++m_opening;
  m_io = std::thread(&Win32SerialPort::serveUntilStopped, this, handle, m_opening);
}

void Win32SerialPort::applyLineSettings() {
  DCB line{};
  line.DCBlength = sizeof line;
  if (!GetCommState(m_handle, &line)) throwLastError();
  line.BaudRate = DWORD(m_baudRate);
  line.ByteSize = 8;
  line.Parity = NOPARITY;
  line.StopBits = ONESTOPBIT;
  line.fBinary = TRUE;
  line.fParity = FALSE;
  line.fOutxCtsFlow = FALSE;
  line.fOutxDsrFlow = FALSE;
  line.fDsrSensitivity = FALSE;
  line.fOutX = FALSE;
  line.fInX = FALSE;
  line.fErrorChar = FALSE;
  line.fNull = FALSE;
  // An error on the line must not stop the reads until it is cleared.
  line.fAbortOnError = FALSE;
  line.fDtrControl = m_dtr ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
  line.fRtsControl = m_rts ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
  if (!SetCommState(m_handle, &line)) throwLastError();
  // A read ends as soon as a character is there, or empty after ReadWaitMs;
  // a write may take a second beyond its characters' time on the line (ten
  // bits each).
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
  timeouts.ReadTotalTimeoutConstant = ReadWaitMs;
  timeouts.WriteTotalTimeoutMultiplier = DWORD(10000 / m_baudRate + 1);
  timeouts.WriteTotalTimeoutConstant = 1000;
  if (!SetCommTimeouts(m_handle, &timeouts)) throwLastError();
}

void Win32SerialPort::close() {
  if (!portOpen()) return;
  m_stopping = true;
  m_io.join();
  m_stopping = false;
  PurgeComm(m_handle, PURGE_RXABORT | PURGE_TXABORT | PURGE_RXCLEAR | PURGE_TXCLEAR);
  CloseHandle(m_handle);
  m_handle = nullptr;
  const std::lock_guard lock(m_outputLock);
  m_output.clear();
}

void Win32SerialPort::output(const QByteArray& text) {
  if (!portOpen()) throw SerialPortError("the port is closed");
  const std::lock_guard lock(m_outputLock);
  m_output += text;
}

// On the port's thread: touches nothing of the port but the queue of what
// to send, and hands what it finds to the event loop.
void Win32SerialPort::serveUntilStopped(void* handle, quint64 opening) {
  const auto reportLost = [this, opening] {
    QMetaObject::invokeMethod(this, [this, opening] { lost(opening); }, Qt::QueuedConnection);
  };
  char buffer[512];
  while (!m_stopping) {
    QByteArray text;
    {
      const std::lock_guard lock(m_outputLock);
      text.swap(m_output);
    }
    DWORD count = 0;
    if (!text.isEmpty() && (!WriteFile(handle, text.constData(), DWORD(text.size()), &count, nullptr) ||
                            count != DWORD(text.size()))) {
      reportLost();
      return;
    }
    if (!ReadFile(handle, buffer, sizeof buffer, &count, nullptr)) {
      reportLost();
      return;
    }
    if (count > 0) {
      const QByteArray arrived(buffer, qsizetype(count));
      QMetaObject::invokeMethod(this, [this, opening, arrived] { receivedFor(opening, arrived); },
                                Qt::QueuedConnection);
      continue;
    }
    // An empty read: a device that went away (a hung-up line, an unplugged
    // adapter) shows in its error state.
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(handle, &errors, &status)) {
      reportLost();
      return;
    }
  }
}

void Win32SerialPort::receivedFor(quint64 opening, const QByteArray& text) {
  if (opening != m_opening || !portOpen()) return;
  received(text);
}

void Win32SerialPort::lost(quint64 opening) {
  if (opening != m_opening) return;
  close();
}
