#pragma once

#include <QString>
#include <functional>
#include <optional>

// Turns a port number into the device it names. On Windows port N is
// "COMN". Elsewhere, in this order: a file or symbolic link "COM<N>" in the
// program's folder (an operator points a number at any device, such as a
// stable /dev/serial/by-id name, and tests at a pseudo-terminal), then
// <dev>/ttyUSB<N-1>, <dev>/ttyACM<N-1>, and finally <dev>/ttyS<N-1>, which
// is named even when missing so that opening reports the missing device.
class PortLocator {
public:
  using ExistsCheck = std::function<bool(const QString& path)>;

  // exists defaults to "a file, device or symbolic link (even a dangling
  // one) is there"; devRoot to "/dev".
  explicit PortLocator(QString programFolder, QString devRoot = QStringLiteral("/dev"),
                       ExistsCheck exists = {});

  // Nothing for a number below 1.
  std::optional<QString> devicePath(int port) const;

private:
  QString m_programFolder;
  QString m_devRoot;
  ExistsCheck m_exists;
};
