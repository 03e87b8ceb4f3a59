#include "platform/chartwidget.h"
#include "platform/rowlabelticker.h"
#include "platform/seriespoints.h"
#include "platform/valuescale.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>
#include <set>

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

// A matrix of count rows taken every `period` seconds from `start` seconds
// after midnight, as the log writes them: time texts "hh:mm", so a short
// period repeats a text; then the empty last row.
GrafData timedRows(int count, int period, int start = 0) {
  GrafData data(0, 4);
  for (int r = 0; r < count; ++r) {
    const QByteArray time = QTime(0, 0).addSecs(start + r * period).toString(u"HH:mm").toLatin1();
    const float values[] = {float(r % 50), 20, 30, 40};
    data.appendRow(time, values);
  }
  const float empty[4] = {NAN, NAN, NAN, NAN};
  data.appendRow({}, empty);
  return data;
}

int minuteOf(const QString& hhmm) { return hhmm.left(2).toInt() * 60 + hhmm.mid(3).toInt(); }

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

namespace {

// The value axis ends on whole steps of 1, 2 or 5 times a power of ten, with
// room between the values and the axis, in at most a dozen steps.
TEST(ValueScaleTest, EndsOnWholeStepsAroundTheValues) {
  const struct {
    const char* name;
    double low, high;
    double lower, upper, step;
  } cases[] = {
      {"a day from -3 to 78", -3, 78, -10, 90, 10},
      {"0 to 80", 0, 80, -10, 90, 10},
      {"one level line", 5, 5, 3.5, 6.5, 0.5},
      {"a narrow band", 20, 21, 19.8, 21.2, 0.2},
      {"wide", -1000, 1000, -1500, 1500, 500},
      {"all below zero", -40, -39.5, -40.1, -39.4, 0.1},
      {"no values", 1, 0, 0, 1, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ValueScale scale = ValueScale::of(c.low, c.high);
    EXPECT_NEAR(scale.lower, c.lower, 1e-9);
    EXPECT_NEAR(scale.upper, c.upper, 1e-9);
    EXPECT_NEAR(scale.step, c.step, 1e-12);
    if (c.low <= c.high) {
      EXPECT_LT(scale.lower, c.low) << "a line on the axis would hide under it";
      EXPECT_GT(scale.upper, c.high);
    }
    const double steps = (scale.upper - scale.lower) / scale.step;
    EXPECT_NEAR(steps, std::round(steps), 1e-6);
    EXPECT_LE(std::round(steps), ValueScale::MaxSteps + 2);
  }
}

TEST(ValueScaleTest, RoundStepIsOneTwoOrFiveTimesAPowerOfTen) {
  const struct {
    double least, step;
  } cases[] = {{1, 1}, {1.01, 2}, {2, 2}, {3, 5}, {5.5, 10}, {8.9, 10}, {11, 20}, {0.013, 0.02}, {4500, 5000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.least);
    EXPECT_NEAR(ValueScale::roundStep(c.least), c.step, c.step * 1e-12);
  }
}

// Both charts label their value axis at every step from end to end: for
// values from -3 to 78, -10, 0, 10 ... 90.
TEST(ChartWidgetValueAxis, LabelsEveryStepFromEndToEnd) {
  for (const ChartLook& look : {ChartLook::screen(), ChartLook::print()}) {
    SCOPED_TRACE(look.lineWidth);
    ChartWidget chart(look);
    chart.resize(1287, 547);
    chart.show();
    GrafData data = timedRows(200, 10);
    data.setValue(7, 4, -3);
    data.setValue(150, 1, 78);
    chart.setData(data);
    chart.replot();
    const QVector<double> ticks = chart.yAxis->tickVector();
    QVector<double> expected;
    for (int v = -10; v <= 90; v += 10) expected.append(v);
    ASSERT_EQ(ticks.size(), expected.size());
    for (int i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], expected[i], 1e-9);
    EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, -10);
    EXPECT_DOUBLE_EQ(chart.yAxis->range().upper, 90);
  }
}

