#pragma once

#include "core/clock.h"

// The computer's wall clock in local time.
class SystemClock : public Clock {
public:
  QDateTime now() const override;
};
