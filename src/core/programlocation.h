#pragma once

#include <QByteArrayView>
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

  // A file name as the file system stores it, as text: its bytes read as
  // UTF-8 where they are that; a name that is not (made on a system of an
  // 8-bit character set) is read one byte a character in Latin-1, the
  // character set of the program's own files, so "Pr\xfc" + "fer" reads
  // "Prüfer" and two names that differ in their bytes differ as text.
  static QString fileNameText(QByteArrayView bytes);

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
