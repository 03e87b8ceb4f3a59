/*
 * Checks the receive buffer on its own, without a port: when add() reports that enough characters
 * wait, and how take() hands them out.
 */
#include "platform/receivebuffer.h"

#include <gtest/gtest.h>

namespace {

TEST(ReceiveBufferTest, TellsTheHandlerOnceTheThresholdIsReached) {
  struct Case {
    const char* name;
    qint16 threshold;
    QList<QByteArray> arrivals;
    // The expected add() result for the arrival at the same index, so both lists need equal
    // length.
    QList<bool> told;
  } const cases[] = {
      {"each_character", 1, {"A", "BC"}, {true, true}},
      {"three_at_least", 3, {"A", "B", "CD"}, {false, false, true}},
      {"never_below_one", 0, {"ABC"}, {false}},
      {"nothing_added", 1, {""}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReceiveBuffer buffer;
    buffer.setThreshold(c.threshold);
    // Nothing is taken between arrivals, so they add up: at threshold 3, "A", "B", "CD" leave 1,
    // 2, then 4 waiting.
    for (qsizetype i = 0; i < c.arrivals.size(); ++i) EXPECT_EQ(buffer.add(c.arrivals[i]), c.told[i]) << i;
  }
}

TEST(ReceiveBufferTest, TakesAtMostInputLenInTheOrderReceived) {
  ReceiveBuffer buffer;
  buffer.add("AB");
  buffer.add("CDE");
  EXPECT_EQ(buffer.count(), 5);
  buffer.setInputLength(2);
  EXPECT_EQ(buffer.take(), QByteArray("AB"));
  EXPECT_EQ(buffer.count(), 3);
  buffer.setInputLength(0);  // all that waits
  EXPECT_EQ(buffer.take(), QByteArray("CDE"));
  EXPECT_EQ(buffer.take(), QByteArray());
  buffer.add("F");
  buffer.clear();
  EXPECT_EQ(buffer.count(), 0);
}

}  // namespace
