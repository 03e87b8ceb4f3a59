/*
 * Turns the time texts of a log matrix into places on a day's axis and into stretches of rows to
 * be joined by a line. The constructor reads each row's minute once, then works on the list of
 * rows that have one, so a row without a time neither splits a run nor starts a stretch. Places
 * hold fractions of a minute, while breaks are judged on whole minutes.
 */
#include "graph/timestretches.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double NoPlace = std::numeric_limits<double>::quiet_NaN();

template <typename Steps>
double median(Steps steps) {
  if (steps.empty()) return 0;
  const auto middle = steps.begin() + std::ptrdiff_t(steps.size() / 2);
  std::nth_element(steps.begin(), middle, steps.end());
  if (steps.size() % 2 == 1) return *middle;
  // nth_element leaves nothing larger before middle, so the largest there is the lower of the two
  // middle steps: 1, 1, 2, 10 gives (1 + 2) / 2 = 1.5.
  const int below = *std::max_element(steps.begin(), middle);
  return (below + *middle) / 2.0;
}
}  // namespace

int TimeStretches::minuteOfDay(QByteArrayView text) {
  // -100 outweighs whatever the other digit adds, so one bad character makes the number negative:
  // "1x" gives 10 - 100 = -90.
  auto digit = [&](int i) { return text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -100; };
  if (text.size() != 5 || text[2] != ':') return -1;
  const int hours = 10 * digit(0) + digit(1);
  const int minutes = 10 * digit(3) + digit(4);
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return -1;
  return 60 * hours + minutes;
}

double TimeStretches::usualSpacingOf(const GrafData& data) { return usualSpacingOf(minutesOf(data)); }

TimeStretches::PerRow<int> TimeStretches::minutesOf(const GrafData& data) {
  PerRow<int> minutes(static_cast<std::size_t>(data.rowCount()));
  for (int row = 0; row < data.rowCount(); ++row) minutes[std::size_t(row)] = minuteOfDay(data.labelBytes(row));
  return minutes;
}

double TimeStretches::usualSpacingOf(const PerRow<int>& minutes) {
  PerRow<int> steps;
  steps.reserve(minutes.size());
  int before = -1;
  for (const int minute : minutes) {
    if (minute < 0) continue;
    if (before >= 0 && minute > before) steps.push_back(minute - before);
    // Moves on after a step back too, so the next step is measured from the clock's new time.
    before = minute;
  }
  return median(std::move(steps));
}

TimeStretches::TimeStretches(const GrafData& data, std::optional<double> usualSpacing) {
  const int rows = data.rowCount();
  const PerRow<int> minutes = minutesOf(data);

  // The timed rows in order: as many as the rows at most, reserved at once
  // (a day of a million rows otherwise grows it twenty times a period).
  PerRow<int> timed;
  timed.reserve(std::size_t(rows));
  for (int row = 0; row < rows; ++row) {
    if (minutes[std::size_t(row)] >= 0) timed.push_back(row);
  }
  m_usualSpacing = usualSpacing ? *usualSpacing : usualSpacingOf(minutes);

  // Places: each run of rows of one minute spread evenly over that minute.
  m_places.assign(std::size_t(rows), NoPlace);
  for (std::size_t i = 0; i < timed.size();) {
    const int minute = minutes[std::size_t(timed[i])];
    std::size_t end = i;
    while (end < timed.size() && minutes[std::size_t(timed[end])] == minute) ++end;
    for (std::size_t j = i; j < end; ++j) {
      // Three rows at 10:00 stand at 600, 600.33 and 600.67.
      m_places[std::size_t(timed[j])] = minute + double(j - i) / double(end - i);
    }
    i = end;
  }

  const double outage = BreakFactor * m_usualSpacing;
  for (std::size_t i = 0; i < timed.size(); ++i) {
    const int row = timed[i];
    if (i == 0) {
      m_stretches.push_back({row, row, false});
      continue;
    }
    const int step = minutes[std::size_t(row)] - minutes[std::size_t(timed[i - 1])];
    // With a usual spacing of 1, a step of 3 minutes still joins and 4 breaks.
    if (step < 0 || step > outage) {
      m_stretches.push_back({row, row, step < 0});
    } else {
      m_stretches.back().last = row;
    }
  }

  m_earliest = m_latest = NoPlace;
  if (!timed.empty()) {
    // The clock may have been set back, so the first and last timed rows need not be the extremes.
    const auto [low, high] = std::minmax_element(timed.begin(), timed.end(), [&](int a, int b) {
      return m_places[std::size_t(a)] < m_places[std::size_t(b)];
    });
    m_earliest = m_places[std::size_t(*low)];
    m_latest = m_places[std::size_t(*high)];
  }
}

double TimeStretches::placeOf(int row) const {
  return row >= 0 && row < int(m_places.size()) ? m_places[std::size_t(row)] : NoPlace;
}
