#include "graph/logrowreader.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr float Empty = std::numeric_limits<float>::quiet_NaN();

constexpr const float* ExactPowersOfTen = LogRowReader::ExactPowersOfTen;
constexpr int MaxExactPower = LogRowReader::MaxExactPower;
constexpr std::uint64_t MaxExactMantissa = 1u << 24;
constexpr int MaxKeptDigits = 19;  // fits an unsigned 64-bit mantissa

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline const char* skipBlanks(const char* p, const char* end) {
  while (p < end && isBlank(*p)) ++p;
  return p;
}

inline const char* find(const char* p, const char* end, char c) {
  const void* hit = std::memchr(p, c, std::size_t(end - p));
  return hit ? static_cast<const char*>(hit) : end;
}

// Reads a decimal number (optional sign, digits with at most one point,
// optional exponent) at the start of [p, end). Returns the position after
// it, or nullptr when there is no number there or it does not fit a float.
// No "nan", "inf" or hexadecimal: a log file never holds them.
const char* readNumberSlow(const char* p, const char* end, float& out) {
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  const char* digitsStart = p;
  std::uint64_t mantissa = 0;
  int kept = 0;
  int exponent = 0;
  bool anyDigit = false;
  bool dropped = false;
  for (; p < end && isDigit(*p); ++p) {
    anyDigit = true;
    if (kept < MaxKeptDigits) {
      mantissa = mantissa * 10 + unsigned(*p - '0');
      if (mantissa != 0) ++kept;
    } else {
      ++exponent;
      dropped = dropped || *p != '0';
    }
  }
  if (p < end && *p == '.') {
    for (++p; p < end && isDigit(*p); ++p) {
      anyDigit = true;
      if (kept < MaxKeptDigits) {
        mantissa = mantissa * 10 + unsigned(*p - '0');
        if (mantissa != 0) ++kept;
        --exponent;
      } else {
        dropped = dropped || *p != '0';
      }
    }
  }
  if (!anyDigit) return nullptr;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool negativeExponent = false;
    if (q < end && (*q == '-' || *q == '+')) {
      negativeExponent = *q == '-';
      ++q;
    }
    if (q < end && isDigit(*q)) {
      int value = 0;
      for (; q < end && isDigit(*q); ++q) {
        if (value < 100000) value = value * 10 + (*q - '0');
      }
      exponent += negativeExponent ? -value : value;
      p = q;
    }
  }
  if (mantissa == 0) {
    out = negative ? -0.0f : 0.0f;
    return p;
  }
  if (!dropped && mantissa < MaxExactMantissa && exponent >= -MaxExactPower &&
      exponent <= MaxExactPower) {
    const float m = float(mantissa);
    const float v = exponent < 0 ? m / ExactPowersOfTen[-exponent] : m * ExactPowersOfTen[exponent];
    out = negative ? -v : v;
    return p;
  }
  // Rare forms (many digits, large exponents): the library's exact reader.
  float v = 0;
  const auto [last, error] = std::from_chars(digitsStart, p, v, std::chars_format::general);
  if (last != p) return nullptr;
  if (error == std::errc::result_out_of_range) {
    // Too small for a float reads as 0; too large is not a value.
    if (exponent + kept > 0) return nullptr;
    v = 0;
  } else if (error != std::errc()) {
    return nullptr;
  }
  out = negative ? -v : v;
  return p;
}

// The same for the numbers a log holds (at most 7 significant digits, no
// exponent), in one pass; anything else goes to the general reader.
inline const char* readNumber(const char* p, const char* end, float& out) {
  const char* const start = p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  std::uint64_t mantissa = 0;  // exact while there are at most MaxKeptDigits digits
  const char* const whole = p;
  for (; p < end && isDigit(*p); ++p) mantissa = mantissa * 10 + unsigned(*p - '0');
  qsizetype digits = p - whole;
  qsizetype fraction = 0;
  if (p < end && *p == '.') {
    const char* const first = ++p;
    for (; p < end && isDigit(*p); ++p) mantissa = mantissa * 10 + unsigned(*p - '0');
    fraction = p - first;
    digits += fraction;
  }
  if (digits == 0 || digits > MaxKeptDigits || mantissa >= MaxExactMantissa ||
      fraction > MaxExactPower || (p < end && (*p == 'e' || *p == 'E'))) {
    return readNumberSlow(start, end, out);
  }
  const float v = float(mantissa) / ExactPowersOfTen[fraction];
  out = negative ? -v : v;
  return p;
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
