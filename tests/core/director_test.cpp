/*
 * Plays the demo's script tick by tick, with no clock running, and pins the scene, warp, grid and
 * timeline state that the cue handlers leave behind. Each LoadedDemo starts the script afresh, so
 * no state passes between tests. RunTo(n) returns with the handlers up to tick n - 1 done, and the
 * next RunTimelineTick then runs tick n. It can't go back, so the steps within a test must follow
 * rising ticks. Some tests plant a value between those two calls to make one handler's effect
 * visible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/core/loaded_demo.h"

namespace swirl {
namespace {

TEST(Director, Cue01FadesTheTitleInAndCyclesNine) {
  LoadedDemo d;
  ASSERT_TRUE(d.ok) << d.pc->console().captured_errors();
  std::vector<uint32_t> cycle;
  for (uint32_t tick = 0; tick < 913; ++tick) {
    RunTimelineTick(*d);
    if (tick < 12) cycle.push_back(d->scene.CycleCounter);
    if (tick == 160) {
      EXPECT_EQ(d->scene.LayerFade, 1);
    } else if (tick >= 161) {
      ASSERT_EQ(d->scene.LayerFade, 0) << tick;
    }
  }
  EXPECT_EQ(cycle, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2, 3}));
  // 913 ticks are 101 full cycles of nine and 4 more.
  EXPECT_EQ(d->scene.CycleCounter, 4u);
  RunTimelineTick(*d);  // the first Cue02
  EXPECT_EQ(d->scene.CycleCounter, 0u);
  EXPECT_EQ(d->scene.LayerFade, 32);
  EXPECT_EQ(d->timeline.SceneRoutine.load(), &Draw02);
}

TEST(Director, Cue04FadesUpWithoutReaching64) {
  LoadedDemo d;
  ASSERT_TRUE(d.ok);
  d.RunTo(1537);
  EXPECT_EQ(d->scene.LayerFade, 0);  // left by Cue03
  uint8_t highest = 0;
  for (uint32_t tick = 1537; tick < 1921; ++tick) {
    RunTimelineTick(*d);
    // Keeps the peak, so a fade that went too high and came down again would still fail.
    highest = std::max(highest, d->scene.LayerFade);
  }
  EXPECT_LE(highest, 63);
  EXPECT_GE(highest, 60);  // 384 calls at 50/256 give about 75 carries
}

TEST(Director, Cue09StartsItsCycleAtOne) {
  LoadedDemo d;
  ASSERT_TRUE(d.ok);
  d.RunTo(2588);
  EXPECT_EQ(d->scene.CycleCounter, 1u);
  EXPECT_EQ(d->warp.SwirlTurn, 1);
  EXPECT_EQ(d->timeline.LayerRoutine.load(), &NoLayerRoutine);
}

TEST(Director, Cue29CarriesSwirlPhaseIntoSwirlTurn) {
  LoadedDemo d;
  ASSERT_TRUE(d.ok);
  d.RunTo(9601);
  uint8_t turn = d->warp.SwirlTurn;
  int carries = 0;
  for (uint32_t tick = 9601; tick < 9985; ++tick) {
    uint8_t before = d->warp.SwirlPhase;
    RunTimelineTick(*d);
    // The phase is a byte, so a value below the previous one means it passed 255: 254 + 3 gives 1.
    bool wrapped = d->warp.SwirlPhase < before;
    if (wrapped) ++carries;
    // The cast lets the expected turn wrap at 256 just as the byte it is compared with does.
    ASSERT_EQ(d->warp.SwirlTurn, static_cast<uint8_t>(turn + carries)) << tick;
  }
  EXPECT_GE(carries, 4);  // 384 ticks at +3: every 85 or 86 ticks
  EXPECT_LE(carries, 5);
}

TEST(Director, Cue35TakesTheTurnsCarryFromSwirlStrength) {
  LoadedDemo d;
  ASSERT_TRUE(d.ok);
  d.RunTo(13057);
  // Puts the wrap six ticks away: five handlers bring the turn to 255, and the sixth takes it to 0
  // and lowers the strength by one.
  d->warp.SwirlTurn = 250;
  int32_t strength = d->warp.SwirlStrength;
  d.RunTo(13057 + 5);
  EXPECT_EQ(d->warp.SwirlTurn, 255);
  EXPECT_EQ(d->warp.SwirlStrength, strength);
  d.RunTo(13057 + 6);
  EXPECT_EQ(d->warp.SwirlTurn, 0);
  EXPECT_EQ(d->warp.SwirlStrength, strength - 1);
}

TEST(Director, HandlersWithoutAnimationLeaveTheGridSetUntouched) {
  struct Range {
    uint32_t first, last;
  } ranges[] = {{2689, 4800}, {12289, 14096}};
  for (const Range& r : ranges) {
    LoadedDemo d;
    ASSERT_TRUE(d.ok);
    d.RunTo(r.first);
    auto grid = d->grid.GridSet;
    uint32_t step = d->timeline.StepCounter;
    // The + 1 includes the handler of the last tick in the range.
    d.RunTo(r.last + 1);
    EXPECT_EQ(d->grid.GridSet, grid) << r.first;
    EXPECT_EQ(d->timeline.StepCounter, step);
  }
}

TEST(Director, SecondRunsStartOverWhereAFlagWasCleared) {
  LoadedDemo d;
  ASSERT_TRUE(d.ok);
  // Cue16's second run (from 9,121) sets LayerFade to 0 and restarts entry 11
  // again, because Cue25 cleared its flag.
  d.RunTo(9121);
  // A nonzero fade planted here shows that the next handler itself sets it to 0.
  d->scene.LayerFade = 40;
  RunTimelineTick(*d);
  EXPECT_EQ(d->scene.LayerFade, 0);
  EXPECT_LE(d->timeline.StepCounter, 1u);  // restarted from step 0
  // Cue28 at 10,753 and Cue29 at 11,137 start over after Cue30 cleared them.
  for (uint32_t start : {10753u, 11137u}) {
    d.RunTo(start);
    d->scene.LayerFade = 40;
    RunTimelineTick(*d);
    EXPECT_EQ(d->scene.LayerFade, 0) << start;
    EXPECT_LE(d->timeline.StepCounter, 1u) << start;
  }
}

TEST(Director, ColourPhaseChangesOnlyInItsLowByteUnderCue18) {
  LoadedDemo d;
  ASSERT_TRUE(d.ok);
  d.RunTo(4993);
  // The high byte must stay 1: a carry out of the low byte would give 0x201.
  d->scene.ColourPhase = 0x1FE;
  RunTimelineTick(*d);
  EXPECT_EQ(d->scene.ColourPhase, 0x101);  // 0xFE + 3 wraps within the low byte
  d.RunTo(5762);
  EXPECT_EQ(d->scene.ColourPhase, 63);  // Cue19 sets it whole
}

}  // namespace
}  // namespace swirl
