#include "platform/systemportinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

SystemPortInfo::SystemPortInfo(QString sysRoot) : m_sysRoot(std::move(sysRoot)) {}

#ifdef Q_OS_WIN

std::optional<DeviceIdentity> SystemPortInfo::identify(const QString& devicePath) const {
  DeviceIdentity identity;
  identity.boundName = devicePath.toUpper();
  return identity;
}

#else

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

std::optional<DeviceIdentity> SystemPortInfo::identify(const QString& devicePath) const {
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
  identity.inode = quint64(node.st_ino);
  identity.madeNs = qint64(node.st_ctim.tv_sec) * 1000000000 + node.st_ctim.tv_nsec;
  return identity;
}

#endif
