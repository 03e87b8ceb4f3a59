#pragma once

#include "core/grafdata.h"
#include "memory/largeblocks.h"

#include <optional>
#include <vector>

// Where the rows of a log matrix stand in the day, and where the record
// breaks, so that a chart draws time as it passed: each row at its time of
// day, and no line across an outage.
//
// A row's time is its "hh:mm" text. The log writes whole minutes, so the k
// consecutive rows that share a minute stand evenly within it (the i-th at
// minute + i/k). A row whose text is no time of day (the matrix's empty last
// row, a damaged line) has no place and is not drawn.
//
// The rows with a place fall into stretches drawn each as one line. A new
// stretch begins at a row
// - more than BreakFactor times the usual spacing after the row before (an
//   outage). The usual spacing is the median of the steps between
//   consecutive rows of different minutes: rows of one minute say nothing
//   of the period, and with them a 10-second period would make every change
//   of minute an outage.
// - earlier than the row before (the clock was set back): the new stretch
//   starts at its own time, over the earlier one.
class TimeStretches {
public:
  static constexpr double BreakFactor = 3;

  struct Stretch {
    int first;     // rows first..last; rows between without a place are skipped
    int last;
    bool setBack;  // begins earlier than the stretch before ends
  };

  // usualSpacing: the spacing outages are judged by, in minutes; without
  // it, that of these rows. A few rows scrolled into view are judged by
  // the whole day's, as they say too little of the period on their own.
  explicit TimeStretches(const GrafData& data, std::optional<double> usualSpacing = std::nullopt);

  // The usual spacing of the rows of data, without placing them.
  static double usualSpacingOf(const GrafData& data);

  // Minutes since midnight; NaN for a row without a place.
  double placeOf(int row) const;
  const std::vector<Stretch>& stretches() const { return m_stretches; }
  // Minutes; 0 while no two rows differ in minute.
  double usualSpacing() const { return m_usualSpacing; }
  // The earliest and the latest place of any row; NaN without rows.
  double earliest() const { return m_earliest; }
  double latest() const { return m_latest; }

  // The minute of the day of a "hh:mm" text, -1 for any other text.
  static int minuteOfDay(QByteArrayView text);

private:
  // Arrays of a value per row, made afresh each period: the blocks of a
  // period before are taken again, which costs no page fault.
  template <typename T>
  using PerRow = std::vector<T, LargeBlockAllocator<T>>;

  // Each row's minute of the day, -1 for a row without a time; the spacing
  // of those minutes, so that a load takes each row's time text once.
  static PerRow<int> minutesOf(const GrafData& data);
  static double usualSpacingOf(const PerRow<int>& minutes);

  PerRow<double> m_places;
  std::vector<Stretch> m_stretches;
  double m_usualSpacing = 0;
  double m_earliest;
  double m_latest;
};
