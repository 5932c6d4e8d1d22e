// The music timer on the emulated PC: interval arithmetic, the timeline hook
// at every interrupt, the music tick and its busy flag.
#include <gtest/gtest.h>

#include "music/effect_commands.h"

#include <vector>

#include "music/music_timer.h"
#include "music/replay.h"
#include "platform/gf1_synth.h"
#include "tests/music/music_test_support.h"

namespace swirl {
namespace {

// An emulated PC with a sound card, a loaded module and a music timer wired to both. The timer
// holds pointers to the machine and the state, and the hook holds the Rig's own address, so a Rig
// must stay where it was built.
struct Rig {
  Machine pc;
  std::vector<uint8_t> bytes;
  std::unique_ptr<PlayerState> state = std::make_unique<PlayerState>();
  MusicTimer timer;
  uint32_t timeline_steps = 0;

  explicit Rig(uint8_t tempo, bool music = true) {
    pc.AttachSoundCard(0x220, std::make_unique<Gf1Synth>());
    mxm::Module module = test::SmallModule(4, 64);
    module.InitialTempo = tempo;
    test::Put(module, 0, 0, 0, 49, 1);
    test::Put(module, 0, 2, 0, 0, 0, 0, fx::kSpeedTempo, 0x40);  // tempo 64 on row 2
    bytes = test::Write(module);
    CardSetting card{0x220, 5};
    LoadResult r = LoadModule(bytes.data(), static_cast<uint32_t>(bytes.size()), *state, 65536, card, pc);
    EXPECT_EQ(r.Loaded, 1) << r.Message;
    timer.pc = &pc;
    timer.state = state.get();
    timer.music = music;
    timer.hook = TimelineHook{[](void* self) { ++static_cast<Rig*>(self)->timeline_steps; }, this};
  }
  // The interval counts programmed into the timer since the last ClearHistory, oldest first.
  std::vector<uint32_t> Intervals() {
    std::vector<uint32_t> counts;
    for (const auto& p : pc.timer().history()) counts.push_back(p.count);
    return counts;
  }
};

TEST(MusicTimer, Tempo125MakesEveryInterruptAMusicTickOf23868Counts) {
  Rig rig(125);
  StartPlayback(rig.timer, 0);
  EXPECT_EQ(rig.state->TickLength, 23868u);
  // This drops the interval set by the install, so that entry 0 is the one the first interrupt
  // programs.
  rig.pc.timer().ClearHistory();
  rig.pc.RunTimerInterrupts(1);
  EXPECT_EQ(rig.pc.last_timer_interrupt(), 65536u);  // the first interrupt: one full interval after install
  rig.pc.RunTimerInterrupts(9);
  EXPECT_EQ(rig.timeline_steps, 10u);
  EXPECT_EQ(rig.timer.music_ticks, 10u);
  std::vector<uint32_t> intervals = rig.Intervals();
  ASSERT_GE(intervals.size(), 2u);
  EXPECT_EQ(intervals[0], 23868u);
  EXPECT_EQ(intervals[1], 23868u);
}

TEST(MusicTimer, Tempo32AlternatesIntervalsAndRunsTheTimelineTwiceAsFast) {
  Rig rig(32);
  StartPlayback(rig.timer, 0);
  // One timer interval holds at most 65536 counts, so this tick is split in two: 65536 + 27701 =
  // 93237. Eight interrupts then make four music ticks, while the timeline hook runs at all eight.
  EXPECT_EQ(rig.state->TickLength, 93237u);
  rig.pc.timer().ClearHistory();
  rig.pc.RunTimerInterrupts(8);
  EXPECT_EQ(rig.timeline_steps, 8u);
  EXPECT_EQ(rig.timer.music_ticks, 4u);
  std::vector<uint32_t> intervals = rig.Intervals();
  ASSERT_GE(intervals.size(), 4u);
  EXPECT_EQ(intervals[0], 65536u);
  EXPECT_EQ(intervals[1], 27701u);
  EXPECT_EQ(intervals[2], 65536u);
  EXPECT_EQ(intervals[3], 27701u);
}

TEST(MusicTimer, TempoChangeTakesEffectOnTheNextTick) {
  Rig rig(125);
  StartPlayback(rig.timer, 0);
  // Speed 6: row 2 is read by the 13th music tick; that tick keeps its length.
  rig.pc.RunTimerInterrupts(13);
  // Rows start on ticks 1, 7 and 13. The new length is already in the state here, but only the
  // next interrupt programs it.
  EXPECT_EQ(rig.state->TickLength, 46618u);
  rig.pc.timer().ClearHistory();
  rig.pc.RunTimerInterrupts(1);
  EXPECT_EQ(rig.Intervals().at(0), 46618u);
}

TEST(MusicTimer, WithoutMusicTheTimerRunsAtTheFixedTickAndLeavesTheCardAlone) {
  Rig rig(125, /*music=*/false);
  // Tempo 0 yields no usable tick length, so the 23868 counts below cannot come from the module's
  // header.
  rig.state->Header.InitialTempo = 0;
  StartPlayback(rig.timer, 0);
  rig.pc.timer().ClearHistory();
  rig.pc.RunTimerInterrupts(5);
  EXPECT_EQ(rig.timeline_steps, 5u);
  EXPECT_EQ(rig.timer.music_ticks, 0u);
  EXPECT_EQ(rig.Intervals().at(0), 23868u);
}

TEST(MusicTimer, AMusicTickThatOverrunsIsDroppedAndTheTimelineGoesOn) {
  Rig rig(125);
  StartPlayback(rig.timer, 0);
  rig.pc.RunTimerInterrupts(2);
  // While a music tick runs (busy set), the next interrupt's tick is dropped.
  rig.state->Busy = 1;
  rig.pc.RunTimerInterrupts(3);
  EXPECT_EQ(rig.timeline_steps, 5u);
  EXPECT_EQ(rig.timer.dropped_ticks, 3u);
  rig.state->Busy = 0;
  rig.pc.RunTimerInterrupts(1);
  EXPECT_EQ(rig.timer.music_ticks, 3u);
}

TEST(MusicTimer, StopRestoresTheRoutineAndTheStandardRateAndSilencesTheCard) {
  Rig rig(125);
  IrqHandler before = rig.pc.GetIrqHandler(0);
  StartPlayback(rig.timer, 0);
  EXPECT_TRUE(rig.pc.real_mode_hooked(0));
  rig.pc.RunTimerInterrupts(20);
  StopPlayback(rig.timer);
  EXPECT_EQ(rig.pc.GetIrqHandler(0), before);
  EXPECT_FALSE(rig.pc.real_mode_hooked(0));
  EXPECT_EQ(rig.pc.timer().count(), 65536u);
  auto* synth = static_cast<Gf1Synth*>(rig.pc.sound_card());
  EXPECT_EQ(synth->active_voices(), 14);
  // All 32 voices are checked, not just the 14 left active, so nothing can sound if the count is
  // raised again.
  for (int v = 0; v < 32; ++v) EXPECT_EQ(synth->voice(v).ramp.volume, 0) << v;
}

}  // namespace
}  // namespace swirl
