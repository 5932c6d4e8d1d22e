/*
 * Maps each timer tick to its script handler and runs it. The script is kept as 41 runs and
 * expanded on first use to one run number per tick, so a lookup is a single array read.
 * RunTimelineTick reads the clock, calls the handler under the scene lock, then publishes the next
 * tick.
 */
#include "core/timeline.h"

#include <mutex>

#include "core/demo.h"

namespace swirl {

// The runs must join without gaps and end at kTimelineLength, as 14,209 + 79 = 14,288 does. Ticks
// in a gap would fall to run 0, and a longer run would write past the expanded array.
const std::array<TimelineRun, 41> kTimelineRuns = {{
    {0, 913, &Cue01, 1},        {913, 384, &Cue02, 2},      {1297, 240, &Cue03, 3},
    {1537, 384, &Cue04, 4},     {1921, 192, &Cue05, 5},     {2113, 192, &Cue06, 6},
    {2305, 192, &Cue07, 7},     {2497, 90, &Cue08, 8},      {2587, 102, &Cue09, 9},
    {2689, 384, &Cue10, 10},    {3073, 384, &Cue11, 11},    {3457, 384, &Cue12, 12},
    {3841, 384, &Cue13, 13},    {4225, 384, &Cue14, 14},    {4609, 192, &Cue15, 15},
    {4801, 96, &Cue16, 16},     {4897, 96, &Cue17, 17},     {4993, 768, &Cue18, 18},
    {5761, 384, &Cue19, 19},    {6145, 384, &Cue20, 20},    {6529, 192, &Cue21, 21},
    {6721, 192, &Cue22, 22},    {6913, 960, &Cue23, 23},    {7873, 480, &Cue24, 24},
    {8353, 96, &Cue25, 25},     {8449, 384, &Cue26, 26},    {8833, 288, &Cue27, 27},
    {9121, 96, &Cue16, 16},     {9217, 384, &Cue28, 28},    {9601, 384, &Cue29, 29},
    {9985, 384, &Cue30, 30},    {10369, 288, &Cue31, 31},   {10657, 96, &Cue32, 32},
    {10753, 384, &Cue28, 28},   {11137, 1152, &Cue29, 29},  {12289, 384, &Cue33, 33},
    {12673, 384, &Cue34, 34},   {13057, 384, &Cue35, 35},   {13441, 384, &Cue36, 36},
    {13825, 384, &Cue37, 37},   {14209, 79, &Cue01, 1},
}};

namespace {

struct ExpandedTimeline {
  std::array<uint8_t, kTimelineLength> run{};
  ExpandedTimeline() {
    for (size_t r = 0; r < kTimelineRuns.size(); ++r) {
      for (uint32_t i = 0; i < kTimelineRuns[r].ticks; ++i) run[kTimelineRuns[r].first_tick + i] = static_cast<uint8_t>(r);
    }
  }
};

const ExpandedTimeline& Expanded() {
  static const ExpandedTimeline table;
  return table;
}

}  // namespace

// Gives -1 from tick 14,288 on, which TimelineEntry turns into a null handler.
int TimelineRunOf(uint32_t tick) {
  if (tick >= kTimelineLength) return -1;
  return Expanded().run[tick];
}

CueRoutine TimelineEntry(uint32_t tick) {
  int run = TimelineRunOf(tick);
  return run < 0 ? nullptr : kTimelineRuns[run].handler;
}

void RunTimelineTick(Demo& demo) {
  TimelineState& t = demo.timeline;
  uint32_t tick = t.TickCounter.load(std::memory_order_relaxed);
  if (CueRoutine handler = TimelineEntry(tick)) {
    // A handler call lands whole with respect to the frame loop's readers of
    // the grid and the scene parameters.
    std::lock_guard lock(demo.scene_lock);
    handler(demo);
  }
  // Stored after the handler returns, so a reader that acquires the new tick also sees what the
  // handler wrote.
  t.TickCounter.store(tick + 1, std::memory_order_release);
}

}  // namespace swirl
