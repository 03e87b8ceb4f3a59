#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A command-line tool run to its end: its exit code and everything it
// printed, standard output and error together.
struct ToolRun {
  int exitCode = -1;  // -1: it could not be started, or did not end in time
  QByteArray output;

  static ToolRun of(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
};

// cmake --install of the build tree into the folder, the default components
// or only the one named; HOME as given, for the components that install
// into the user's own folders.
ToolRun installInto(const QString& prefix, const QString& home, const QString& component = {});
