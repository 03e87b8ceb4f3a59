#include "graph/timestretches.h"

#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A matrix of the given time texts, one value column, and the reader's
// empty last row.
GrafData rowsAt(const std::vector<const char*>& times) {
  GrafData data(0, 1);
  float value = 0;
  for (const char* time : times) {
    value += 1;
    data.appendRow(QByteArrayView(time), &value);
  }
  const float empty = NAN;
  data.appendRow({}, &empty);
  return data;
}

struct StretchCase {
  const char* name;
  std::vector<const char*> times;
  double usualSpacing;
  std::vector<TimeStretches::Stretch> stretches;
};

void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }

class TimeStretchesTable : public ::testing::TestWithParam<StretchCase> {};

// Where the record breaks: after a step longer than three times the median
// step between minutes, and where the clock goes back.
TEST_P(TimeStretchesTable, BreaksWhereTheRecordBreaks) {
  const StretchCase& c = GetParam();
  const TimeStretches times(rowsAt(c.times));
  EXPECT_DOUBLE_EQ(times.usualSpacing(), c.usualSpacing);
  EXPECT_DOUBLE_EQ(TimeStretches::usualSpacingOf(rowsAt(c.times)), c.usualSpacing);
  ASSERT_EQ(times.stretches().size(), c.stretches.size());
  for (std::size_t i = 0; i < c.stretches.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(times.stretches()[i].first, c.stretches[i].first);
    EXPECT_EQ(times.stretches()[i].last, c.stretches[i].last);
    EXPECT_EQ(times.stretches()[i].setBack, c.stretches[i].setBack);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Days, TimeStretchesTable,
    ::testing::Values(
        StretchCase{"EveryMinute", {"08:00", "08:01", "08:02", "08:03"}, 1, {{0, 3, false}}},
        StretchCase{"TenSecondsSixRowsAMinute",
                    {"08:00", "08:00", "08:00", "08:01", "08:01", "08:02"},
                    1,
                    {{0, 5, false}}},
        StretchCase{"SixHoursMissing",
                    {"05:57", "05:58", "05:59", "12:00", "12:01", "12:02"},
                    1,
                    {{0, 2, false}, {3, 5, false}}},
        StretchCase{"ThreeSpacingsIsNoOutage", {"08:00", "08:10", "08:20", "08:50", "09:00"}, 10,
                    {{0, 4, false}}},
        StretchCase{"JustOverThreeSpacings", {"08:00", "08:10", "08:20", "08:51", "09:01"}, 10,
                    {{0, 2, false}, {3, 4, false}}},
        StretchCase{"ClockSetBack",
                    {"10:00", "10:01", "10:02", "09:00", "09:01", "09:02"},
                    1,
                    {{0, 2, false}, {3, 5, true}}},
        StretchCase{"SetBackByAMinuteOnly", {"10:00", "10:01", "10:02", "10:01", "10:02"}, 1,
                    {{0, 2, false}, {3, 4, true}}},
        StretchCase{"TextsThatAreNoTimesAreSkipped",
                    {"08:00", "xx:yy", "08:01", "25:00", "08:02"},
                    1,
                    {{0, 4, false}}},
        StretchCase{"OneMinuteOnly", {"08:00", "08:00", "08:00"}, 0, {{0, 2, false}}},
        StretchCase{"NoTimes", {"a", "b"}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Three rows scrolled into view across an outage: on their own, the long
// step weighs in their median and hides the outage; by the day's spacing
// the line breaks there.
TEST(TimeStretchesWindow, AFewRowsAreJudgedByTheDaysSpacing) {
  const GrafData window = rowsAt({"05:59", "12:00", "12:01"});
  EXPECT_EQ(TimeStretches(window).stretches().size(), 1u);
  const TimeStretches byTheDay(window, 1.0);
  EXPECT_DOUBLE_EQ(byTheDay.usualSpacing(), 1.0);
  ASSERT_EQ(byTheDay.stretches().size(), 2u);
  EXPECT_EQ(byTheDay.stretches()[1].first, 1);
}

// Rows of one minute stand evenly within it; a row without a time has no place.
TEST(TimeStretchesPlaces, RowsOfOneMinuteSpreadOverIt) {
  const TimeStretches times(rowsAt({"00:00", "00:00", "00:00", "00:01", "12:30", "12:30", "bad"}));
  const double expected[] = {0, 1 / 3.0, 2 / 3.0, 1, 750, 750.5};
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    EXPECT_DOUBLE_EQ(times.placeOf(row), expected[row]);
  }
  EXPECT_TRUE(std::isnan(times.placeOf(6)));
  EXPECT_TRUE(std::isnan(times.placeOf(7)));  // the empty last row
  EXPECT_DOUBLE_EQ(times.earliest(), 0);
  EXPECT_DOUBLE_EQ(times.latest(), 750.5);
}

// After the clock was set back, the earliest place is the new stretch's.
TEST(TimeStretchesPlaces, EarliestAndLatestOverAllStretches) {
  const TimeStretches times(rowsAt({"10:00", "10:01", "09:00", "09:01"}));
  EXPECT_DOUBLE_EQ(times.earliest(), 540);
  EXPECT_DOUBLE_EQ(times.latest(), 601);
  const TimeStretches none(rowsAt({}));
  EXPECT_TRUE(std::isnan(none.earliest()));
  EXPECT_TRUE(none.stretches().empty());
}

}  // namespace
