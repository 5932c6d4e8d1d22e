/*
 * Checks the reading of a position given as a tick or as a time, and that converting a tick to
 * seconds and back returns the same tick.
 */
#include "host/tick_time.h"

#include <gtest/gtest.h>

#include <string>

namespace swirl {
namespace {

TEST(TickTime, ReadsTicksAndTimesAsVideoToolsWriteThem) {
  struct Case {
    const char* text;
    uint32_t tick;
  } cases[] = {
      {"0", 0},         {"5000", 5000},      {"0:00", 0},          {"0.05s", 0},  // before the first interrupt
      {"1:09.2", 3457}, {"69.2s", 3457},     {"0:01:09.2", 3457},  {"1:00", 2997},
      {"283.4s", 14165}, {"4:45.8", 14285},
  };
  for (const Case& c : cases) {
    // No case expects 99999, so a parser that reports success without storing a tick fails even
    // where 0 is wanted.
    uint32_t tick = 99999;
    std::string why;
    ASSERT_TRUE(ParseTickOrTime(c.text, tick, &why)) << c.text << ": " << why;
    EXPECT_EQ(tick, c.tick) << c.text;
  }
  // Among the refused are 60 seconds after a minutes part, a fraction before a colon, and a number
  // too large for 32 bits.
  for (const char* bad : {"", "-3", "1:", ":30", "1:60", "1.5:00", "1:2:3:4", "s", "5x", "1e3", "1..2s", "12345678901"}) {
    uint32_t tick = 0;
    std::string why;
    EXPECT_FALSE(ParseTickOrTime(bad, tick, &why)) << bad;
    EXPECT_NE(why.find("a tick (5000) or a time"), std::string::npos) << bad;
  }
}

TEST(TickTime, ATickAndItsTimeAgree) {
  for (uint32_t tick : {0u, 1u, 3457u, 14287u}) {
    EXPECT_EQ(TickAtSeconds(SecondsAtTick(tick)), tick);
    // Ticks are a fiftieth of a second apart: within a hundredth, the same.
    EXPECT_EQ(TickAtSeconds(SecondsAtTick(tick) - 0.009), tick);
    EXPECT_EQ(TickAtSeconds(SecondsAtTick(tick) + 0.009), tick);
  }
}

}  // namespace
}  // namespace swirl
