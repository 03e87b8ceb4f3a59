#pragma once

#include <QDateTime>

// The wall clock, behind an interface so tests can set the time of day.
class Clock {
public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
};
