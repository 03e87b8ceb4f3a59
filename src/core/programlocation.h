#pragma once

#include <QString>

// Where the program lives: the folder of the running executable and its
// base name. Every file name of the program is formed from these two; none
// from the working folder.
class ProgramLocation {
public:
  ProgramLocation(QString folder, QString name);

  // The location of an executable in folder (a path that reaches it) with
  // the file name fileName: ProgramName is the file name without its
  // extension (the text after its last point).
  static ProgramLocation ofExecutable(QString folder, const QString& fileName);

  // The same, with its log and print folders reached elsewhere (through
  // handles held open, where Qt cannot spell the program's name).
  ProgramLocation withFolders(QString logFolder, QString printFolder) const;

  const QString& folder() const { return m_folder; }
  // As the file system stores it (see FileNameText).
  const QString& name() const { return m_name; }
  QString displayName() const;

  QString iniPath() const;        // <folder>/<name>.ini
  QString panelIniPath() const;   // <folder>/<name>Panel1.ini
  QString logFolder() const;      // <folder>/<name>Log
  QString printFolder() const;    // <folder>/<name>Print, PDF pages when no file was named

private:
  QString m_folder;
  QString m_name;
  QString m_logFolder;    // formed from the folder and the name when empty
  QString m_printFolder;  // the same
};
