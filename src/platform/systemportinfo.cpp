#include "platform/systemportinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

SystemPortInfo::SystemPortInfo(QString sysRoot) : m_sysRoot(std::move(sysRoot)) {}

#ifndef Q_OS_WIN

namespace {

QString attribute(const QDir& device, const char* name) {
  QFile file(device.filePath(QLatin1String(name)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(file.readAll()).trimmed();
}

// Fills the USB fields when the sysfs device at `device` hangs below a USB
// device: the nearest interface above it and the USB device above that.
bool readUsbAncestry(QDir device, const QString& devicesRoot, DeviceIdentity& identity) {
  QString interface;
  while (device.absolutePath().startsWith(devicesRoot + QLatin1Char('/'))) {
    if (interface.isEmpty() && device.exists(QStringLiteral("bInterfaceNumber")))
      interface = attribute(device, "bInterfaceNumber");
    if (device.exists(QStringLiteral("idVendor")) && device.exists(QStringLiteral("idProduct"))) {
      identity.usbVendor = attribute(device, "idVendor");
      identity.usbProduct = attribute(device, "idProduct");
      identity.usbSerial = attribute(device, "serial");
      identity.usbInterface = interface;
      if (identity.usbSerial.isEmpty()) identity.usbSocket = device.dirName();
      return true;
    }
    if (!device.cdUp()) break;
  }
  return false;
}

}  // namespace

SystemPortInfo::~SystemPortInfo() {
  for (const NodeHold& hold : m_holds) ::close(hold.descriptor);
}

std::optional<DeviceIdentity> SystemPortInfo::identify(const QString& devicePath) {
  struct stat node {};
  if (::stat(QFile::encodeName(devicePath).constData(), &node) != 0 || !S_ISCHR(node.st_mode))
    return std::nullopt;
  DeviceIdentity identity;
  const QString sysfsLink = QDir(m_sysRoot).filePath(
      QStringLiteral("dev/char/%1:%2").arg(major(node.st_rdev)).arg(minor(node.st_rdev)));
  const QString sysfsDevice = QFileInfo(sysfsLink).canonicalFilePath();
  const QString devicesRoot = QFileInfo(QDir(m_sysRoot).filePath(QStringLiteral("devices"))).canonicalFilePath();
  if (!sysfsDevice.isEmpty() && !devicesRoot.isEmpty() &&
      readUsbAncestry(QDir(sysfsDevice), devicesRoot, identity))
    return identity;
  identity.deviceNumber = quint64(node.st_rdev);
  identity.nodeSerial = nodeSerial(devicePath, quint64(node.st_dev), quint64(node.st_ino));
  if (identity.nodeSerial == 0) return std::nullopt;
  return identity;
}

quint64 SystemPortInfo::nodeSerial(const QString& path, quint64 fsDevice, quint64 inode) {
  // A removed node has no links left; its hold is let go. A live hold on
  // the same inode is the same node.
  for (auto hold = m_holds.begin(); hold != m_holds.end();) {
    struct stat held {};
    if (::fstat(hold->descriptor, &held) != 0 || held.st_nlink == 0) {
      ::close(hold->descriptor);
      hold = m_holds.erase(hold);
      continue;
    }
    if (quint64(held.st_dev) == fsDevice && quint64(held.st_ino) == inode) return hold->serial;
    ++hold;
  }
#ifdef O_PATH
  const int descriptor = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
  if (descriptor < 0) return 0;
  struct stat held {};
  // The name may have been given to another node since it was looked at.
  if (::fstat(descriptor, &held) != 0 || quint64(held.st_dev) != fsDevice ||
      quint64(held.st_ino) != inode) {
    ::close(descriptor);
    return 0;
  }
  m_holds.append({descriptor, ++m_lastSerial});
  return m_lastSerial;
#else
  // Without path-only descriptors a node could be held only by opening the
  // device itself; such a node is not told, so it is never reopened.
  Q_UNUSED(path);
  return 0;
#endif
}

#endif
