#pragma once

#include "panel/panelsettings.h"

#include <QString>

// The panel settings file (<program>Panel1.ini): two record lines,
// Com, Baud, ID, Naziv, then Out1Label..Out8Label, every item a text.
// The one reader and the one writer of that file.
class PanelSettingsFile {
public:
  // The twelve texts, or all twelve defaults when the file is missing, short
  // or unreadable. Reading never creates the file.
  static PanelSettings read(const QString& path);

  // Writes the file anew. The lines go to a new file beside it that then
  // replaces the old one, so a failed write leaves the previous settings
  // intact. False when the file could not be written.
  static bool write(const QString& path, const PanelSettings& settings);
};
