#pragma once

#include <QDateTime>

// The wall clock, behind an interface so tests can set the time of day.
class Clock {
public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
  // The same moment in milliseconds since 1970 UTC, for a caller that reads
  // the clock often and needs the local time only when the second changes.
  virtual qint64 msecsSinceEpoch() const { return now().toMSecsSinceEpoch(); }
};
