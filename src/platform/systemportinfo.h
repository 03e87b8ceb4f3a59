#pragma once

#include "panel/portinfo.h"

#include <QList>
#include <QString>

// The identity of a serial device as the operating system tells it. On
// Linux a character device is looked up in sysfs by its device number: one
// that hangs below a USB device is that adapter (vendor, product, serial
// number, interface; the USB socket in place of a missing serial number);
// anything else (a built-in port, a pseudo-terminal) is its device node. On
// Windows the Setup API tells the device behind a COM name: a USB adapter by
// its numbers and serial number (see windowsPortIdentity); any other port,
// bound by the system to one device, by its name.
//
// A device node is held (a path-only descriptor, which opens no device) from
// the first time it is named on, and keeps its node serial for as long as it
// exists; a node that was removed and made anew under the same name and
// number gets a new serial. Time stamps cannot tell these apart: a node's
// time of making is kept only to the system's clock tick (4 ms here).
class SystemPortInfo : public PortInfo {
public:
  // sysRoot: where sysfs is mounted; a test points it at a tree of its own.
  explicit SystemPortInfo(QString sysRoot = QStringLiteral("/sys"));
  ~SystemPortInfo() override;  // lets go of the nodes held
  SystemPortInfo(const SystemPortInfo&) = delete;
  SystemPortInfo& operator=(const SystemPortInfo&) = delete;

  std::optional<DeviceIdentity> identify(const QString& devicePath) override;

private:
  QString m_sysRoot;
#ifndef Q_OS_WIN
  struct NodeHold {
    int descriptor;
    quint64 serial;
  };
  // The serial of the node at path (file system fsDevice, inode), held from
  // now on if it was not yet; 0 when it cannot be held.
  quint64 nodeSerial(const QString& path, quint64 fsDevice, quint64 inode);

  QList<NodeHold> m_holds;
  quint64 m_lastSerial = 0;
#endif
};
