// The computer's clock: its milliseconds since 1970 are the moment now()
// gives, in UTC, with no time zone's offset in them.
#include "platform/systemclock.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemClock, GivesTheSameMomentBothWays) {
  const SystemClock clock;
  const qint64 before = clock.msecsSinceEpoch();
  const qint64 local = clock.now().toMSecsSinceEpoch();
  const qint64 after = clock.msecsSinceEpoch();
  EXPECT_LE(before, local);
  EXPECT_LE(local, after);
  EXPECT_LT(after - before, 1000);
}

}  // namespace
