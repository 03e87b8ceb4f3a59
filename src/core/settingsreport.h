#pragma once

#include <QString>

// Tells the journal (Qt's messages) how a settings file was read at a load:
// whole, or not, and then why its defaults were taken. A missing file is the
// first start's ordinary case; a file that is there and cannot be read whole
// is worth a warning.
class SettingsReport {
public:
  // opened: the file could be opened; whole: every item was read from it.
  static void read(const QString& path, bool opened, bool whole);
};
