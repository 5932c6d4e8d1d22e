/*
 * Checks the table that maps ticks to cue handlers, and the counters that advance with it. The
 * table must cover its ticks without gap or overlap, and a tick beyond it must find no handler yet
 * still be counted.
 */
#include "core/timeline.h"

#include <gtest/gtest.h>

#include "core/demo.h"

namespace swirl {
namespace {

TEST(Timeline, RunsCoverEveryTickOnceInOrder) {
  uint32_t next = 0;
  for (const TimelineRun& run : kTimelineRuns) {
    // Each run must start where the sum of the earlier lengths ends.
    EXPECT_EQ(run.first_tick, next);
    next += run.ticks;
  }
  EXPECT_EQ(next, kTimelineLength);
}

TEST(Timeline, HandlersAtTellingTicks) {
  struct Case {
    uint32_t tick;
    CueRoutine handler;
  } cases[] = {
      {0, &Cue01},     {912, &Cue01},   {913, &Cue02},   {4801, &Cue16},  {9121, &Cue16},  {9216, &Cue16},
      {9217, &Cue28},  {10753, &Cue28}, {11137, &Cue29}, {14096, &Cue37}, {14208, &Cue37}, {14209, &Cue01},
      {14287, &Cue01}, {14288, nullptr}, {0xFFFFFFFF, nullptr},
  };
  // The ticks sit on both sides of handler changes, such as 912 and 913, and of the table's end at
  // 14288.
  for (const Case& c : cases) EXPECT_EQ(TimelineEntry(c.tick), c.handler) << c.tick;
  EXPECT_EQ(TimelineRunOf(14096), 39);
}

TEST(Timeline, StepFractionCarries) {
  TimelineState t;
  int first_carry = 0;
  for (int call = 1; call <= 256; ++call) {
    uint32_t before = t.StepCounter;
    AdvanceStep(t, 30);
    if (first_carry == 0 && t.StepCounter != before) first_carry = call;
  }
  // Eight calls reach only 240; the ninth passes 256, carries one step and leaves 14.
  EXPECT_EQ(first_carry, 9);  // 9 x 30 = 270
  EXPECT_EQ(t.StepCounter, 30u);  // 256 calls at speed 30

  TimelineState u;
  u.StepFraction = 200;  // left by a previous handler
  AdvanceStep(u, 40);
  EXPECT_EQ(u.StepCounter, 0u);
  AdvanceStep(u, 40);
  EXPECT_EQ(u.StepCounter, 1u);  // 200 + 40 + 40 = 280
  EXPECT_EQ(u.StepFraction, 24);
}

TEST(Timeline, TickPastTheTableRunsNoHandlerButCounts) {
  Machine pc;
  Demo demo(pc);
  demo.timeline.TickCounter = kTimelineLength;
  RunTimelineTick(demo);
  EXPECT_EQ(demo.timeline.TickCounter.load(), kTimelineLength + 1);
}

}  // namespace
}  // namespace swirl
