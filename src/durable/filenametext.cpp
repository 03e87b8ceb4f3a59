/*
 * Turns file names from bytes to text and back without loss. Text that decodes cleanly is used as
 * it is; otherwise each byte from 128 up becomes a lone low surrogate, which the other functions
 * recognise by one shared test.
 */
#include "durable/filenametext.h"

#include <QStringDecoder>

namespace {

constexpr char16_t FirstKept = 0xDC80;
constexpr char16_t LastKept = 0xDCFF;

// A kept byte is a low surrogate alone: one after a high surrogate is half
// of a letter beyond U+FFFF.
bool isKeptAt(const QString& text, qsizetype i) {
  const char16_t c = text[i].unicode();
  return c >= FirstKept && c <= LastKept && (i == 0 || !text[i - 1].isHighSurrogate());
}

}  // namespace

namespace FileNameText {

QString fromBytes(QByteArrayView bytes) {
  // Stateless makes a sequence cut off at the end count as an error; ConvertInitialBom keeps a
  // leading byte order mark, so toBytes can give it back.
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  QString kept;
  kept.reserve(bytes.size());
  for (const char byte : bytes) {
    const uchar b = uchar(byte);
    // One bad byte sends the whole name through here, valid sequences included: 0xFC becomes
    // U+DCFC, and toBytes subtracts 0xDC00 again.
    kept.append(b < 0x80 ? QChar(b) : QChar(char16_t(0xDC00 + b)));
  }
  return kept;
}

QByteArray toBytes(const QString& text) {
  QByteArray bytes;
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!isKeptAt(text, i)) continue;
    bytes += QStringView(text).mid(runStart, i - runStart).toUtf8();
    bytes += char(text[i].unicode() - 0xDC00);
    runStart = i + 1;
  }
  return bytes + QStringView(text).mid(runStart).toUtf8();
}

QString forDisplay(const QString& text) {
  QString shown = text;
  for (qsizetype i = 0; i < shown.size(); ++i)
    if (isKeptAt(text, i)) shown[i] = QChar(char16_t(text[i].unicode() - 0xDC00));
  return shown;
}

bool holdsKeptBytes(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (isKeptAt(text, i)) return true;
  return false;
}

}  // namespace FileNameText
