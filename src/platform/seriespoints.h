#pragma once

#include "core/grafdata.h"

#include <qcustomplot.h>

// The points a chart draws for one value column, the row index as x and an
// empty cell as NaN (a gap). Up to FullRows rows every row is a point. A
// longer file is cut into Buckets stretches of rows, each giving its first,
// lowest, highest and last value and its first empty cell, in row order: the
// picture adaptive sampling would draw at any width up to Buckets pixels,
// without holding a point per row (a million rows would take 64 MB a chart).
namespace SeriesPoints {
constexpr int Buckets = 8192;
constexpr int FullRows = 4 * Buckets;

QVector<QCPGraphData> of(const GrafData& data, int col);
}  // namespace SeriesPoints
