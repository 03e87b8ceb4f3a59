#include "platform/chartwidget.h"
#include "platform/rowlabelticker.h"
#include "platform/seriespoints.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>

namespace {

BgrColour bgr(const QColor& c) {
  return BgrColour(c.red()) | (BgrColour(c.green()) << 8) | (BgrColour(c.blue()) << 16);
}

// A matrix like the log reader's: rows - 1 data rows with time texts one
// minute apart, values from the row number, and the empty last row.
GrafData logMatrix(int rows) {
  GrafData data(0, 4);
  for (int r = 0; r < rows - 1; ++r) {
    const QByteArray time = QByteArray::number(r / 60 % 24).rightJustified(2, '0') + ':' +
                            QByteArray::number(r % 60).rightJustified(2, '0');
    const float values[] = {float(r), float(r) + 0.5f, 0, float(-r)};
    data.appendRow(time, values);
  }
  const float empty[4] = {NAN, NAN, NAN, NAN};
  data.appendRow({}, empty);
  return data;
}

TEST(ChartWidgetLook, ScreenAndPrint) {
  const struct {
    const char* name;
    ChartLook look;
    BgrColour background, text, axisLine;
    BgrColour series[4];
    int width;
    bool smooth;
  } cases[] = {
      {"screen", ChartLook::screen(), 0x000000, 0xFFFFFF, 0xFFFFFF,
       {0x0000FF, 0xFFFF00, 0x00FFFF, 0x00FF00}, 1, true},
      {"print", ChartLook::print(), 0xFFFFFF, 0x000000, 0x808080,
       {0x0000FF, 0xFF0000, 0x00FFFF, 0x00C000}, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChartWidget chart(c.look);
    chart.setData(logMatrix(5));
    EXPECT_EQ(bgr(chart.axisRect()->backgroundBrush().color()), c.background);
    for (QCPAxis* axis : {chart.xAxis, chart.yAxis}) {
      EXPECT_EQ(bgr(axis->tickLabelColor()), c.text);
      EXPECT_EQ(bgr(axis->labelColor()), c.text);
      EXPECT_EQ(bgr(axis->basePen().color()), c.axisLine);
    }
    EXPECT_EQ(chart.yAxis->label(), QStringLiteral("Upisati dijagram:"));
    ASSERT_EQ(chart.graphCount(), 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(bgr(chart.graph(i)->pen().color()), c.series[i]) << "series " << i;
      EXPECT_EQ(chart.graph(i)->pen().width(), c.width);
      EXPECT_TRUE(chart.graph(i)->adaptiveSampling());
      EXPECT_EQ(chart.graph(i)->antialiased(), c.smooth);
    }
  }
}

// One category per row, the row index as x; empty cells are gaps.
TEST(ChartWidgetData, OnePointPerRowAndSeries) {
  ChartWidget chart(ChartLook::screen());
  const GrafData data = logMatrix(6);
  chart.setData(data);
  EXPECT_EQ(chart.rowCount(), 6);
  EXPECT_EQ(chart.shownData(), data);
  for (int s = 0; s < 4; ++s) {
    const auto points = chart.graph(s)->data();
    ASSERT_EQ(points->size(), 6);
    for (int r = 0; r < 6; ++r) {
      EXPECT_EQ(points->at(r)->key, double(r));
      if (r < 5) {
        EXPECT_EQ(points->at(r)->value, double(data.value(r, s + 1)));
      } else {
        EXPECT_TRUE(std::isnan(points->at(r)->value));
      }
    }
  }
  EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, -0.5);
  EXPECT_DOUBLE_EQ(chart.xAxis->range().upper, 5.5);
  EXPECT_LT(chart.yAxis->range().lower, -4.0);
  EXPECT_GT(chart.yAxis->range().upper, 4.5);
}

// The row count cuts the chart to its first rows; a larger count adds
// empty categories.
TEST(ChartWidgetData, RowCountKeepsTheFirstRows) {
  const struct {
    int set, rows;
  } cases[] = {{3, 3}, {10, 10}, {0, 0}, {12, 12}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    ChartWidget chart(ChartLook::print());
    const GrafData data = logMatrix(10);
    chart.setData(data);
    chart.setRowCount(c.set);
    ASSERT_EQ(chart.rowCount(), c.rows);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(chart.graph(s)->data()->size(), c.rows);
    const int kept = std::min(c.rows, 10);
    if (kept > 0) {
      EXPECT_EQ(chart.shownData().rows(0, kept), data.rows(0, kept));
    }
    for (int r = kept; r < c.rows; ++r) EXPECT_FALSE(chart.shownData().hasValue(r, 1));
  }
}

// A scrolled window marks its points, so a value between two empty cells
// shows; a whole day draws lines only.
TEST(ChartWidgetData, ShortStretchesMarkTheirPoints) {
  const struct {
    int rows;
    bool marked;
  } cases[] = {{4, true}, {31, true}, {100, true}, {101, false}, {8641, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    ChartWidget chart(ChartLook::screen());
    chart.setData(logMatrix(c.rows));
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(chart.graph(s)->scatterStyle().shape() != QCPScatterStyle::ssNone, c.marked);
    }
  }
}

TEST(ChartWidgetData, EmptyMatrixClearsTheChart) {
  ChartWidget chart(ChartLook::screen());
  chart.setData(logMatrix(8));
  chart.setData(GrafData());
  EXPECT_EQ(chart.rowCount(), 0);
  EXPECT_EQ(chart.graphCount(), 0);
}

// A long file gives per stretch of rows its first, lowest, highest and last
// value and its first gap, in row order: the lines look as with every row.
TEST(ChartWidgetData, LongFilesKeepTheShapeOfEveryStretch) {
  const struct {
    const char* name;
    int rows;
  } cases[] = {{"a day", 8641}, {"just full", SeriesPoints::FullRows}, {"just over", SeriesPoints::FullRows + 1},
               {"a long file", 200001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GrafData data = logMatrix(c.rows);
    // A spike, a dip and a run of empty cells somewhere in the middle.
    const int spike = c.rows / 3, dip = c.rows / 2, gap = 2 * c.rows / 3;
    data.setValue(spike, 1, 1e6f);
    data.setValue(dip, 1, -1e6f);
    for (int r = gap; r < gap + 50; ++r) data.setValue(r, 1, NAN);

    const QVector<QCPGraphData> points = SeriesPoints::of(data, 1);
    if (c.rows <= SeriesPoints::FullRows) {
      ASSERT_EQ(points.size(), c.rows);
    } else {
      ASSERT_LE(points.size(), 5 * SeriesPoints::Buckets);
    }
    bool spikeSeen = false, dipSeen = false, gapSeen = false;
    double previousKey = -1;
    for (const QCPGraphData& p : points) {
      ASSERT_GT(p.key, previousKey);
      ASSERT_EQ(p.key, std::floor(p.key));
      previousKey = p.key;
      const int row = int(p.key);
      if (std::isnan(p.value)) {
        EXPECT_FALSE(data.hasValue(row, 1));
      } else {
        EXPECT_EQ(p.value, double(data.value(row, 1)));
      }
      spikeSeen = spikeSeen || p.value == 1e6;
      dipSeen = dipSeen || p.value == -1e6;
      gapSeen = gapSeen || (row >= gap && row < gap + 50 && std::isnan(p.value));
    }
    EXPECT_TRUE(spikeSeen);
    EXPECT_TRUE(dipSeen);
    EXPECT_TRUE(gapSeen);
    EXPECT_EQ(points.first().key, 0.0);
    EXPECT_EQ(points.last().key, double(c.rows - 1));  // the empty last row
  }
}

// Whatever the number of rows and the chart's width, the labelled rows are a
// subset whose texts never overlap, each the time text of its row.
TEST(ChartWidgetLabels, SubsetNeverOverlaps) {
  const struct {
    int rows;
    int width;
  } cases[] = {{2, 1293}, {4, 300}, {31, 1293}, {1441, 1293}, {8641, 1293},
               {8641, 400}, {100001, 1293}, {100001, 160}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.width << " px");
    ChartWidget chart(ChartLook::screen());
    chart.resize(c.width, 520);
    chart.show();
    const GrafData data = logMatrix(c.rows);
    chart.setData(data);
    chart.replot();

    auto* ticker = dynamic_cast<QCPAxisTickerText*>(chart.xAxis->ticker().data());
    ASSERT_NE(ticker, nullptr);
    const QMap<double, QString>& ticks = ticker->ticks();
    ASSERT_FALSE(ticks.isEmpty());
    const QFontMetricsF metrics(chart.xAxis->tickLabelFont());
    double previousRight = -1e9;
    for (auto it = ticks.cbegin(); it != ticks.cend(); ++it) {
      const double row = it.key();
      ASSERT_EQ(row, std::floor(row));
      ASSERT_GE(row, 0);
      ASSERT_LT(row, c.rows);
      EXPECT_EQ(it.value(), data.label(int(row)));
      const double centre = chart.xAxis->coordToPixel(row);
      const double half = metrics.horizontalAdvance(it.value()) / 2;
      EXPECT_GT(centre - half, previousRight) << "label at row " << row << " overlaps";
      previousRight = centre + half;
    }
    EXPECT_LE(ticks.size(), chart.axisRect()->width() / metrics.horizontalAdvance("00:00") + 1);
    if (c.rows <= 4) {
      EXPECT_EQ(ticks.size(), c.rows);  // room for every row
    }
  }
}

// Drawn at another size (as for a page), the labels are chosen for that size.
TEST(ChartWidgetLabels, DrawingAtAnotherSizeChoosesForThatSize) {
  ChartWidget chart(ChartLook::print());
  chart.resize(1293, 520);
  chart.show();
  chart.setData(logMatrix(8641));
  chart.replot();
  auto* ticker = dynamic_cast<QCPAxisTickerText*>(chart.xAxis->ticker().data());
  ASSERT_NE(ticker, nullptr);
  const int onScreen = ticker->ticks().size();

  QImage page(3000, 1000, QImage::Format_RGB32);
  QCPPainter painter(&page);
  chart.toPainter(&painter, 3000, 1000);
  painter.end();
  EXPECT_GT(ticker->ticks().size(), onScreen);
  EXPECT_GT(chart.rowTicker().lastAxisLength(), 2000);
}

}  // namespace
