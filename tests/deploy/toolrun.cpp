/*
 * Runs a command-line tool to its end, and on top of that cmake's install step, in an environment
 * where HOME alone picks the user's folders.
 */
#include "toolrun.h"

ToolRun ToolRun::of(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  ToolRun run;
  if (!process.waitForFinished(120000)) {
    run.output = process.errorString().toLocal8Bit();
    return run;
  }
  run.output = process.readAll();
  // A crash gives no exit code of its own: -1 stays, though the output is kept.
  if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
  return run;
}

ToolRun installInto(const QString& prefix, const QString& home, const QString& component) {
  QStringList arguments{"--install", QStringLiteral(KELVORAS_BINARY_DIR), "--prefix", prefix};
  if (!component.isEmpty()) arguments << "--component" << component;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", home);
  // DESTDIR would be put before the prefix, and the XDG folders would take the place of those
  // under HOME.
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "DESTDIR"}) environment.remove(name);
  return ToolRun::of(QStringLiteral(KELVORAS_CMAKE_COMMAND), arguments, environment);
}
