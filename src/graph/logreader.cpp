#include "graph/logreader.h"

#include "core/decimalnumber.h"
#include "graph/fileholes.h"
#include "graph/grafreaderror.h"
#include "memory/largeblocks.h"

#include "durable/fileinfolder.h"

#include <algorithm>
#include <cstdint>
#include <string>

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


// Reads the line [p, end) (without its line end) into its text and colCount
// values (NaN for an empty cell). False when it is not a record line: fewer
// fields, or a value field that is neither empty nor a number.
bool readRecordLine(const char* p, const char* end, int colCount, QByteArrayView& label, float* values) {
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

// The LF bytes in [p, end), eight bytes at a time.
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

}  // namespace

// The bytes of a log as the loop takes them: in memory whole, or a file read
// in chunks through one buffer, so a big file never sits in memory whole
// beside its matrix.
class LogReader::Bytes {
public:
  explicit Bytes(QByteArrayView bytes) : m_begin(bytes.data()), m_end(m_begin + bytes.size()) {}

  Bytes(const FileInFolder& file, const FileHoles* holes)
      : m_file(&file), m_holes(holes), m_buffer(std::size_t(ChunkBytes)), m_ended(false) {
    m_begin = m_end = m_buffer.data();
    more(m_begin);
  }

  const char* begin() const { return m_begin; }
  const char* end() const { return m_end; }
  // Whether end() is the end of the log.
  bool ended() const { return m_ended; }
  bool endsAtLineStart() const { return m_endsAtLineStart; }
  // How far a file's read has reached.
  qint64 position() const { return m_offset; }
  // The bytes from begin() to the end of the log, about.
  qint64 bytesAhead() const {
    const qint64 size = m_file ? qint64(m_file->identity().size) : 0;
    return (m_end - m_begin) + std::max<qint64>(size - m_offset, 0);
  }

  // Keeps [from, end()) and reads what follows after it.
  void more(const char* from) {
    const qsizetype kept = m_end - from;
    std::memmove(m_buffer.data(), from, std::size_t(kept));
    const std::int64_t n = m_file->readAt(std::uint64_t(m_offset), m_buffer.data() + kept,
                                          std::size_t(ChunkBytes - kept));
    if (n < 0) throw GrafReadError("cannot be read");
    m_offset += n;
    m_ended = n == 0;
    if (n > 0) m_endsAtLineStart = m_buffer[kept + n - 1] == '\n';
    m_begin = m_buffer.data();
    m_end = m_begin + kept + n;
  }

  // Lets go of the bytes held, which belong to a line that gives no row,
  // and reads on; the holes of a sparse file in such a line are not read.
  void dropAndMore() {
    if (m_holes) m_offset = std::max(m_offset, m_holes->dataFrom(*m_file, m_offset));
    more(m_end);
  }

private:
  static constexpr qsizetype ChunkBytes = 1 << 18;  // stays in the processor's cache
  static_assert(ChunkBytes > MaxLineBytes + 2, "a record line fits the buffer whole");

  const FileInFolder* m_file = nullptr;
  const FileHoles* m_holes = nullptr;
  // A block that is kept for the next read: fresh memory costs a page
  // fault a page.
  std::vector<char, LargeBlockAllocator<char>> m_buffer;
  const char* m_begin;
  const char* m_end;
  qint64 m_offset = 0;
  bool m_ended = true;
  bool m_endsAtLineStart = true;  // nothing read yet: at the start of a line
};

LogReader::LogReader(int colCount, Reading reading)
    : m_colCount(colCount),
      m_common(colCount, reading == Reading::Fast),
      m_values(std::size_t(std::max(colCount, 0))) {}

void LogReader::read(Bytes& bytes, GrafData& matrix) {
  GrafData::Appender rows(matrix);
  const char* p = bytes.begin();
  // The line at p gives no row: it was found longer than a record line can be.
  bool passingOver = false;
  while (rows.rowCount() < MostRows) {
    if (!passingOver) {
      const char* const after = m_common.readRun(p, bytes.end(), rows, MostRows);
      if (after != p) {
        p = after;
        continue;
      }
    }
    const char* const lf = find(p, bytes.end(), '\n');
    if (lf == bytes.end() && !bytes.ended()) {
      // The line goes on past the bytes held: read on, without holding
      // more of it than a record line can have.
      if (passingOver || lf - p > MaxLineBytes + 1) {
        passingOver = true;
        bytes.dropAndMore();
      } else {
        bytes.more(p);
      }
      p = bytes.begin();
      continue;
    }
    if (p == lf && lf == bytes.end()) break;
    const char* const contentEnd = (lf > p && lf[-1] == '\r') ? lf - 1 : lf;
    if (!passingOver) readByRules(p, contentEnd, rows);
    passingOver = false;
    p = lf == bytes.end() ? lf : lf + 1;
  }
}

void LogReader::readByRules(const char* p, const char* contentEnd, GrafData::Appender& rows) {
  QByteArrayView label;
  if (contentEnd - p <= MaxLineBytes && readRecordLine(p, contentEnd, m_colCount, label, m_values.data())) {
    rows.append(label, m_values.data());
  }
}

void LogReader::readLines(const char* p, const char* end, GrafData& rows) {
  Bytes bytes(QByteArrayView(p, end - p));
  read(bytes, rows);
}

GrafData LogReader::readLog(QByteArrayView bytes) {
  Bytes all(bytes);
  GrafData rows = matrixFor(all.begin(), all.end(), all.bytesAhead());
  read(all, rows);
  return finish(rows);
}

LogReader::FileRows LogReader::readFile(const FileInFolder& file, const FileHoles* holes) {
  Bytes chunks(file, holes);
  GrafData rows = matrixFor(chunks.begin(), chunks.end(), chunks.bytesAhead());
  read(chunks, rows);
  return {finish(rows), chunks.position(), chunks.endsAtLineStart()};
}

void LogReader::appendEmptyRow(GrafData& rows) {
  const std::vector<float> empty(std::size_t(rows.colCount()), Empty);
  rows.appendRow({}, empty.data());
}

// The matrix is allocated once for the lines the sample promises, so a
// million rows are not copied as they grow. Never for more rows than the
// bytes can hold at the shortest record line (colCount commas and a LF): a
// file of blank lines reserves no more than its bytes allow. The room over
// the promise is small, so that a day's matrix keeps what it reserved (the
// squeeze after the read copies only a kind of cell a 32nd over) and
// still has room for some live rows. The number only sizes the first
// allocation; a file of more lines (one that grows meanwhile) still reads
// whole.
GrafData LogReader::matrixFor(const char* p, const char* end, qint64 bytesAhead) const {
  GrafData rows(0, m_colCount);
  const qint64 sample = end - p;
  if (sample <= 0) return rows;
  const qint64 lineFeeds = countLineFeeds(p, end);
  const qint64 linesAhead = bytesAhead / sample * lineFeeds + bytesAhead % sample * lineFeeds / sample;
  constexpr qint64 MostRowsAllocatedAhead = qint64(1) << 24;
  const qint64 mostRows = bytesAhead / (qint64(m_colCount) + 1) + 1;
  const int count = int(std::min({linesAhead + linesAhead / 64 + 16, mostRows, MostRowsAllocatedAhead}));
  rows.reserve(count, qsizetype(count) * 2);
  return rows;
}

GrafData LogReader::finish(GrafData& rows) {
  if (rows.isEmpty()) return {};
  appendEmptyRow(rows);
  // The shared matrix outlives the read: what lines that gave no row
  // (blank, junk) had reserved goes back now.
  rows.squeeze();
  return rows;
}
