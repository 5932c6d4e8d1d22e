/*
 * Drives the timer through the port writes a program would make and checks its count and the
 * moment of its next expiry. Program sends the control word, then the count's low and high bytes,
 * all at one time. No machine runs here, so a test calls Expire itself to move on to the next
 * interval.
 */
#include "platform/interval_timer.h"

#include <gtest/gtest.h>

namespace swirl {
namespace {

void Program(IntervalTimer& t, uint32_t count, uint64_t now) {
  t.WritePort(IntervalTimer::kControlPort, IntervalTimer::kChannel0RateGenerator, now);
  t.WritePort(IntervalTimer::kChannel0Port, static_cast<uint8_t>(count), now);
  t.WritePort(IntervalTimer::kChannel0Port, static_cast<uint8_t>(count >> 8), now);
}

TEST(IntervalTimer, CountsFromTheControlWordAndRepeats) {
  IntervalTimer t;
  EXPECT_EQ(t.next_expiry(), 65536u);  // power-on rate
  Program(t, 23868, 1000);
  EXPECT_EQ(t.count(), 23868u);
  EXPECT_EQ(t.next_expiry(), 1000u + 23868u);
  t.Expire();
  EXPECT_EQ(t.next_expiry(), 1000u + 2 * 23868u);
}

TEST(IntervalTimer, ZeroMeans65536AndTheChannelWaitsForBothBytes) {
  IntervalTimer t;
  t.WritePort(IntervalTimer::kControlPort, IntervalTimer::kChannel0RateGenerator, 50);
  EXPECT_EQ(t.next_expiry(), IntervalTimer::kNever);
  t.WritePort(IntervalTimer::kChannel0Port, 0, 50);
  EXPECT_EQ(t.next_expiry(), IntervalTimer::kNever);
  // The second byte completes the count: two zero bytes read as 65536, measured from the time
  // passed in, 50.
  t.WritePort(IntervalTimer::kChannel0Port, 0, 50);
  EXPECT_EQ(t.count(), 65536u);
  EXPECT_EQ(t.next_expiry(), 50u + 65536u);
  ASSERT_EQ(t.history().size(), 1u);
  EXPECT_EQ(t.history()[0].count, 65536u);
}

}  // namespace
}  // namespace swirl
