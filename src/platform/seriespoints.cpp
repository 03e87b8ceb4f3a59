/*
 * Turns one value column into chart points, stretch by stretch. Each stretch goes to appendRows
 * whole in a small file, otherwise bucket by bucket. Bucket borders follow from the row count
 * alone, so they stay put whichever stretches are asked for.
 */
#include "platform/seriespoints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {
// The rows first..end-1 as points: every row, or the few that keep the
// bucket's shape.
void appendRows(QVector<QCPGraphData>& points, const GrafData& data, int col,
                const TimeStretches& times, int first, int end, bool everyRow) {
  auto append = [&](int row) { points.append(QCPGraphData(times.placeOf(row), data.value(row, col))); };
  if (everyRow) {
    for (int row = first; row < end; ++row) {
      if (!std::isnan(times.placeOf(row))) append(row);
    }
    return;
  }
  int firstValue = -1, lastValue = -1, lowest = -1, highest = -1, firstGap = -1;
  for (int row = first; row < end; ++row) {
    if (std::isnan(times.placeOf(row))) continue;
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
  // Unset entries are -1, sort to the front and are skipped; a row kept for several reasons ends
  // up beside itself and is added once. Values 5, 2, empty, 9 in rows 10 to 13 give 10, 11, 13,
  // 13, 12 here, so four points in row order.
  std::array<int, 5> kept{firstValue, lowest, highest, lastValue, firstGap};
  std::sort(kept.begin(), kept.end());
  int previous = -1;
  for (int row : kept) {
    if (row < 0 || row == previous) continue;
    append(row);
    previous = row;
  }
}
}  // namespace

namespace SeriesPoints {

QVector<QCPGraphData> of(const GrafData& data, int col, const TimeStretches& times,
                         int firstStretch, int endStretch) {
  const qint64 rows = data.rowCount();
  const bool everyRow = rows <= FullRows;
  // The first row of the bucket after the one that holds row.
  auto bucketEnd = [&](int row) {
    // Rounding down can name the bucket before the row's own: of 40000 rows, row 4 gives bucket 0,
    // which ends at 4, so the loop steps on to bucket 1, ending at 9. An end equal to row would
    // leave the caller's loop stuck.
    qint64 bucket = qint64(row) * Buckets / rows;
    while ((bucket + 1) * rows / Buckets <= row) ++bucket;
    return int((bucket + 1) * rows / Buckets);
  };

  QVector<QCPGraphData> points;
  for (int s = firstStretch; s < endStretch; ++s) {
    const TimeStretches::Stretch& stretch = times.stretches()[std::size_t(s)];
    if (s > firstStretch) {
      // Halfway across the outage, so that the points stay in time order.
      const double before = times.placeOf(times.stretches()[std::size_t(s - 1)].last);
      points.append(QCPGraphData((before + times.placeOf(stretch.first)) / 2,
                                 std::numeric_limits<double>::quiet_NaN()));
    }
    const int end = stretch.last + 1;
    for (int first = stretch.first; first < end;) {
      const int next = everyRow ? end : std::min(end, bucketEnd(first));
      appendRows(points, data, col, times, first, next, everyRow);
      first = next;
    }
  }
  return points;
}

}  // namespace SeriesPoints
