#include "web/websettingsfile.h"

#include "core/recordfilereader.h"
#include "durable/nativepath.h"
#include "durable/wholefile.h"

#include <QDir>
#include <algorithm>

namespace {
bool isLettersAndDigits(const QString& text) {
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
  });
}
}  // namespace

QString WebSettingsFile::path(const QString& folder, const QString& programName) {
  return folder + QDir::separator() + programName + QStringLiteral("Web.ini");
}

WebSettingsFile::Result WebSettingsFile::read(const QString& path) {
  // Looked up by the file layer, which takes a name Qt cannot spell.
  if (lookUpEntry(nativePath(path)).kind == PathEntry::Kind::Missing) return {State::Missing, {}};

  RecordFileReader file;
  QString address;
  QString port;  // a text target: 65535 does not fit a 16-bit number
  QString token;
  // Read in two steps, so that a cut text is told apart in the token.
  const bool placeRead = file.open(path) && file.ReadRecordItems({&address, &port});
  const bool placeCut = file.droppedCharacters();
  const bool read = placeRead && file.ReadRecordItems({&token});
  const bool tokenCut = file.droppedCharacters() && !placeCut;
  // An empty file (touch ProbeWeb.ini), or one an editor saved with only a
  // line end or a byte order mark, means the defaults.
  const bool blank = file.heldNoItems();
  file.close();
  if (!read) return {blank ? State::Read : State::Unreadable, {}};
  if (placeCut) return {State::Unreadable, {}};

  WebSettings settings;
  if (!address.trimmed().isEmpty() && !settings.address.setAddress(address.trimmed()))
    return {State::Unreadable, {}};
  if (!port.trimmed().isEmpty()) {
    bool ok = false;
    const uint number = port.trimmed().toUInt(&ok);
    if (!ok || number < 1 || number > 65535) return {State::Unreadable, {}};
    settings.port = quint16(number);
  }
  if (tokenCut || !isLettersAndDigits(token)) return {State::TokenRefused, {}};
  settings.token = token;
  return {State::Read, settings};
}
