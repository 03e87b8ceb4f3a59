#pragma once

#include "platform/chartwidget.h"
#include "testsupport/daylines.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

// A day in a log file for the picture tests of the two charts, and the pixel
// checks they make on a rendered chart.
namespace ChartPicture {

constexpr int DayRows = 8640;   // one line every 10 seconds
constexpr int ColdRows = 1440;  // 00:00 to 03:59:50
constexpr float Coldest = -3;   // the outdoor probe V04 on those rows, the lowest value of the day

// The value a log line written with one decimal holds.
inline double oneDecimal(double v) { return QByteArray::number(v, 'f', 1).toDouble(); }

// The log file of that day, a line a row. The other probes stay at 2 and
// above, so no line but V04's is drawn at the coldest value.
inline QByteArray coldMorningLog() {
  QByteArray bytes;
  for (int row = 0; row < DayRows; ++row) {
    const int second = 10 * row;
    const double v1 = 2 + 76.0 * (row % 1440) / 1440;
    const double v2 = 20 + (row % 360) / 18.0;
    const double v4 = row < ColdRows ? Coldest : Coldest + 15.0 * (row - ColdRows) / DayRows;
    bytes += logLine(minuteText(second / 60), {oneDecimal(v1), oneDecimal(v2), 55, oneDecimal(v4)});
  }
  return bytes;
}

// The first pixel in rect (clipped to the image) that is not of the colour.
inline std::optional<QPoint> otherThan(const QImage& image, const QRect& rect, const QColor& colour) {
  const QRect area = rect & image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixelColor(x, y) != colour) return QPoint(x, y);
    }
  }
  return std::nullopt;
}

// How many pixels in rect (clipped to the image) are of the colour.
inline int countOf(const QImage& image, const QRect& rect, const QColor& colour) {
  const QRect area = rect & image.rect();
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixelColor(x, y) == colour;
  }
  return count;
}

// The share of the pixel columns x0..x1 that hold a pixel of the series
// within 2 pixels of the height y: 1 when its line runs there unbroken.
inline double drawnAlong(const QImage& image, int x0, int x1, double y,
                         const std::function<bool(const QColor&)>& isSeries) {
  int found = 0;
  for (int x = x0; x <= x1; ++x) {
    for (int dy = -2; dy <= 2; ++dy) {
      const QPoint at(x, int(std::lround(y)) + dy);
      if (image.rect().contains(at) && isSeries(image.pixelColor(at))) {
        ++found;
        break;
      }
    }
  }
  return x1 >= x0 ? double(found) / (x1 - x0 + 1) : 0;
}

// The box of a value label's text, as the chart measures it to place it.
inline QSize valueLabelSize(const ChartWidget& chart, const QString& text) {
  return QFontMetrics(chart.yAxis->tickLabelFont()).boundingRect(QRect(), Qt::TextDontClip, text).size();
}

// Where each label of the value axis stands, in the chart's own pixels: its
// box right-aligned before the axis and centred on its tick.
inline std::vector<std::pair<QString, QRect>> valueLabelRects(const ChartWidget& chart) {
  const QCPAxis& axis = *chart.yAxis;
  const int right = chart.axisRect()->left() - axis.offset() - axis.tickLabelPadding();
  std::vector<std::pair<QString, QRect>> rects;
  const QVector<double> ticks = axis.tickVector();
  const QVector<QString> texts = axis.tickVectorLabels();
  for (int i = 0; i < ticks.size() && i < texts.size(); ++i) {
    const QSize size = valueLabelSize(chart, texts[i]);
    const double y = axis.coordToPixel(ticks[i]);
    rects.emplace_back(texts[i], QRect(QPoint(right - size.width(), int(std::floor(y - size.height() / 2.0))), size));
  }
  return rects;
}

// Every value label lies whole inside the part of the chart that shows
// (visible, in the picture's pixels; the chart's origin at origin) and is
// drawn there; the plot begins half a label below the visible top.
inline void expectValueLabelsShowWhole(const ChartWidget& chart, const QImage& picture,
                                       const QPoint& origin, const QRect& visible,
                                       const QColor& background) {
  const auto rects = valueLabelRects(chart);
  ASSERT_GE(rects.size(), 2u);
  for (const auto& [text, rect] : rects) {
    SCOPED_TRACE(text.toStdString());
    const QRect placed = rect.translated(origin);
    EXPECT_TRUE(visible.contains(placed))
        << "label at " << placed.top() << ".." << placed.bottom() << ", visible from "
        << visible.top() << " to " << visible.bottom();
    EXPECT_TRUE(otherThan(picture, placed & visible, background).has_value()) << "label not drawn";
  }
  const int halfLabel = valueLabelSize(chart, rects.back().first).height() / 2;
  const int plotTop = chart.axisRect()->top() + origin.y();
  EXPECT_GE(plotTop - visible.top(), halfLabel) << "the top label sticks out above the plot";
  EXPECT_LE(plotTop - visible.top(), halfLabel + 3) << "empty margin above the plot";
}

}  // namespace ChartPicture
