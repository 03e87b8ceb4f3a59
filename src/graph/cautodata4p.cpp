#include "graph/cautodata4p.h"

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
  // About linesAhead lines are coming: the matrix is allocated once for
  // them, so a million rows are not copied as they grow. The number only
  // sizes the first allocation; a file of more lines (one that grows
  // meanwhile, or a huge one) still reads whole.
  Rows(int colCount, qint64 linesAhead) : m_rows(0, colCount), m_scanner(colCount) {
    constexpr qint64 MostRowsAllocatedAhead = qint64(1) << 24;
    const int rows = int(std::min(linesAhead + linesAhead / 16 + 16, MostRowsAllocatedAhead));
    m_rows.reserve(rows, qsizetype(rows) * 2);
  }

  static void checkHeader(const char* p, const char* lineEnd, int colCount) {
    if (LogRowReader::fieldCount(p, lineEnd) < qint64(colCount) + 1) {
      throw GrafReadError("first line has too few fields");
    }
  }

  // Whole lines: [p, end) ends at a line start or at the end of the file.
  void readLines(const char* p, const char* end) {
    m_scanner.readLines(p, end, m_rows);
  }

  GrafData finish() {
    if (m_rows.isEmpty()) return {};
    const std::vector<float> empty(std::size_t(m_rows.colCount()), Empty);
    m_rows.appendRow({}, empty.data());  // the empty row after the last data row
    return m_rows;
  }

private:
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

// Reads the file in chunks through one small buffer, so a big file never
// sits in memory whole beside its matrix.
GrafData readFile(QFile& file, const QString& path, int colCount) {
  constexpr qsizetype ChunkBytes = 1 << 20;  // stays in the processor's cache
  QByteArray buffer(ChunkBytes, Qt::Uninitialized);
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
      rows.emplace(colCount, linesLike(next, end, file.size() - (next - p)));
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
