// Arbitrary file bytes through the record item reader, and record lines made
// from the bytes written and read back.
// Properties: reading never yields a number that is not finite; a line that
// the writer makes reads back into the same items (a single as the writer
// rounds it to 7 significant digits).
#include "core/numberrule.h"
#include "core/numbertext.h"
#include "core/recorditems.h"

#include <QBuffer>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void readArbitraryBytes(const QByteArray& bytes) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  RecordItemReader reader(buffer);
  qint16 whole = 0;
  QString text;
  float single = 0;
  for (int round = 0; round < 64; ++round) {
    if (!reader.read({&whole, &text, &single})) break;
    if (!std::isfinite(single)) std::abort();
  }
}

// Items made from the bytes: a kind byte, then the item's bytes.
QList<RecordItem> itemsFrom(const std::uint8_t* data, std::size_t size) {
  QList<RecordItem> items;
  std::size_t at = 0;
  while (at < size && items.size() < 12) {
    const int kind = data[at++] % 3;
    if (kind == 0 && at + 2 <= size) {
      qint16 v;
      std::memcpy(&v, data + at, 2);
      at += 2;
      items.append(v);
    } else if (kind == 1 && at + 4 <= size) {
      float v;
      std::memcpy(&v, data + at, 4);
      at += 4;
      items.append(std::isfinite(v) ? v : 0.0f);
    } else {
      // A text of printable Latin-1 without double quotes: what the settings
      // windows let an operator type on one line.
      QString text;
      while (at < size && data[at] != 0) {
        const char c = char(data[at++]);
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 0x20 && u < 0x7F && c != '"') || u >= 0xA0) text.append(QChar(u));
      }
      ++at;
      items.append(text);
    }
  }
  return items;
}

void roundTrip(const QList<RecordItem>& items) {
  if (items.isEmpty()) return;
  QByteArray line = recordLineBytes(items);
  QBuffer buffer(&line);
  buffer.open(QIODevice::ReadOnly);
  RecordItemReader reader(buffer);
  for (const RecordItem& item : items) {
    if (const auto* whole = std::get_if<qint16>(&item)) {
      qint16 got = 0;
      if (!reader.read({&got}) || got != *whole) std::abort();
    } else if (const auto* single = std::get_if<float>(&item)) {
      float got = 0;
      const auto expected = readNumberRule(singleRecordText(*single));
      if (!reader.read({&got}) || !expected || got != float(*expected)) std::abort();
    } else {
      QString got;
      if (!reader.read({&got}) || got != std::get<QString>(item)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  readArbitraryBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  roundTrip(itemsFrom(data, size));
  return 0;
}
