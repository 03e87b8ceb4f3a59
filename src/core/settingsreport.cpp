/*
 * Turns the outcome of a settings load into one journal line, as information or as a warning. The
 * disk is asked whether the file exists only after opening failed; noquote() keeps quotation marks
 * off the message.
 */
#include "core/settingsreport.h"

#include <QDebug>
#include <QFileInfo>

void SettingsReport::read(const QString& path, bool opened, bool whole) {
  if (opened && whole)
    qInfo().noquote() << QStringLiteral("Settings read from %1").arg(path);
  else if (opened)
    qWarning().noquote() << QStringLiteral("Settings: %1 cannot be read whole (it ends early, or holds what "
                                           "is no record line); defaults taken")
                                .arg(path);
  else if (QFileInfo::exists(path))
    qWarning().noquote() << QStringLiteral("Settings: %1 cannot be opened; defaults taken").arg(path);
  else
    qInfo().noquote() << QStringLiteral("Settings: no %1; defaults taken").arg(path);
}
