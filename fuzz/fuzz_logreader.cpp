// Arbitrary file bytes through the log reader.
// Properties: a file either fails as a whole or gives rows of four value
// columns followed by one empty row; every cell is a finite number or empty.
#include "graph/cautodata4p.h"
#include "graph/grafreaderror.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
