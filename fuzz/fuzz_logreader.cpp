// Arbitrary file bytes through the log reader.
// Properties: a file either fails as a whole or gives rows of four value
// columns followed by one empty row; every cell is a finite number or empty;
// the lines read at once give exactly the rows the reading rules give, and
// so does a whole log, its first line included.
#include "graph/cautodata4p.h"
#include "graph/grafreaderror.h"
#include "graph/logreader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

GrafData scan(const char* p, const char* end, LogReader::Reading reading) {
  GrafData rows(0, 4);
  LogReader(4, reading).readLines(p, end, rows);
  return rows;
}

bool sameCells(const GrafData& a, const GrafData& b) {
  if (a.rowCount() != b.rowCount()) return false;
  for (int r = 0; r < a.rowCount(); ++r) {
    if (a.labelBytes(r) != b.labelBytes(r)) return false;
    for (int c = 1; c <= 4; ++c) {
      const float x = a.value(r, c);
      const float y = b.value(r, c);
      if (std::isnan(x) != std::isnan(y)) return false;
      if (!std::isnan(x) && (x != y || std::signbit(x) != std::signbit(y))) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* const bytes = reinterpret_cast<const char*>(data);
  if (!sameCells(scan(bytes, bytes + size, LogReader::Reading::Fast),
                 scan(bytes, bytes + size, LogReader::Reading::ByRulesOnly))) {
    std::abort();
  }
  const QByteArrayView whole(bytes, qsizetype(size));
  if (!sameCells(LogReader(4, LogReader::Reading::Fast).readLog(whole),
                 LogReader(4, LogReader::Reading::ByRulesOnly).readLog(whole))) {
    std::abort();
  }

  GrafData rows;
  try {
    rows = CAutoData4P::parse(QByteArrayView(data, qsizetype(size)), 4);
  } catch (const GrafReadError&) {
    return 0;
  }
  if (rows.isEmpty()) return 0;
  if (rows.rowCount() < 2 || rows.colCount() != 4) std::abort();
  const int last = rows.rowCount() - 1;
  if (!rows.label(last).isEmpty()) std::abort();
  for (int r = 0; r < rows.rowCount(); ++r) {
    for (int c = 1; c <= 4; ++c) {
      const float v = rows.value(r, c);
      if (std::isinf(v) || (r == last && !std::isnan(v))) std::abort();
    }
  }
  return 0;
}
