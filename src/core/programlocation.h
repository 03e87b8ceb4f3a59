#pragma once

#include <QString>

// Where the program lives: the folder of the running executable and its
// base name. Every file name of the program is formed from these two.
class ProgramLocation {
public:
  ProgramLocation(QString folder, QString name);
  static ProgramLocation ofRunningExecutable();

  const QString& folder() const { return m_folder; }
  const QString& name() const { return m_name; }

  QString iniPath() const;        // <folder>/<name>.ini
  QString panelIniPath() const;   // <folder>/<name>Panel1.ini
  QString logFolder() const;      // <folder>/<name>Log
  QString printFolder() const;    // <folder>/<name>Print, PDF pages when no file was named

private:
  QString m_folder;
  QString m_name;
};
