// Chart images: drawn once per change of the day file and width, kept in a
// bounded cache, and never drawn back to back.
#include "webfixture.h"

#include "web/chartpng.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

const QByteArray TwoRows = "\"h\",1,2,3,4\r\n\"08:00\",1,2,3,4\r\n\"08:10\",5,6,7,8\r\n";

class ChartCache : public ::testing::Test {
protected:
  ChartImages::Result draw(const QString& day, int width = 800) { return f.charts.png(day, width, labels); }
  std::array<QString, 4> labels{QStringLiteral("Boiler"), QStringLiteral("Room"), QStringLiteral("C:"), QStringLiteral("D:")};
  void later() { f.clockMs += ChartImages::MinDrawGapMs; }
  RouterFixture f;
};

TEST_F(ChartCache, DrawsOncePerChangeOfTheDayFile) {
  f.writeLog("240305.txt", TwoRows);
  EXPECT_EQ(draw("240305").png, "rows=3 width=800 05.03.2024 Boiler");
  later();
  EXPECT_EQ(draw("240305").png, "rows=3 width=800 05.03.2024 Boiler");
  EXPECT_EQ(f.painter.calls, 1);

  f.writeLog("240305.txt", TwoRows + "\"08:20\",1,1,1,1\r\n");
  later();
  EXPECT_EQ(draw("240305").png, "rows=4 width=800 05.03.2024 Boiler");
  EXPECT_EQ(f.painter.calls, 2);
}

TEST_F(ChartCache, WithinTheGapGivesTheImageBeforeTheChangeOrBusy) {
  f.writeLog("240305.txt", TwoRows);
  f.writeLog("240301.txt", TwoRows);
  ASSERT_EQ(draw("240305").outcome, ChartImages::Outcome::Image);
  f.writeLog("240305.txt", TwoRows + "\"08:20\",1,1,1,1\r\n");
  EXPECT_EQ(draw("240305").png, "rows=3 width=800 05.03.2024 Boiler");
  EXPECT_EQ(draw("240301").outcome, ChartImages::Outcome::Busy);
  EXPECT_EQ(f.painter.calls, 1);
  later();
  EXPECT_EQ(draw("240301").outcome, ChartImages::Outcome::Image);
}

TEST_F(ChartCache, WidthsAreTakenInStepsWithinLimits) {
  struct Case {
    int asked;
    int drawn;
  };
  for (const Case c : {Case{1, 300}, Case{349, 300}, Case{350, 400}, Case{849, 800}, Case{1999, 2000},
                       Case{5000, 2000}, Case{-3, 300}}) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(ChartImages::widthFor(c.asked), c.drawn);
  }
  f.writeLog("240305.txt", TwoRows);
  draw("240305", 820);
  later();
  draw("240305", 780);
  EXPECT_EQ(f.painter.calls, 1);
}

TEST_F(ChartCache, KeepsOnlyTheLatestImages) {
  f.writeLog("240305.txt", TwoRows);
  for (int i = 0; i <= ChartImages::MaxImages; ++i) {
    draw("240305", ChartImages::MinWidth + i * ChartImages::WidthStep);
    later();
  }
  const int drawn = f.painter.calls;
  draw("240305", ChartImages::MinWidth + ChartImages::MaxImages * ChartImages::WidthStep);
  EXPECT_EQ(f.painter.calls, drawn);  // the latest is kept
  later();
  draw("240305", ChartImages::MinWidth);  // the oldest is gone
  EXPECT_EQ(f.painter.calls, drawn + 1);
}

TEST_F(ChartCache, NoDayFileNoImage) {
  EXPECT_EQ(draw("240305").outcome, ChartImages::Outcome::NoDayFile);
  f.writeLog("240305.txt", "no list of columns\r\n");
  EXPECT_EQ(draw("240305").png, "rows=0 width=800 05.03.2024 Boiler");
}

// The image has the screen's look, so its series have the colours of the
// readouts beside it on the page, under a strip with the date and each
// probe's label by a square of its colour.
TEST(ChartPng, DrawsTheScreensLookUnderADateAndAColourKey) {
  GrafData data(0, 4);
  for (int row = 0; row < 50; ++row) {
    const float values[4] = {float(row), float(row + 10), float(row + 20), float(row + 30)};
    data.appendRow(QByteArray("08:") + QByteArray::number(row).rightJustified(2, '0'), values);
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
