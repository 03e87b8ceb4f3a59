/*
 * Joins the executable's folder, its base name and a fixed suffix into the program's paths, anew
 * at each call, with log and print folders that withFolders can replace in a copy.
 */
#include "core/programlocation.h"

#include "durable/filenametext.h"

#include <QDir>

ProgramLocation::ProgramLocation(QString folder, QString name)
    : m_folder(std::move(folder)), m_name(std::move(name)) {}

ProgramLocation ProgramLocation::ofExecutable(QString folder, const QString& fileName) {
  // Only the last point counts: "panel.v2.exe" gives "panel.v2", and a name without a point is
  // kept whole.
  const qsizetype point = fileName.lastIndexOf(u'.');
  return ProgramLocation(std::move(folder), point < 0 ? fileName : fileName.left(point));
}

ProgramLocation ProgramLocation::withFolders(QString logFolder, QString printFolder) const {
  ProgramLocation placed = *this;
  placed.m_logFolder = std::move(logFolder);
  placed.m_printFolder = std::move(printFolder);
  return placed;
}

QString ProgramLocation::displayName() const {
  return FileNameText::forDisplay(m_name);
}

QString ProgramLocation::iniPath() const {
  return m_folder + QDir::separator() + m_name + QStringLiteral(".ini");
}

QString ProgramLocation::panelIniPath() const {
  return m_folder + QDir::separator() + m_name + QStringLiteral("Panel1.ini");
}

QString ProgramLocation::logFolder() const {
  // An empty override counts as none, so withFolders can replace one folder and leave the other
  // formed from the name.
  if (!m_logFolder.isEmpty()) return m_logFolder;
  return m_folder + QDir::separator() + m_name + QStringLiteral("Log");
}

QString ProgramLocation::printFolder() const {
  if (!m_printFolder.isEmpty()) return m_printFolder;
  return m_folder + QDir::separator() + m_name + QStringLiteral("Print");
}
