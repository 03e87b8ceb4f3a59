#pragma once

#include "core/grafdata.h"

#include <QByteArray>

// Draws the chart of a log matrix as a PNG image of the given width.
class ChartPainter {
public:
  virtual ~ChartPainter() = default;
  virtual QByteArray png(const GrafData& data, int width) = 0;
};
