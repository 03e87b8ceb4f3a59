#pragma once

#include "panel/portinfo.h"

#include <QString>

// The identity of a serial device as the operating system tells it. On
// Linux a character device is looked up in sysfs by its device number: one
// that hangs below a USB device is that adapter (vendor, product, serial
// number, interface; the USB socket in place of a missing serial number);
// anything else (a built-in port, a pseudo-terminal) is its device node.
// Other POSIX systems know only the node. On Windows the system binds each
// COM name to one device, so the name is the identity.
class SystemPortInfo : public PortInfo {
public:
  // sysRoot: where sysfs is mounted; a test points it at a tree of its own.
  explicit SystemPortInfo(QString sysRoot = QStringLiteral("/sys"));

  std::optional<DeviceIdentity> identify(const QString& devicePath) const override;

private:
  QString m_sysRoot;
};
