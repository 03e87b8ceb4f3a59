#include "graph/cautodata4p.h"

#include "graph/grafreaderror.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr float Empty = std::numeric_limits<float>::quiet_NaN();

// Powers of ten that a float holds exactly: a mantissa below 2^24 times or
// divided by one of them is rounded once, so the result is the nearest float.
constexpr float ExactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr int MaxExactPower = 10;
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
const char* readNumber(const char* p, const char* end, float& out) {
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

// One field of a line: its content [begin, end) without quotes and trailing
// blanks. Returns the position after the comma that ends it, or nullptr when
// the line ends with this field.
const char* nextField(const char* p, const char* lineEnd, const char*& begin, const char*& end) {
  p = skipBlanks(p, lineEnd);
  if (p < lineEnd && *p == '"') {
    begin = p + 1;
    end = find(begin, lineEnd, '"');
    if (end == lineEnd) return nullptr;  // an unclosed quote runs to the line end
    const char* comma = find(end + 1, lineEnd, ',');
    return comma == lineEnd ? nullptr : comma + 1;
  }
  begin = p;
  const char* comma = find(p, lineEnd, ',');
  end = comma;
  while (end > begin && isBlank(end[-1])) --end;
  return comma == lineEnd ? nullptr : comma + 1;
}

// A value field: empty gives an empty cell; otherwise the whole field must be
// one number. Returns false when it is neither.
inline bool readValue(const char* begin, const char* end, float& out) {
  if (begin == end) {
    out = Empty;
    return true;
  }
  const char* after = readNumber(begin, end, out);
  return after == end;
}

// Splits one line (without its line end) into the text and colCount values.
// False when it is not a record line.
bool readRow(const char* p, const char* lineEnd, int colCount, QByteArrayView& label,
             float* values) {
  const char* begin = nullptr;
  const char* end = nullptr;
  const char* next = nextField(p, lineEnd, begin, end);
  label = QByteArrayView(begin, end - begin);
  for (int col = 0; col < colCount; ++col) {
    if (!next) return false;  // fewer than colCount + 1 fields
    next = nextField(next, lineEnd, begin, end);
    if (!readValue(begin, end, values[col])) return false;
  }
  return true;
}

qint64 fieldCount(const char* p, const char* lineEnd) {
  qint64 count = 1;
  const char* begin = nullptr;
  const char* end = nullptr;
  while ((p = nextField(p, lineEnd, begin, end))) ++count;
  return count;
}

// The end of the line starting at p, without its CR LF (or bare LF), and
// the start of the next line.
inline const char* lineEnd(const char* p, const char* end, const char*& nextLine) {
  const char* lf = find(p, end, '\n');
  nextLine = lf == end ? end : lf + 1;
  return (lf > p && lf[-1] == '\r') ? lf - 1 : lf;
}

}  // namespace

GrafData CAutoData4P::parse(QByteArrayView bytes, int colCount) {
  if (colCount < 0) throw GrafReadError("negative column count");
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  if (bytes.isEmpty()) return {};

  const char* next = nullptr;
  const char* headerEnd = lineEnd(p, end, next);
  if (fieldCount(p, headerEnd) < qint64(colCount) + 1) {
    throw GrafReadError("first line has too few fields");
  }
  p = next;

  const qint64 lines = std::count(p, end, '\n') + 1;
  const int rowsAtMost = int(std::min<qint64>(lines + 1, std::numeric_limits<int>::max()));
  GrafData rows(0, colCount);
  rows.reserve(rowsAtMost, qsizetype(rowsAtMost) * 5);

  std::vector<float> values(static_cast<std::size_t>(colCount));
  QByteArrayView label;
  while (p < end && rows.rowCount() < std::numeric_limits<int>::max() - 1) {
    const char* rowEnd = lineEnd(p, end, next);
    if (readRow(p, rowEnd, colCount, label, values.data())) rows.appendRow(label, values.data());
    p = next;
  }
  if (rows.isEmpty()) return {};
  std::fill(values.begin(), values.end(), Empty);
  rows.appendRow({}, values.data());  // the empty row after the last data row
  return rows;
}

GrafData CAutoData4P::GetGraf1(const QString& path, int colCount, GrafData& grafData) const {
  // A leading ':' would make QFile read one of the program's resources; the
  // path names a file on disk and nothing else.
  QFile file(path.startsWith(u':') ? QStringLiteral("./") + path : path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw GrafReadError("cannot open " + path.toStdString() + ": " + file.errorString().toStdString());
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    throw GrafReadError("cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
  }
  const GrafData read = parse(bytes, colCount);
  if (!read.isEmpty()) grafData = read;
  return grafData;
}
