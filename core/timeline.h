#pragma once
// The script's table: one handler per timer tick, and the tick clock's state.
#include <array>
#include <atomic>
#include <cstdint>

namespace swirl {

struct Demo;
using CueRoutine = void (*)(Demo&);
using DrawRoutine = void (*)(Demo&);
using LayerRoutineFn = void (*)(Demo&);

inline constexpr uint32_t kTimelineLength = 14288;
inline constexpr uint32_t kEndTick = 14097;

// The handlers of the script (the scene director).
void Cue01(Demo&); void Cue02(Demo&); void Cue03(Demo&); void Cue04(Demo&); void Cue05(Demo&);
void Cue06(Demo&); void Cue07(Demo&); void Cue08(Demo&); void Cue09(Demo&); void Cue10(Demo&);
void Cue11(Demo&); void Cue12(Demo&); void Cue13(Demo&); void Cue14(Demo&); void Cue15(Demo&);
void Cue16(Demo&); void Cue17(Demo&); void Cue18(Demo&); void Cue19(Demo&); void Cue20(Demo&);
void Cue21(Demo&); void Cue22(Demo&); void Cue23(Demo&); void Cue24(Demo&); void Cue25(Demo&);
void Cue26(Demo&); void Cue27(Demo&); void Cue28(Demo&); void Cue29(Demo&); void Cue30(Demo&);
void Cue31(Demo&); void Cue32(Demo&); void Cue33(Demo&); void Cue34(Demo&); void Cue35(Demo&);
void Cue36(Demo&); void Cue37(Demo&);

// The scene routine handler `cue` (1..37) installs; null for another number.
DrawRoutine SceneOfCue(int cue);

struct TimelineRun {
  uint32_t first_tick;
  uint32_t ticks;
  CueRoutine handler;
  int cue;  // the handler's number, 1..37
};

// The 41 runs of equal entries that make up the table, in tick order.
extern const std::array<TimelineRun, 41> kTimelineRuns;

// The handler the table holds at `tick` (0..14,287).
CueRoutine TimelineEntry(uint32_t tick);
// The run (0..40) that `tick` belongs to.
int TimelineRunOf(uint32_t tick);

// The clock's state. The timer side writes TickCounter, SceneRoutine and
// LayerRoutine; the frame loop reads them, each once per use, so each is an
// atomic. StepCounter and StepFraction belong to the handlers and the grid
// animation, which run under the scene lock.
struct TimelineState {
  std::atomic<uint32_t> TickCounter{0};
  uint32_t StepCounter = 0;
  uint8_t StepFraction = 0;
  std::atomic<DrawRoutine> SceneRoutine{nullptr};
  std::atomic<LayerRoutineFn> LayerRoutine{nullptr};
};

// Adds `speed` (1/256 steps per tick) to StepFraction and the carry to StepCounter.
inline void AdvanceStep(TimelineState& t, uint8_t speed) {
  unsigned sum = unsigned{t.StepFraction} + speed;
  t.StepFraction = static_cast<uint8_t>(sum);
  t.StepCounter += sum >> 8;
}

// One step of the script: runs the handler of the current tick and adds 1 to
// TickCounter. Past the end of the table no handler runs; the counter still
// advances.
void RunTimelineTick(Demo& demo);

}  // namespace swirl
