#include "graph/logrowreader.h"

#include "core/decimalnumber.h"

#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr float Empty = std::numeric_limits<float>::quiet_NaN();

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

inline const char* skipBlanks(const char* p, const char* end) {
  while (p < end && isBlank(*p)) ++p;
  return p;
}

inline const char* find(const char* p, const char* end, char c) {
  const void* hit = std::memchr(p, c, std::size_t(end - p));
  return hit ? static_cast<const char*>(hit) : end;
}

// The bytes of a field as the number reader takes them: nothing passed over.
class ByteCursor {
public:
  ByteCursor(const char* p, const char* end) : m_p(p), m_end(end) {}
  char peek() const { return m_p < m_end ? *m_p : '\0'; }
  void take() { ++m_p; }
  const char* position() const { return m_p; }

private:
  const char* m_p;
  const char* m_end;
};

// Reads a decimal number (optional sign, digits with at most one point,
// optional E exponent) at the start of [p, end). Returns the position after
// it, or nullptr when there is no number there or it does not fit a float.
// No "nan", "inf" or hexadecimal: a log file never holds them.
inline const char* readNumber(const char* p, const char* end, float& out) {
  ByteCursor in(p, end);
  const DecimalNumber number = DecimalNumber::scan(in, false);
  if (!number.hasDigits()) return nullptr;
  const std::optional<float> value = number.toFloat();
  if (!value) return nullptr;
  out = *value;
  return in.position();
}

// Whether p stands at the end of its line: LF, CR LF, a CR at the end of the
// bytes, or the end of the bytes. A CR alone inside a line is a character.
inline bool atLineEnd(const char* p, const char* end) {
  return p == end || *p == '\n' || (*p == '\r' && (p + 1 == end || p[1] == '\n'));
}

// Past the content of a field to the comma that ends it or to the line end.
inline const char* toFieldEnd(const char* p, const char* end) {
  while (!atLineEnd(p, end) && *p != ',') ++p;
  return p;
}

// A field in quotes at p: its content [begin, contentEnd) runs to the next
// quote (or the line end when the quote is never closed); characters after
// the closing quote are passed over. Returns the field's end.
inline const char* quotedField(const char* p, const char* end, const char*& begin,
                               const char*& contentEnd) {
  begin = p + 1;
  const char* q = begin;
  while (!atLineEnd(q, end) && *q != '"') ++q;
  contentEnd = q;
  if (q < end && *q == '"') ++q;
  return toFieldEnd(q, end);
}

// A value field at p: empty gives an empty cell, otherwise the field must be
// one number, with blanks around it allowed. Leaves p at the field's end.
// False when the field is neither empty nor a number.
inline bool readValueField(const char*& p, const char* end, float& out) {
  p = skipBlanks(p, end);
  if (p < end && *p == '"') {
    const char* begin = nullptr;
    const char* contentEnd = nullptr;
    p = quotedField(p, end, begin, contentEnd);
    begin = skipBlanks(begin, contentEnd);
    while (contentEnd > begin && isBlank(contentEnd[-1])) --contentEnd;
    if (begin == contentEnd) {
      out = Empty;
      return true;
    }
    return readNumber(begin, contentEnd, out) == contentEnd;
  }
  if (atLineEnd(p, end) || *p == ',') {
    out = Empty;
    return true;
  }
  const char* after = readNumber(p, end, out);
  if (!after) return false;
  p = skipBlanks(after, end);
  return atLineEnd(p, end) || *p == ',';
}

}  // namespace

bool LogRowReader::read(const char*& p, const char* end, int colCount, QByteArrayView& label, float* values) {
  p = skipBlanks(p, end);
  const char* begin = p;
  const char* contentEnd = nullptr;
  if (p < end && *p == '"') {
    p = quotedField(p, end, begin, contentEnd);
  } else {
    p = toFieldEnd(p, end);
    contentEnd = p;
    while (contentEnd > begin && isBlank(contentEnd[-1])) --contentEnd;
  }
  label = QByteArrayView(begin, contentEnd - begin);
  for (int col = 0; col < colCount; ++col) {
    if (p == end || *p != ',') return false;  // fewer than colCount + 1 fields
    ++p;
    if (!readValueField(p, end, values[col])) return false;
  }
  return true;
}

const char* LogRowReader::lineEnd(const char* p, const char* end, const char*& next) {
  const char* const lf = find(p, end, '\n');
  next = lf == end ? end : lf + 1;
  return (lf > p && lf[-1] == '\r') ? lf - 1 : lf;
}
