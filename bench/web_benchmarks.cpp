// The web view's chart image of a day of 8640 lines (a 10-second period):
// the first draw after the day file changed (read, parse, draw, PNG), for a
// day of smooth values and for one whose probe jumps every period, and a
// request answered from the cache; and the list of ten years of days, made
// and kept.

#include "web/chartimages.h"
#include "platform/chartpng.h"
#include "web/dayfiles.h"
#include "web/daylist.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int DayLines = 8640;

// The log folder with one full day: values that rise and fall through the
// day by some degrees, with the tenths that a probe's noise gives; on a
// jumpy day the fourth probe swings 6 degrees between periods.
class FullDay {
public:
  explicit FullDay(bool jumpy) : days(dir.path()) {
    QByteArray bytes;
    for (int line = 0; line < DayLines; ++line) {
      const int minute = line / 6;
      const QByteArray time = QByteArray::number(100 + minute / 60).right(2) + ':' +
                              QByteArray::number(100 + minute % 60).right(2);
      const int wave = (line % 1440 < 720 ? line % 1440 : 1440 - line % 1440) / 36;
      const double noise = (line * 7919 % 13 - 6) / 20.0;
      bytes += '"' + time + "\"," + QByteArray::number(20 + wave / 4.0 + noise) + ',' +
               QByteArray::number(30 - wave / 8.0) + ",0," + QByteArray::number(jumpy ? 15.5 + 6 * (line % 2) : 15.5 + noise) + "\r\n";
    }
    QFile file(QDir(dir.path()).filePath("240305.txt"));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
  }
  QTemporaryDir dir;
  DayFiles days;
};

FullDay& fullDay() {
  static FullDay day(false);
  return day;
}

FullDay& jumpyDay() {
  static FullDay day(true);
  return day;
}

void firstDraws(benchmark::State& state, FullDay& day) {
  ChartPng painter;
  qint64 clockMs = 0;
  for (auto _ : state) {
    // A new cache each time: every request is the first after a change.
    ChartImages charts(day.days, painter, [&clockMs] { return clockMs += ChartImages::MinDrawGapMs; });
    benchmark::DoNotOptimize(charts.png(QStringLiteral("240305"), ChartImages::DefaultWidth, {}));
  }
}

void BM_WebChartFirstDraw(benchmark::State& state) { firstDraws(state, fullDay()); }
BENCHMARK(BM_WebChartFirstDraw)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_WebChartFirstDrawJumpyDay(benchmark::State& state) { firstDraws(state, jumpyDay()); }
BENCHMARK(BM_WebChartFirstDrawJumpyDay)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WebChartCached(benchmark::State& state) {
  ChartPng painter;
  ChartImages charts(fullDay().days, painter, [] { return qint64(0); });
  charts.png(QStringLiteral("240305"), ChartImages::DefaultWidth, {});
  for (auto _ : state) benchmark::DoNotOptimize(charts.png(QStringLiteral("240305"), ChartImages::DefaultWidth, {}));
}
BENCHMARK(BM_WebChartCached)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

namespace {

// The list of days of a folder of ten years of day files: the page made,
// as it is once per listing, and the page asked for again.
QList<DayFiles::Day> tenYearsOfDays() {
  QList<DayFiles::Day> days;
  for (int day = 0; day < 3650; ++day)
    days.append({QDate(2010, 1, 1).addDays(day).toString(QStringLiteral("yyMMdd")), 240000 + day});
  return days;
}

void BM_WebDayListMade(benchmark::State& state) {
  const QList<DayFiles::Day> days = tenYearsOfDays();
  for (auto _ : state) {
    DayList list;
    benchmark::DoNotOptimize(list.html(days, {}));
  }
}
BENCHMARK(BM_WebDayListMade)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WebDayListKept(benchmark::State& state) {
  const QList<DayFiles::Day> days = tenYearsOfDays();
  DayList list;
  list.html(days, {});
  for (auto _ : state) benchmark::DoNotOptimize(list.html(days, {}));
}
BENCHMARK(BM_WebDayListKept)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
