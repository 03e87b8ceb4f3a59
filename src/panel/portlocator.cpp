#include "panel/portlocator.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool existsOrIsLink(const QString& path) {
  const QFileInfo info(path);
  // A dangling COM<N> link still names the operator's choice: opening it
  // then fails as a missing device instead of silently taking another port.
  return info.exists() || info.isSymLink();
}

}  // namespace

PortLocator::PortLocator(QString programFolder, QString devRoot, ExistsCheck exists)
    : m_programFolder(std::move(programFolder)),
      m_devRoot(std::move(devRoot)),
      m_exists(exists ? std::move(exists) : ExistsCheck(existsOrIsLink)) {}

std::optional<QString> PortLocator::devicePath(int port) const {
  if (port < 1) return std::nullopt;
#ifdef Q_OS_WIN
  return QStringLiteral("COM%1").arg(port);
#else
  const QString link = QDir(m_programFolder).filePath(QStringLiteral("COM%1").arg(port));
  if (m_exists(link)) return link;
  const QDir dev(m_devRoot);
  for (const char* family : {"ttyUSB", "ttyACM"}) {
    const QString device = dev.filePath(QLatin1String(family) + QString::number(port - 1));
    if (m_exists(device)) return device;
  }
  return dev.filePath(QStringLiteral("ttyS%1").arg(port - 1));
#endif
}
