#include "panel/panelsettingsfile.h"

#include "core/recordfile.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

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
  RecordFile file;
  if (!file.open(path, RecordFile::Mode::Read) ||
      !file.ReadRecordItems({&read.Com, &read.Baud, &read.ID, &read.Naziv}) ||
      !file.ReadRecordItems(outLabels))
    return PanelSettings();  // whatever was read before the failure is dropped
  return read;
}

bool PanelSettingsFile::write(const QString& path, const PanelSettings& settings) {
  // Through a symbolic link the file it points at is replaced, not the link.
  const QFileInfo info(path);
  const QString target = info.isSymLink() ? info.symLinkTarget() : path;
  const QString fresh = target + QStringLiteral(".new");

  RecordFile file;
  bool written = file.open(fresh, RecordFile::Mode::WriteAnew) &&
                 file.WriteRecordLine(firstLine(settings)) &&
                 file.WriteRecordLine(secondLine(settings));
  file.close();
  // A full disk can cut a buffered write short without any error reported
  // on the way, so the size on disk is what says the lines are all there.
  const qint64 expected =
      recordLineBytes(firstLine(settings)).size() + recordLineBytes(secondLine(settings)).size();
  written = written && QFileInfo(fresh).size() == expected;

  std::error_code error;
  if (written)
    std::filesystem::rename(std::filesystem::path(fresh.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
  if (!written || error) {
    QFile::remove(fresh);
    return false;
  }
  return true;
}
