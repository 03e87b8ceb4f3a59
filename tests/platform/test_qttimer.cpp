#include "platform/qttimer.h"

#include "platform/qteventpause.h"
#include "testsupport/waituntil.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(QtTimer, ATimerFiresItsHandlerInsideAPause) {
  QtTimer timer(10, true);
  int ticks = 0;
  QObject::connect(&timer, &Timer::timeout, &timer, [&] { ++ticks; });
  timer.start();
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(QtEventPause().pause(50), EventPause::End::Elapsed);
  EXPECT_EQ(ticks, 1);  // one-shot: once only
  EXPECT_FALSE(timer.isActive());
}

// Every listener hears each tick; one that is destroyed is disconnected
// with it, and the others go on hearing.
TEST(QtTimer, EveryListenerHearsTheTickUntilItIsDestroyed) {
  QtTimer timer(10, true);
  QObject kept;
  auto gone = std::make_unique<QObject>();
  int keptTicks = 0;
  int goneTicks = 0;
  QObject::connect(&timer, &Timer::timeout, &kept, [&] { ++keptTicks; });
  QObject::connect(&timer, &Timer::timeout, gone.get(), [&] { ++goneTicks; });

  timer.start();
  ASSERT_TRUE(waitUntil([&] { return keptTicks == 1 && goneTicks == 1; }));

  gone.reset();
  timer.start();
  ASSERT_TRUE(waitUntil([&] { return keptTicks == 2; }));
  EXPECT_EQ(goneTicks, 1);
}

}  // namespace
