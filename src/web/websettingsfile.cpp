#include "web/websettingsfile.h"

#include "core/recordfile.h"
#include "platform/durable/wholefile.h"
#include "platform/nativepath.h"

#include <QDir>

QString WebSettingsFile::path(const QString& folder, const QString& programName) {
  return folder + QDir::separator() + programName + QStringLiteral("Web.ini");
}

WebSettingsFile::Result WebSettingsFile::read(const QString& path) {
  // Looked up by the file layer, which takes a name Qt cannot spell.
  const PathEntry entry = lookUpEntry(nativePath(path));
  if (entry.kind == PathEntry::Kind::Missing) return {State::Missing, {}};
  // An empty file (touch ProbeWeb.ini) means the defaults; RecordFile treats
  // it as a file that ends before its first item.
  if (entry.kind == PathEntry::Kind::RegularFile && entry.size == 0) return {State::Read, {}};

  RecordFile file;
  QString address;
  QString port;  // a text target: 65535 does not fit a 16-bit number
  QString token;
  const bool read = file.open(path, RecordFile::Mode::Read) &&
                    file.ReadRecordItems({&address, &port, &token});
  file.close();
  if (!read) return {State::Unreadable, {}};

  WebSettings settings;
  if (!address.trimmed().isEmpty() && !settings.address.setAddress(address.trimmed()))
    return {State::Unreadable, {}};
  if (!port.trimmed().isEmpty()) {
    bool ok = false;
    const uint number = port.trimmed().toUInt(&ok);
    if (!ok || number < 1 || number > 65535) return {State::Unreadable, {}};
    settings.port = quint16(number);
  }
  settings.token = token;
  return {State::Read, settings};
}
