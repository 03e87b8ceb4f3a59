// The web view's chart image, drawn off screen with the windows' chart code.
#include "platform/chartpng.h"

#include "core/grafdata.h"
#include "testsupport/daylines.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The image has the screen's look, so its series have the colours of the
// readouts beside it on the page, under a strip with the date and each
// probe's label by a square of its colour.
TEST(ChartPng, DrawsTheScreensLookUnderADateAndAColourKey) {
  GrafData data(0, 4);
  for (int row = 0; row < 50; ++row) {
    const float values[4] = {float(row), float(row + 10), float(row + 20), float(row + 30)};
    data.appendRow(minuteText(8 * 60 + row), values);
  }
  // A wide image takes the strip in one line; a narrow one in two, so
  // that no label is cut at the image's edge.
  const struct {
    int width;
    ChartCaption caption;
    int lines;
  } cases[] = {{600, {"05.03.2024", {"Boiler", "Room", "C:", "D:"}}, 1},
               {300, {"05.03.2024", {"Boiler", "Room", "Outside", "Water"}}, 2}};
  ChartPng painter;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    QImage image;
    ASSERT_TRUE(image.loadFromData(painter.png(data, c.width, c.caption), "PNG"));
    const int strip = ChartPng::captionHeight(c.width, c.caption);
    EXPECT_EQ(strip, c.lines * ChartPng::CaptionHeight);
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), strip + ChartPng::chartHeight(c.width));
    EXPECT_EQ(image.pixelColor(2, strip + 2), QColor(Qt::black));
    // The readouts' colours: V01 red, V02 cyan, V03 yellow, V04 green; in
    // the strip (the key) and below it (the series).
    const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 255), qRgb(255, 255, 0), qRgb(0, 255, 0)};
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      int inKey = 0, inChart = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (image.pixel(x, y) == colours[k]) ++(y < strip ? inKey : inChart);
        }
      }
      EXPECT_GT(inKey, 20);
      EXPECT_GT(inChart, 100);
    }
    // Text in the strip: light pixels beside the key's squares, none in the
    // last columns, where a label too long for the line would be cut.
    int text = 0;
    int atEdge = 0;
    for (int y = 0; y < strip; ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const bool light = qGray(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) == qBlue(image.pixel(x, y));
        text += light;
        atEdge += light && x >= image.width() - 3;
      }
    }
    EXPECT_GT(text, 100);
    EXPECT_EQ(atEdge, 0);
  }
}

}  // namespace
