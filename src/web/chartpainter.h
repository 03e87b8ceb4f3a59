#pragma once

#include "core/grafdata.h"

#include <QByteArray>
#include <QString>
#include <array>

// What an image of a day's chart says above the chart: the day's date and
// the operator's labels of the four probes, each by its series colour.
struct ChartCaption {
  QString date;                   // "05.03.2024"
  std::array<QString, 4> labels;  // Naziv1..Naziv4
  bool operator==(const ChartCaption&) const = default;
};

// Draws the chart of a log matrix as a PNG image of the given width.
class ChartPainter {
public:
  virtual ~ChartPainter() = default;
  virtual QByteArray png(const GrafData& data, int width, const ChartCaption& caption) = 0;
};
