#include "core/programlocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

ProgramLocation::ProgramLocation(QString folder, QString name)
    : m_folder(std::move(folder)), m_name(std::move(name)) {}

ProgramLocation ProgramLocation::ofRunningExecutable() {
  const QFileInfo exe(QCoreApplication::applicationFilePath());
  return ProgramLocation(exe.absolutePath(), exe.completeBaseName());
}

QString ProgramLocation::iniPath() const {
  return m_folder + QDir::separator() + m_name + QStringLiteral(".ini");
}

QString ProgramLocation::panelIniPath() const {
  return m_folder + QDir::separator() + m_name + QStringLiteral("Panel1.ini");
}

QString ProgramLocation::logFolder() const {
  return m_folder + QDir::separator() + m_name + QStringLiteral("Log");
}

QString ProgramLocation::printFolder() const {
  return m_folder + QDir::separator() + m_name + QStringLiteral("Print");
}
