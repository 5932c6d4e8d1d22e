#include <gtest/gtest.h>

#include <vector>

#include "platform/audio_buffer.h"
#include "platform/machine.h"

namespace swirl {
namespace {

void Program(Machine& pc, uint32_t count) {
  pc.Out8(IntervalTimer::kControlPort, IntervalTimer::kChannel0RateGenerator);
  pc.Out8(IntervalTimer::kChannel0Port, static_cast<uint8_t>(count));
  pc.Out8(IntervalTimer::kChannel0Port, static_cast<uint8_t>(count >> 8));
}

// A timer routine with switches for what it does; a reprogram of 0 leaves the timer repeating at
// the interval it has.
struct Recorder {
  Machine* pc = nullptr;
  std::vector<uint64_t> times;
  std::vector<int> depths;
  uint32_t reprogram = 23868;
  bool acknowledge = true;
  bool nest_once = false;
  uint64_t spend = 0;
  int depth = 0;

  static void Routine(void* context) {
    auto& r = *static_cast<Recorder*>(context);
    ++r.depth;
    r.times.push_back(r.pc->Now());
    r.depths.push_back(r.depth);
    // This comes before interrupts are enabled below, because an unacknowledged interrupt keeps
    // the line blocked and nothing could nest.
    if (r.acknowledge) r.pc->Out8(0x20, 0x20);
    if (r.reprogram) Program(*r.pc, r.reprogram);
    if (r.nest_once && r.depth == 1) {
      // Cleared so that a later outer run does not wait again; nested runs are at depth 2 and skip
      // this block anyway.
      r.nest_once = false;
      r.pc->EnableInterrupts();
      r.pc->Spend(r.spend);
      r.pc->DisableInterrupts();
    }
    --r.depth;
  }
};

TEST(MachineClock, PowerOnTimerRunsTheBiosRoutine) {
  Machine pc;
  pc.RunTimerInterrupts(3);
  EXPECT_EQ(pc.timer_interrupts(), 3u);
  EXPECT_EQ(pc.Now(), 3u * 65536u);
  EXPECT_EQ(pc.interrupt_controller().end_of_interrupts(), 3);
}

TEST(MachineClock, FirstInterruptComesOneFullIntervalAfterInstall) {
  Machine pc;
  pc.AdvanceTo(1000);
  Recorder r;
  r.pc = &pc;
  pc.SetIrqHandler(0, {&Recorder::Routine, &r});
  Program(pc, 65536);
  pc.RunTimerInterrupts(3);
  ASSERT_EQ(r.times.size(), 3u);
  EXPECT_EQ(r.times[0], 1000u + 65536u);
  EXPECT_EQ(r.times[1], 1000u + 65536u + 23868u);
  EXPECT_EQ(r.times[2], 1000u + 65536u + 2 * 23868u);
}

TEST(MachineClock, AdvanceDeliversEveryInterruptInOrder) {
  Machine pc;
  Recorder r;
  r.pc = &pc;
  r.reprogram = 0;
  pc.SetIrqHandler(0, {&Recorder::Routine, &r});
  Program(pc, 1000);
  pc.AdvanceTo(10500);  // a stalled clock catches up all at once
  ASSERT_EQ(r.times.size(), 10u);
  // 10,500 counts hold ten whole intervals, so the times run from 1,000 to 10,000 and the last 500
  // counts bring no interrupt.
  for (size_t i = 0; i < r.times.size(); ++i) EXPECT_EQ(r.times[i], 1000 * (i + 1));
  EXPECT_EQ(pc.Now(), 10500u);
}

TEST(MachineClock, InterruptFallingDueWhileARoutineWaitsWithInterruptsOnIsNested) {
  Machine pc;
  Recorder r;
  r.pc = &pc;
  r.reprogram = 0;
  r.nest_once = true;
  r.spend = 2500;
  pc.SetIrqHandler(0, {&Recorder::Routine, &r});
  Program(pc, 1000);
  // The wait runs from 1,000 to 3,500, so the expiry at 4,000 falls outside it.
  pc.RunTimerInterrupts(1);
  // The first routine spends 2,500 counts with interrupts on: the expiries at
  // 2,000 and 3,000 arrive nested inside it.
  ASSERT_GE(r.times.size(), 3u);
  EXPECT_EQ(r.times[0], 1000u);
  EXPECT_EQ(r.depths[1], 2);
  EXPECT_EQ(r.times[1], 2000u);
  EXPECT_EQ(r.times[2], 3000u);
  EXPECT_EQ(r.depths[2], 2);
}

TEST(MachineClock, ARoutineThatNeverAcknowledgesBlocksTheLineWithoutHanging) {
  Machine pc;
  Recorder r;
  r.pc = &pc;
  r.acknowledge = false;
  pc.SetIrqHandler(0, {&Recorder::Routine, &r});
  // Five interrupts are asked for and one can be delivered, so the call has to give up by itself.
  pc.RunTimerInterrupts(5);
  EXPECT_EQ(r.times.size(), 1u);
}

class CountingCard : public SoundCardDevice {
 public:
  uint16_t PortSpan() const override { return 0x110; }
  uint8_t Read8(uint16_t) override { return 0; }
  void Write8(uint16_t, uint8_t) override {}
  uint16_t Read16(uint16_t) override { return 0; }
  void Write16(uint16_t, uint16_t) override {}
  void MixStereo16(int16_t* out, int frames, int) override {
    for (int i = 0; i < frames * 2; ++i) out[i] = 1;
    mixed += static_cast<uint64_t>(frames);
  }
  uint64_t mixed = 0;
};

struct CardPoller {
  Machine* pc;
  int reads;
  uint64_t start = 0, end = 0;
  static void Routine(void* context) {
    auto& p = *static_cast<CardPoller*>(context);
    p.pc->Out8(0x20, 0x20);
    p.start = p.pc->Now();
    // Offset 0x107 lies inside the span of 0x110 that CountingCard reports, so these reads reach
    // the card.
    for (int i = 0; i < p.reads; ++i) p.pc->In8(0x220 + 0x107);
    p.end = p.pc->Now();
  }
};

TEST(MachineClock, CardAccessesInsideARoutineCostTimeAndTheCardIsMixedUpToNow) {
  Machine pc;
  AudioBuffer sound;
  pc.SetAudioSink(&sound);
  auto card = std::make_unique<CountingCard>();
  CountingCard* raw = card.get();
  pc.AttachSoundCard(0x220, std::move(card));
  CardPoller poller{&pc, 1000};
  pc.SetIrqHandler(0, {&CardPoller::Routine, &poller});
  pc.RunTimerInterrupts(1);
  EXPECT_EQ(poller.start, 65536u);
  EXPECT_EQ(poller.end - poller.start, 1193u);  // 1,000 accesses of about a microsecond
  // The card has been mixed up to the last access, at 48,000 frames a second.
  EXPECT_EQ(raw->mixed, (poller.end - 1) * 48000 / Machine::kTimerHz);
  pc.AdvanceTo(Machine::kTimerHz);
  EXPECT_EQ(raw->mixed, 48000u);
  std::vector<int16_t> out(2 * 48000);
  EXPECT_EQ(sound.Take(out.data(), 48000), 48000u);
  // The buffer starts as zeros and 95999 is the last sample of the last frame, so a 1 here came
  // from the card.
  EXPECT_EQ(out[95999], 1);
}

}  // namespace
}  // namespace swirl