// Which rows get a label: every row when all fit; else the rows where a new
// stretch of whole time begins, the shortest stretch whose labels do not
// overlap; else (no times) every n-th row.
TEST(ChartWidgetLabels, RowsWhereTheTimeTurnsAWholeStretch) {
  const struct {
    const char* name;
    GrafData data;
    int width;
    int stretch;  // minutes; 0 for every row, -1 for every n-th row
  } cases[] = {
      {"a day of 10-second rows", timedRows(8640, 10), 1293, 60},
      {"a day of 10-second rows, narrow", timedRows(8640, 10), 400, 360},
      {"ten hours of minute rows", timedRows(600, 60), 1293, 30},
      {"a quarter hour of 10-second rows", timedRows(100, 10, 3600 + 25), 1293, 1},
      {"a day of periods of 608 s", timedRows(142, 608), 1293, 60},
      {"a day starting at 01:37", timedRows(8000, 10, 3600 + 37 * 60), 1293, 60},
      {"30 rows", timedRows(30, 10), 1293, 0},
      {"3 rows", timedRows(3, 600), 1293, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChartWidget chart(ChartLook::screen());
    chart.resize(c.width, 520);
    chart.show();
    chart.setData(c.data);
    chart.replot();
    const QMap<double, QString>& ticks = chart.rowTicker().ticks();
    ASSERT_FALSE(ticks.isEmpty());
    std::set<int> labelled;
    for (auto it = ticks.cbegin(); it != ticks.cend(); ++it) {
      labelled.insert(int(it.key()));
      EXPECT_EQ(it.value(), c.data.label(int(it.key())));
    }
    const int rows = c.data.rowCount() - 1;  // the empty last row has no time
    std::set<int> expected;
    for (int row = 0; row < rows; ++row) {
      const int minute = minuteOf(c.data.label(row));
      const bool begins = c.stretch == 0 ||
                          (row == 0 ? minute % c.stretch == 0
                                    : minute / c.stretch != minuteOf(c.data.label(row - 1)) / c.stretch);
      if (begins) expected.insert(row);
    }
    labelled.erase(rows);
    EXPECT_EQ(labelled, expected);
  }
}

// The first day of a long-day file names whole hours: 00:00, 01:00 ...
TEST(ChartWidgetLabels, ADayOfTenSecondRowsNamesWholeHours) {
  ChartWidget chart(ChartLook::print());
  chart.resize(1029, 753);
  chart.show();
  chart.setData(timedRows(8640, 10));
  chart.replot();
  const QMap<double, QString>& ticks = chart.rowTicker().ticks();
  ASSERT_GE(ticks.size(), 12);
  for (auto it = ticks.cbegin(); it != ticks.cend(); ++it) {
    EXPECT_TRUE(it.value().endsWith(QStringLiteral(":00"))) << it.value().toStdString();
  }
}

// Texts that are no times are labelled every n-th row, n a round number.
TEST(ChartWidgetLabels, TextsThatAreNoTimesEveryRoundNthRow) {
  GrafData data(0, 4);
  const float values[] = {1, 2, 3, 4};
  for (int r = 0; r < 2000; ++r) data.appendRow(QByteArray("row") + QByteArray::number(r), values);
  ChartWidget chart(ChartLook::screen());
  chart.resize(1293, 520);
  chart.show();
  chart.setData(data);
  chart.replot();
  const QList<double> rows = chart.rowTicker().ticks().keys();
  ASSERT_GE(rows.size(), 2);
  const double step = rows[1] - rows[0];
  EXPECT_DOUBLE_EQ(ValueScale::roundStep(step), step);
  for (int i = 0; i < rows.size(); ++i) EXPECT_DOUBLE_EQ(rows[i], i * step);
}

// The foot room is kept free of everything: the plot and its labels end
// above it, and the labels stand between the two.
TEST(ChartWidgetFoot, FootRoomStaysEmpty) {
  for (int foot : {0, 90}) {
    SCOPED_TRACE(foot);
    ChartWidget chart(ChartLook::screen());
    chart.resize(1287, 547);
    chart.show();
    chart.setFootRoom(foot);
    chart.setData(timedRows(8640, 10));
    chart.replot();
    const QImage image = chart.toPixmap(1287, 547).toImage();
    // Below the plot, right of the value axis's labels.
    const int bottom = chart.axisRect()->bottom();
    int lowestInk = -1;
    for (int y = bottom + 2; y < image.height(); ++y) {
      for (int x = chart.axisRect()->left() + 20; x < image.width(); ++x) {
        if (image.pixelColor(x, y) != Qt::black) lowestInk = y;
      }
    }
    EXPECT_GT(lowestInk, bottom + 2) << "the time labels are drawn below the plot";
    EXPECT_LT(lowestInk, image.height() - foot);
    EXPECT_GT(lowestInk, image.height() - foot - 30) << "the labels stand just above the foot";
  }
}

}  // namespace
