#include "panel/panelsettingsfile.h"

#include "core/recordfilereader.h"
#include "core/recordfilewriter.h"
#include "core/settingsreport.h"


namespace {

QList<RecordItem> firstLine(const PanelSettings& s) { return {s.Com, s.Baud, s.ID, s.Naziv}; }

QList<RecordItem> secondLine(const PanelSettings& s) {
  QList<RecordItem> items;
  for (const QString& label : s.OutLabel) items.append(label);
  return items;
}

}  // namespace

PanelSettings PanelSettingsFile::read(const QString& path) {
  PanelSettings read;
  QList<RecordTarget> outLabels;
  for (QString& label : read.OutLabel) outLabels.append(&label);
  RecordFileReader file;
  const bool opened = file.open(path);
  const bool whole = opened && file.ReadRecordItems({&read.Com, &read.Baud, &read.ID, &read.Naziv}) &&
                     file.ReadRecordItems(outLabels);
  SettingsReport::read(path, opened, whole);
  if (!whole) return PanelSettings();  // whatever was read before the failure is dropped
  return read;
}

bool PanelSettingsFile::write(const QString& path, const PanelSettings& settings) {
  // Written anew through a temporary file that replaces the old one only
  // when every line is on disk, so a full disk leaves the old file whole.
  RecordFileWriter file;
  const bool written = file.open(path) &&
                       file.WriteRecordLine(firstLine(settings)) &&
                       file.WriteRecordLine(secondLine(settings));
  return file.close() && written;
}
