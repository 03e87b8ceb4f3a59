#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

// A day in a log file for the picture tests of the two charts, and the pixel
// checks they make on a rendered chart.
namespace ChartPicture {

constexpr int DayRows = 8640;   // one line every 10 seconds
constexpr int ColdRows = 1440;  // 00:00 to 03:59:50
constexpr float Coldest = -3;   // the outdoor probe V04 on those rows, the lowest value of the day

// The log file of that day. The other probes stay at 2 and above, so no line
// but V04's is drawn at the coldest value. The file's first line is read as
// the column names, as the day's first line always is.
inline QByteArray coldMorningLog() {
  QByteArray bytes;
  for (int line = 0; line <= DayRows; ++line) {
    const int row = std::max(line - 1, 0);
    const int second = 10 * row;
    const double v1 = 2 + 76.0 * (row % 1440) / 1440;
    const double v2 = 20 + (row % 360) / 18.0;
    const double v4 = row < ColdRows ? Coldest : Coldest + 15.0 * (row - ColdRows) / DayRows;
    bytes += QStringLiteral("\"%1:%2\",%3,%4,55,%5\r\n")
                 .arg(second / 3600, 2, 10, QChar('0'))
                 .arg(second / 60 % 60, 2, 10, QChar('0'))
                 .arg(v1, 0, 'f', 1)
                 .arg(v2, 0, 'f', 1)
                 .arg(v4, 0, 'f', 1)
                 .toLatin1();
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

}  // namespace ChartPicture
