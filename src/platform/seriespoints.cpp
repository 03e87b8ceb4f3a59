#include "platform/seriespoints.h"

#include <algorithm>
#include <array>

namespace SeriesPoints {

QVector<QCPGraphData> of(const GrafData& data, int col) {
  const int rows = data.rowCount();
  QVector<QCPGraphData> points;
  if (rows <= FullRows) {
    points.reserve(rows);
    for (int row = 0; row < rows; ++row) points.append(QCPGraphData(row, data.value(row, col)));
    return points;
  }

  points.reserve(5 * Buckets);
  for (int bucket = 0; bucket < Buckets; ++bucket) {
    const int first = int(qint64(bucket) * rows / Buckets);
    const int end = int(qint64(bucket + 1) * rows / Buckets);
    int firstValue = -1, lastValue = -1, lowest = -1, highest = -1, firstGap = -1;
    for (int row = first; row < end; ++row) {
      const float v = data.value(row, col);
      if (std::isnan(v)) {
        if (firstGap < 0) firstGap = row;
        continue;
      }
      if (firstValue < 0) {
        firstValue = lowest = highest = row;
      } else if (v < data.value(lowest, col)) {
        lowest = row;
      } else if (v > data.value(highest, col)) {
        highest = row;
      }
      lastValue = row;
    }
    std::array<int, 5> kept{firstValue, lowest, highest, lastValue, firstGap};
    std::sort(kept.begin(), kept.end());
    int previous = -1;
    for (int row : kept) {
      if (row < 0 || row == previous) continue;
      points.append(QCPGraphData(row, data.value(row, col)));
      previous = row;
    }
  }
  return points;
}

}  // namespace SeriesPoints
