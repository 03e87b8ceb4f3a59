#include "platform/chartwidget.h"
#include "platform/seriespoints.h"
#include "platform/timeticker.h"
#include "platform/valuescale.h"
#include "testsupport/daylines.h"
#include "ui/chartpicture.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>
#include <utility>
#include <vector>

namespace {

QColor fromBgrColour(BgrColour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

BgrColour bgr(const QColor& c) {
  return BgrColour(c.red()) | (BgrColour(c.green()) << 8) | (BgrColour(c.blue()) << 16);
}

// A matrix like the log reader's: rows - 1 data rows with time texts one
// minute apart, values from the row number, and the empty last row.
GrafData logMatrix(int rows) {
  GrafData data(0, 4);
  for (int r = 0; r < rows - 1; ++r) {
    const float values[] = {float(r), float(r) + 0.5f, 0, float(-r)};
    data.appendRow(minuteText(r), values);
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
    const float values[] = {float(r % 50), 20, 30, 40};
    data.appendRow(minuteText((start + r * period) / 60), values);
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

// Each row at its minute of the day; empty cells are gaps; the row without
// a time (the matrix's empty last row) is not drawn.
TEST(ChartWidgetData, OnePointPerTimedRowAndSeries) {
  ChartWidget chart(ChartLook::screen());
  const GrafData data = logMatrix(6);
  chart.setData(data);
  EXPECT_EQ(chart.rowCount(), 6);
  EXPECT_EQ(chart.shownData(), data);
  for (int s = 0; s < 4; ++s) {
    const auto points = chart.graph(s)->data();
    ASSERT_EQ(points->size(), 5);
    for (int r = 0; r < 5; ++r) {
      EXPECT_EQ(points->at(r)->key, double(r));
      EXPECT_EQ(points->at(r)->value, double(data.value(r, s + 1)));
    }
  }
  EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, -0.5);
  EXPECT_DOUBLE_EQ(chart.xAxis->range().upper, 4.5);
  EXPECT_LT(chart.yAxis->range().lower, -4.0);
  EXPECT_GT(chart.yAxis->range().upper, 4.5);
}

// The row count cuts the chart to its first rows; a larger count adds
// empty rows, which have no time and draw nothing.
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
    const int kept = std::min(c.rows, 10);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(chart.graph(s)->data()->size(), std::min(kept, 9));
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

// A file of count rows spread evenly over one day (many rows a minute when
// count is large), values from the row number, and the empty last row.
GrafData dayOfRows(int count) {
  GrafData data(0, 4);
  for (int r = 0; r < count; ++r) {
    const float values[] = {float(r % 1000), 20, 30, 40};
    data.appendRow(minuteText(int(qint64(r) * 1440 / count)), values);
  }
  const float empty[4] = {NAN, NAN, NAN, NAN};
  data.appendRow({}, empty);
  return data;
}

// A long file gives per stretch of rows its first, lowest, highest and last
// value and its first gap, in time order: the lines look as with every row.
TEST(ChartWidgetData, LongFilesKeepTheShapeOfEveryStretch) {
  const struct {
    const char* name;
    int rows;
  } cases[] = {{"a day", 8641}, {"just full", SeriesPoints::FullRows}, {"just over", SeriesPoints::FullRows + 1},
               {"a long file", 200001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GrafData data = dayOfRows(c.rows - 1);
    // A spike, a dip and a run of empty cells somewhere in the middle.
    const int spike = c.rows / 3, dip = c.rows / 2, gap = 2 * c.rows / 3;
    data.setValue(spike, 1, 1e6f);
    data.setValue(dip, 1, -1e6f);
    for (int r = gap; r < gap + 50; ++r) data.setValue(r, 1, NAN);
    const TimeStretches times(data);
    ASSERT_EQ(times.stretches().size(), 1u);

    const QVector<QCPGraphData> points = SeriesPoints::of(data, 1, times, 0, 1);
    if (c.rows <= SeriesPoints::FullRows) {
      ASSERT_EQ(points.size(), c.rows - 1);
    } else {
      ASSERT_LE(points.size(), 5 * SeriesPoints::Buckets);
    }
    bool spikeSeen = false, dipSeen = false, gapSeen = false;
    double previousKey = -1;
    for (const QCPGraphData& p : points) {
      ASSERT_GT(p.key, previousKey);
      previousKey = p.key;
      if (std::isnan(p.value)) {
        gapSeen = gapSeen || (p.key >= times.placeOf(gap) && p.key < times.placeOf(gap + 50));
      }
      spikeSeen = spikeSeen || (p.value == 1e6 && p.key == times.placeOf(spike));
      dipSeen = dipSeen || (p.value == -1e6 && p.key == times.placeOf(dip));
    }
    EXPECT_TRUE(spikeSeen);
    EXPECT_TRUE(dipSeen);
    EXPECT_TRUE(gapSeen);
    EXPECT_EQ(points.first().key, 0.0);
    EXPECT_EQ(points.last().key, times.placeOf(c.rows - 2));  // the last row with a time
  }
}

// Between two stretches lies one empty point halfway, so the line breaks.
TEST(ChartWidgetData, AnOutageBreaksTheLine) {
  GrafData data = timedRows(3, 60, 5 * 3600);
  const GrafData later = timedRows(3, 60, 12 * 3600);
  const float values[] = {7, 7, 7, 7};
  for (int r = 0; r < 3; ++r) data.appendRow(later.labelBytes(r), values);
  const TimeStretches times(data);
  ASSERT_EQ(times.stretches().size(), 2u);
  const QVector<QCPGraphData> points = SeriesPoints::of(data, 1, times, 0, 2);
  ASSERT_EQ(points.size(), 7);
  EXPECT_EQ(points[2].key, 302);
  EXPECT_TRUE(std::isnan(points[3].value));
  EXPECT_DOUBLE_EQ(points[3].key, (302 + 720) / 2.0);
  EXPECT_EQ(points[4].key, 720);
}

// A window of a few rows across an outage breaks where the day's spacing
// says, also once cut to its row count; a whole matrix set afterwards is
// judged by its own rows again.
TEST(ChartWidgetData, AWindowBreaksByTheSpacingItIsGiven) {
  GrafData window = timedRows(2, 60, 5 * 3600);
  window = window.rows(0, 2);
  const float values[] = {7, 7, 7, 7};
  window.appendRow(QByteArrayView("12:00"), values);
  window.appendRow(QByteArrayView("12:01"), values);  // cut off by the row count
  ChartWidget chart(ChartLook::screen());
  chart.setWindow(window, 1.0);
  chart.setRowCount(3);
  chart.drawPending();
  EXPECT_EQ(chart.times().stretches().size(), 2u);
  chart.setData(window.rows(0, 3));
  chart.drawPending();
  EXPECT_EQ(chart.times().stretches().size(), 1u);
}

// Whatever the number of rows and the chart's width, the labels stand at
// whole stretches of time, never overlap, and name their time.
TEST(ChartWidgetLabels, WholeTimesThatNeverOverlap) {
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
    chart.setData(dayOfRows(c.rows - 1));
    chart.replot();

    const QVector<double> ticks = chart.xAxis->tickVector();
    const QVector<QString> texts = chart.xAxis->tickVectorLabels();
    ASSERT_FALSE(ticks.isEmpty());
    const int stretch = chart.timeTicker().lastStretch();
    const QFontMetricsF metrics(chart.xAxis->tickLabelFont());
    double previousRight = -1e9;
    for (int i = 0; i < ticks.size(); ++i) {
      EXPECT_EQ(std::fmod(ticks[i], stretch), 0.0) << ticks[i];
      EXPECT_EQ(texts[i], TimeTicker::timeText(ticks[i]));
      const double centre = chart.xAxis->coordToPixel(ticks[i]);
      const double half = metrics.horizontalAdvance(texts[i]) / 2;
      EXPECT_GT(centre - half, previousRight) << "label " << texts[i].toStdString() << " overlaps";
      previousRight = centre + half;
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
  const int onScreen = chart.xAxis->tickVector().size();

  QImage page(3000, 1000, QImage::Format_RGB32);
  QCPPainter painter(&page);
  chart.toPainter(&painter, 3000, 1000);
  painter.end();
  EXPECT_GT(chart.xAxis->tickVector().size(), onScreen);
  EXPECT_GT(chart.timeTicker().lastAxisLength(), 2000);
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

// The labels name the shortest whole stretch of time whose labels fit.
TEST(ChartWidgetLabels, ShortestWholeStretchThatFits) {
  const struct {
    const char* name;
    GrafData data;
    int width;
    int stretch;  // minutes
  } cases[] = {
      {"a day of 10-second rows", timedRows(8640, 10), 1293, 60},
      {"a day of 10-second rows, narrow", timedRows(8640, 10), 400, 360},
      {"ten hours of minute rows", timedRows(600, 60), 1293, 30},
      {"a quarter hour of 10-second rows", timedRows(100, 10, 3600 + 25), 1293, 1},
      {"a day of periods of 608 s", timedRows(142, 608), 1293, 60},
      {"a day starting at 01:37", timedRows(8000, 10, 3600 + 37 * 60), 1293, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChartWidget chart(ChartLook::screen());
    chart.resize(c.width, 520);
    chart.show();
    chart.setData(c.data);
    chart.replot();
    EXPECT_EQ(chart.timeTicker().lastStretch(), c.stretch);
    const QVector<double> ticks = chart.xAxis->tickVector();
    ASSERT_FALSE(ticks.isEmpty());
    EXPECT_LE(ticks.first() - c.stretch, chart.xAxis->range().lower) << "a label missing at the start";
    EXPECT_GE(ticks.last() + c.stretch, chart.xAxis->range().upper) << "a label missing at the end";
  }
}

// A day of 10-second rows names whole hours: 00:00, 01:00 ...
TEST(ChartWidgetLabels, ADayOfTenSecondRowsNamesWholeHours) {
  ChartWidget chart(ChartLook::print());
  chart.resize(1029, 753);
  chart.show();
  chart.setData(timedRows(8640, 10));
  chart.replot();
  const QVector<QString> texts = chart.xAxis->tickVectorLabels();
  ASSERT_GE(texts.size(), 12);
  for (const QString& text : texts) EXPECT_TRUE(text.endsWith(QStringLiteral(":00"))) << text.toStdString();
}

// Texts that are no times have no place: nothing is drawn, over the whole day.
TEST(ChartWidgetLabels, TextsThatAreNoTimesDrawNothing) {
  GrafData data(0, 4);
  const float values[] = {1, 2, 3, 4};
  for (int r = 0; r < 20; ++r) data.appendRow(QByteArray("row") + QByteArray::number(r), values);
  ChartWidget chart(ChartLook::screen());
  chart.setData(data);
  ASSERT_EQ(chart.graphCount(), 4);
  for (int s = 0; s < 4; ++s) EXPECT_TRUE(chart.graph(s)->data()->isEmpty());
  EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, 0);
  EXPECT_DOUBLE_EQ(chart.xAxis->range().upper, 1440);
}

// Days with a hole in the record, drawn on screen: no series pixel in the
// hole's columns, and the labels (whole hours or half hours) at their times
// of day.
struct HoleDay {
  const char* name;
  std::vector<std::pair<int, int>> spans;  // rows every 10 s from..to (seconds of the day, end excluded)
  int emptyFrom, emptyTo;                  // minutes of the day that must stay empty
};

void PrintTo(const HoleDay& day, std::ostream* os) { *os << day.name; }

class ChartWidgetHoles : public ::testing::TestWithParam<HoleDay> {};

TEST_P(ChartWidgetHoles, NothingDrawnWhereNothingWasRecorded) {
  const HoleDay& day = GetParam();
  GrafData data(0, 4);
  int row = 0;
  for (const auto& [from, to] : day.spans) {
    for (int second = from; second < to; second += 10, ++row) {
      // Values swing, so a line across the hole would cross every height.
      const float values[] = {float(row % 7) * 10, float(row % 5) * 10 + 5, 33, float(row % 3) * 20};
      data.appendRow(minuteText(second / 60), values);
    }
  }
  ChartWidget chart(ChartLook::screen());
  chart.resize(1287, 547);
  chart.show();
  chart.setData(data);
  chart.replot();
  const QImage image = chart.toPixmap(1287, 547).toImage();

  const QRect plot = chart.axisRect()->rect();
  const int left = int(std::ceil(chart.xAxis->coordToPixel(day.emptyFrom))) + 2;
  const int right = int(chart.xAxis->coordToPixel(day.emptyTo)) - 2;
  ASSERT_GT(right - left, 50) << "the hole spans many columns";
  const QColor grid = fromBgrColour(ChartLook::screen().grid);
  // Above the time axis's tick marks, which stand inside the plot.
  const int above = plot.bottom() - chart.xAxis->tickLengthIn() - 1;
  int seriesPixels = 0;
  for (int x = left; x <= right; ++x) {
    for (int y = plot.top() + 1; y < above; ++y) {
      const QColor c = image.pixelColor(x, y);
      seriesPixels += c != Qt::black && c != grid;
    }
  }
  EXPECT_EQ(seriesPixels, 0) << "a line drawn across the hole";
  // Outside the hole the lines are there.
  int drawnBefore = 0;
  for (int y = plot.top() + 1; y < above; ++y) {
    drawnBefore += image.pixelColor(left - 10, y) != Qt::black && image.pixelColor(left - 10, y) != grid;
  }
  EXPECT_GT(drawnBefore, 0);

  // The hour labels stand at their times: equal hours, equal distances.
  const QVector<double> ticks = chart.xAxis->tickVector();
  const QVector<QString> texts = chart.xAxis->tickVectorLabels();
  ASSERT_GE(ticks.size(), 3);
  const double hour = chart.xAxis->coordToPixel(ticks[1]) - chart.xAxis->coordToPixel(ticks[0]);
  for (int i = 0; i < ticks.size(); ++i) {
    SCOPED_TRACE(texts[i].toStdString());
    EXPECT_EQ(texts[i], TimeTicker::timeText(ticks[i]));
    EXPECT_EQ(int(ticks[i]) % chart.timeTicker().lastStretch(), 0);
    const double x = chart.xAxis->coordToPixel(ticks[i]);
    EXPECT_NEAR(x - chart.xAxis->coordToPixel(ticks[0]), hour * (ticks[i] - ticks[0]) / (ticks[1] - ticks[0]), 1.0);
    // The label is drawn there, below the plot.
    const QRect under(int(x) - 8, plot.bottom() + 4, 16, 20);
    EXPECT_TRUE(ChartPicture::otherThan(image, under, Qt::black).has_value()) << "no label under its tick";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Days, ChartWidgetHoles,
    ::testing::Values(HoleDay{"SixHoursMissing", {{0, 6 * 3600}, {12 * 3600, 86400}}, 6 * 60, 12 * 60},
                      HoleDay{"ClockSetBack", {{8 * 3600, 12 * 3600}, {6 * 3600, 7 * 3600}}, 7 * 60, 8 * 60}),
    [](const auto& info) { return std::string(info.param.name); });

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
