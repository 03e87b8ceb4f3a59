#include "graph/cautodata4p.h"

#include "graph/grafreaderror.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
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

// The LF bytes in [p, end), eight bytes at a time: a day file is counted
// before its rows are read, so the matrix is allocated once.
qint64 countLineFeeds(const char* p, const char* end) {
  constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t LineFeeds = 0x0A0A0A0A0A0A0A0Aull;
  qint64 count = 0;
  for (; end - p >= 8; p += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    word ^= LineFeeds;  // a zero byte where a LF was
    const std::uint64_t zeroBytes = ~(((word & Low7) + Low7) | word | Low7);  // 0x80 per zero byte
    count += qint64(((zeroBytes >> 7) * 0x0101010101010101ull) >> 56);
  }
  for (; p < end; ++p) count += *p == '\n';
  return count;
}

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

// Reads the line at p into its text and colCount values, in one pass. False
// when it is not a record line. Leaves p within the line.
bool readRow(const char*& p, const char* end, int colCount, QByteArrayView& label, float* values) {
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

// The start of the line after the one that p stands in.
inline const char* nextLine(const char* p, const char* end) {
  if (p < end && *p == '\n') return p + 1;
  if (p + 1 < end && p[0] == '\r' && p[1] == '\n') return p + 2;
  const char* lf = find(p, end, '\n');
  return lf == end ? end : lf + 1;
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

// The rows of one log as its lines come in: the first line checked as the
// list of column names, then every record line; at the end the matrix with
// its empty row.
class Rows {
public:
  // linesAtMost only sizes the first allocation; a file of more lines (one
  // that grows meanwhile, or a huge one) still reads whole.
  Rows(int colCount, qint64 linesAtMost) : m_rows(0, colCount), m_values(std::size_t(colCount)) {
    constexpr qint64 MostRowsAllocatedAhead = qint64(1) << 24;
    const int rows = int(std::min(linesAtMost + 1, MostRowsAllocatedAhead));
    m_rows.reserve(rows, qsizetype(rows) * 2);
  }

  static void checkHeader(const char* p, const char* lineEnd, int colCount) {
    if (fieldCount(p, lineEnd) < qint64(colCount) + 1) {
      throw GrafReadError("first line has too few fields");
    }
  }

  // Whole lines: [p, end) ends at a line start or at the end of the file.
  void readLines(const char* p, const char* end) {
    QByteArrayView label;
    while (p < end && m_rows.rowCount() < std::numeric_limits<int>::max() - 1) {
      if (readRow(p, end, m_rows.colCount(), label, m_values.data())) {
        m_rows.appendRow(label, m_values.data());
      }
      p = nextLine(p, end);
    }
  }

  GrafData finish() {
    if (m_rows.isEmpty()) return {};
    std::fill(m_values.begin(), m_values.end(), Empty);
    m_rows.appendRow({}, m_values.data());  // the empty row after the last data row
    return m_rows;
  }

private:
  GrafData m_rows;
  std::vector<float> m_values;
};

// Where the complete lines of [p, end) end: after its last LF, or p.
const char* afterLastLineFeed(const char* p, const char* end) {
  for (const char* q = end; q > p; --q) {
    if (q[-1] == '\n') return q;
  }
  return p;
}

[[noreturn]] void fail(const char* what, const QString& path, const QFile& file) {
  throw GrafReadError(std::string(what) + ' ' + path.toStdString() + ": " +
                      file.errorString().toStdString());
}

// Reads the file in chunks through one small buffer, twice: once to count its
// lines, so the matrix is allocated once, then to read them. A big file thus
// never sits in memory whole beside its matrix.
GrafData readFile(QFile& file, const QString& path, int colCount) {
  constexpr qsizetype ChunkBytes = 1 << 20;
  QByteArray buffer(ChunkBytes, Qt::Uninitialized);
  qint64 lineFeeds = 0;
  for (qint64 n; (n = file.read(buffer.data(), buffer.size())) != 0;) {
    if (n < 0) fail("cannot read", path, file);
    lineFeeds += countLineFeeds(buffer.constData(), buffer.constData() + n);
  }
  if (!file.seek(0)) fail("cannot read", path, file);

  std::optional<Rows> rows;
  qsizetype filled = 0;
  for (bool atEnd = false; !atEnd;) {
    if (filled == buffer.size()) buffer.resize(buffer.size() * 2);  // a line longer than the buffer
    const qint64 n = file.read(buffer.data() + filled, buffer.size() - filled);
    if (n < 0) fail("cannot read", path, file);
    atEnd = n == 0;
    filled += n;
    const char* p = buffer.constData();
    const char* const end = p + filled;
    const char* const complete = atEnd ? end : afterLastLineFeed(p, end);
    if (!rows) {
      if (complete == p) continue;  // the first line is not complete yet, or the file is empty
      const char* next = nullptr;
      const char* const headerEnd = lineEnd(p, complete, next);
      Rows::checkHeader(p, headerEnd, colCount);
      rows.emplace(colCount, lineFeeds);
      p = next;
    }
    rows->readLines(p, complete);
    filled = end - complete;
    std::memmove(buffer.data(), complete, std::size_t(filled));
  }
  return rows ? rows->finish() : GrafData();
}

}  // namespace

GrafData CAutoData4P::parse(QByteArrayView bytes, int colCount) {
  if (colCount < 0) throw GrafReadError("negative column count");
  if (bytes.isEmpty()) return {};
  const char* const p = bytes.data();
  const char* const end = p + bytes.size();
  const char* next = nullptr;
  Rows::checkHeader(p, lineEnd(p, end, next), colCount);
  Rows rows(colCount, countLineFeeds(next, end) + 1);
  rows.readLines(next, end);
  return rows.finish();
}

GrafData CAutoData4P::GetGraf1(const QString& path, int colCount, GrafData& grafData) const {
  if (colCount < 0) throw GrafReadError("negative column count");
  // A leading ':' would make QFile read one of the program's resources; the
  // path names a file on disk and nothing else.
  const QString name = path.startsWith(u':') ? QStringLiteral("./") + path : path;
  // A device such as /dev/zero never ends and opening a pipe can block: in
  // the live refresh either would hang the program.
  if (!QFileInfo(name).isFile()) throw GrafReadError("not a file: " + path.toStdString());
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) fail("cannot open", path, file);
  const GrafData read = readFile(file, path, colCount);
  if (!read.isEmpty()) grafData = read;
  return grafData;
}
