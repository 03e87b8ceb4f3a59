/*
 * Checks that a 50 ms pause keeps handling events, so that 10 ms timers, a plain QTimer and a
 * one-shot QtTimer, fire before it returns.
 */
#include "platform/qteventpause.h"
#include "platform/qttimer.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(QtEventPause, HandlesTimersThatFallDueInside) {
  bool fired = false;
  QTimer::singleShot(10, [&] { fired = true; });
  QtEventPause().pause(50);
  EXPECT_TRUE(fired);
}

TEST(QtTimer, ATimerFiresItsHandlerInsideAPause) {
  // A repeating timer could tick several times within the 50 ms.
  QtTimer timer(10, true);
  int ticks = 0;
  timer.setTimeoutHandler([&] { ++ticks; });
  timer.start();
  EXPECT_TRUE(timer.isActive());
  QtEventPause().pause(50);
  EXPECT_EQ(ticks, 1);  // one-shot: once only
  EXPECT_FALSE(timer.isActive());
}

}  // namespace
