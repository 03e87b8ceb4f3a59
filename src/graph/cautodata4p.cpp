#include "graph/cautodata4p.h"

#include "graph/fileholes.h"
#include "graph/grafreaderror.h"
#include "graph/loglinescanner.h"
#include "graph/logrowreader.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr float Empty = std::numeric_limits<float>::quiet_NaN();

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

inline const char* find(const char* p, const char* end, char c) {
  const void* hit = std::memchr(p, c, std::size_t(end - p));
  return hit ? static_cast<const char*>(hit) : end;
}

// The empty row after the last data row.
void appendEmptyRow(GrafData& rows) {
  const std::vector<float> empty(std::size_t(rows.colCount()), Empty);
  rows.appendRow({}, empty.data());
}

// The rows of one log as its lines come in, after the first line: every
// record line; at the end the matrix with its empty row.
class Rows {
public:
  // About linesAhead lines are coming, in bytesAhead bytes: the matrix is
  // allocated once for them, so a million rows are not copied as they grow.
  // Never for more rows than the bytes can hold at the shortest record line
  // (colCount commas and a LF): a file of blank lines reserves no more than
  // its bytes allow. The number only sizes the first allocation; a file of
  // more lines (one that grows meanwhile) still reads whole.
  Rows(int colCount, qint64 linesAhead, qint64 bytesAhead) : m_rows(0, colCount), m_scanner(colCount) {
    constexpr qint64 MostRowsAllocatedAhead = qint64(1) << 24;
    const qint64 mostRows = bytesAhead / (qint64(colCount) + 1) + 1;
    const int rows = int(std::min({linesAhead + linesAhead / 16 + 16, mostRows, MostRowsAllocatedAhead}));
    m_rows.reserve(rows, qsizetype(rows) * 2);
  }

  // Whole lines: [p, end) ends at a line start or at the end of the file.
  void readLines(const char* p, const char* end) {
    m_scanner.readLines(p, end, m_rows);
  }

  GrafData finish() {
    if (m_rows.isEmpty()) return {};
    appendEmptyRow(m_rows);
    // The shared matrix outlives the read: what lines that gave no row
    // (blank, junk) had reserved goes back now.
    if (m_rows.reservedBytes() > usedBytes() + usedBytes() / 8) m_rows.squeeze();
    return m_rows;
  }

private:
  qsizetype usedBytes() const {
    // Values, text offsets and lengths; the texts themselves are few.
    return qsizetype(m_rows.rowCount()) * qsizetype(m_rows.colCount() * sizeof(float) + 6);
  }

  GrafData m_rows;
  LogLineScanner m_scanner;
};

// About how many lines a file of fileBytes holds, judged from the bytes
// [p, end) at its start.
qint64 linesLike(const char* p, const char* end, qint64 fileBytes) {
  const qint64 sample = end - p;
  if (sample <= 0) return 0;
  const qint64 lineFeeds = countLineFeeds(p, end);
  return fileBytes / sample * lineFeeds + fileBytes % sample * lineFeeds / sample;
}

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

// Reads the file in chunks through one buffer, so a big file never sits in
// memory whole beside its matrix. A line that fills the buffer is far longer
// than a record line: it is passed over chunk by chunk to its LF, so a file
// of one endless line costs one pass of reading and the buffer's memory, and
// the holes of a sparse file in such a line are not read at all.
CAutoData4P::FileRows readFile(QFile& file, const QString& path, int colCount, const FileHoles* holes) {
  constexpr qsizetype ChunkBytes = 1 << 20;  // stays in the processor's cache
  static_assert(ChunkBytes > LogRowReader::MaxLineBytes + 2, "a record line fits the buffer whole");
  QByteArray buffer(ChunkBytes, Qt::Uninitialized);
  std::optional<Rows> rows;
  bool firstLinePassed = false;
  bool passingOver = false;  // within a line whose start has left the buffer
  bool endsWithLineEnd = false;
  qsizetype filled = 0;
  for (bool atEnd = false; !atEnd;) {
    const qint64 n = file.read(buffer.data() + filled, buffer.size() - filled);
    if (n < 0) fail("cannot read", path, file);
    atEnd = n == 0;
    filled += n;
    if (n > 0) endsWithLineEnd = buffer[filled - 1] == '\n';
    const char* p = buffer.constData();
    const char* const end = p + filled;
    if (passingOver) {
      const char* const lf = find(p, end, '\n');
      if (lf == end) {
        filled = 0;
        if (holes) {
          const qint64 at = file.pos();
          const qint64 data = holes->dataFrom(file, at);
          if (data > at && !file.seek(data)) fail("cannot read", path, file);
        }
        continue;
      }
      passingOver = false;
      p = lf + 1;
    }
    const char* const complete = atEnd ? end : afterLastLineFeed(p, end);
    if (!firstLinePassed && complete > p) {
      // The list of column names, whatever it holds.
      LogRowReader::lineEnd(p, complete, p);
      firstLinePassed = true;
    }
    if (firstLinePassed && !rows) {
      const qint64 bytesAhead = file.size() - file.pos() + (end - p);
      rows.emplace(colCount, linesLike(p, end, bytesAhead), bytesAhead);
    }
    if (rows) rows->readLines(p, complete);
    filled = end - complete;
    if (filled == buffer.size()) {
      // No line end in a full buffer: whichever line this is, the first
      // line is this one or behind it.
      passingOver = true;
      firstLinePassed = true;
      filled = 0;
    }
    std::memmove(buffer.data(), complete, std::size_t(filled));
  }
  return {rows ? rows->finish() : GrafData(), file.pos(), endsWithLineEnd};
}

}  // namespace

GrafData CAutoData4P::parse(QByteArrayView bytes, int colCount) {
  if (colCount < 0) throw GrafReadError("negative column count");
  if (bytes.isEmpty()) return {};
  const char* const end = bytes.data() + bytes.size();
  const char* next = nullptr;
  LogRowReader::lineEnd(bytes.data(), end, next);  // the first line, whatever it holds
  Rows rows(colCount, countLineFeeds(next, end) + 1, end - next);
  rows.readLines(next, end);
  return rows.finish();
}

void CAutoData4P::appendLines(GrafData& rows, QByteArrayView bytes, int colCount) {
  rows.removeLastRow();
  LogLineScanner(colCount).readLines(bytes.data(), bytes.data() + bytes.size(), rows);
  appendEmptyRow(rows);
}

GrafData CAutoData4P::GetGraf1(const QString& path, int colCount, GrafData& grafData) const {
  const GrafData read = readRows(path, colCount).rows;
  if (!read.isEmpty()) grafData = read;
  return grafData;
}

CAutoData4P::FileRows CAutoData4P::readRows(const QString& path, int colCount) const {
  if (colCount < 0) throw GrafReadError("negative column count");
  // A leading ':' would make QFile read one of the program's resources; the
  // path names a file on disk and nothing else.
  const QString name = path.startsWith(u':') ? QStringLiteral("./") + path : path;
  // A device such as /dev/zero never ends and opening a pipe can block: in
  // the live refresh either would hang the program.
  if (!QFileInfo(name).isFile()) throw GrafReadError("not a file: " + path.toStdString());
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) fail("cannot open", path, file);
  return readFile(file, path, colCount, m_holes);
}
