#pragma once

#include "core/clock.h"

// The computer's wall clock in local time.
class SystemClock : public Clock {
public:
  QDateTime now() const override;
  // Without the time zone, whose rules the C library looks up anew at every
  // conversion to local time.
  qint64 msecsSinceEpoch() const override;
};
