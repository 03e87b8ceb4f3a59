#pragma once

#include "core/grafdata.h"
#include "graph/timestretches.h"

#include <qcustomplot.h>

// The points a chart draws for one value column over a run of stretches
// (TimeStretches) that follow one another in time: each row at its place
// in the day as x, an empty cell as NaN (a gap), and a NaN point between two
// stretches, so that no line crosses an outage. Up to FullRows rows in the
// matrix every row is a point. A longer file is cut into Buckets stretches
// of rows (cut again where a time stretch ends), each giving its first,
// lowest, highest and last value and its first empty cell, in row order: the
// picture adaptive sampling would draw at any width up to Buckets pixels,
// without holding a point per row (a million rows would take 64 MB a chart).
namespace SeriesPoints {
constexpr int Buckets = 8192;
constexpr int FullRows = 4 * Buckets;

// The stretches firstStretch..endStretch-1 of times, none of them set back
// but the first.
QVector<QCPGraphData> of(const GrafData& data, int col, const TimeStretches& times,
                         int firstStretch, int endStretch);
}  // namespace SeriesPoints
