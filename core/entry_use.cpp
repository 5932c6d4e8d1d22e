/*
 * Builds a map of which resource entries each run of the script shows. TraceEntryUse plays the
 * show with EveryTick as its host, which runs one timer interrupt before each frame after the
 * first. Calls to the two Note functions during the show set bits in the attached EntryUse,
 * picking the run from TickCounter. RunsShowing and EntriesShown then turn those bits into text.
 */
#include "core/entry_use.h"

#include "core/demo.h"
#include "core/demo_main.h"
#include "core/resource_layout.h"

namespace swirl {

namespace {

// One timer interrupt between frames, so that every tick's frame is
// composed; notes when each run's first tick comes.
class EveryTick final : public FrameHost {
 public:
  EveryTick(Demo& demo, EntryUse& use) : demo_(demo), use_(use) {}
  void BeforeFrame(uint64_t pass) override {
    if (pass == 0) return;
    // Read before the interrupt, while the counter still names the tick about to be handled.
    const uint32_t tick = demo_.timeline.TickCounter.load(std::memory_order_acquire);
    demo_.pc.RunTimerInterrupts(1);
    if (tick >= kTimelineLength) return;
    const double at = static_cast<double>(demo_.pc.last_timer_interrupt()) / Machine::kTimerHz;
    const size_t run = static_cast<size_t>(TimelineRunOf(tick));
    const TimelineRun& r = kTimelineRuns[run];
    if (r.first_tick == tick) use_.start_seconds[run] = at;
    // The middle tick rounds down: a run of 9 ticks from tick 100 is sampled at 104, after that
    // tick's interrupt.
    if (r.first_tick + r.ticks / 2 == tick) use_.scene[run] = demo_.timeline.SceneRoutine.load(std::memory_order_acquire);
    if (tick + 1 == kTimelineLength) use_.end_seconds = at;
  }

 private:
  Demo& demo_;
  EntryUse& use_;
};

}  // namespace

namespace {

void Note(Demo& demo, int entry, uint32_t tick) {
  // Ticks past the script belong to no run. Entries stay below 50, so the shift fits 64 bits.
  if (entry < 0 || entry >= kResourceCount || tick >= kTimelineLength) return;
  demo.entry_use->by_run[static_cast<size_t>(TimelineRunOf(tick))] |= uint64_t{1} << entry;
}

}  // namespace

namespace {

// The numbers n in 0..count-1 for which shown(n) holds, plus `first`, with
// neighbours joined into ranges: "1-4, 16, 26".
template <typename Shown>
std::string JoinRanges(int count, int first, Shown shown) {
  std::string text;
  for (int n = 0; n < count; ++n) {
    if (!shown(n)) continue;
    int last = n;
    while (last + 1 < count && shown(last + 1)) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(n + first);
    if (last > n) text += "-" + std::to_string(last + first);
    // With first = 1, hits at 0, 1, 2 and 4 give "1-3, 5".
    n = last;
  }
  return text;
}

}  // namespace

std::string RunsShowing(const EntryUse& use, int entry) {
  return JoinRanges(static_cast<int>(kTimelineRuns.size()), 1, [&](int r) { return use.Shows(r, entry); });
}

std::string EntriesShown(const EntryUse& use, int run) {
  return JoinRanges(kResourceCount, 0, [&](int n) { return use.Shows(run, n); });
}

void NoteEntryShown(Demo& demo, int entry) {
  if (demo.entry_use == nullptr) return;
  // TickCounter counts the handlers that ran; the first frame comes before any.
  const uint32_t handled = demo.timeline.TickCounter.load(std::memory_order_acquire);
  Note(demo, entry, handled > 0 ? handled - 1 : 0);
}

void NoteEntryStepped(Demo& demo, int entry) {
  if (demo.entry_use == nullptr) return;
  // No 1 is taken off here, unlike in NoteEntryShown: the running handler's tick is not counted
  // yet.
  Note(demo, entry, demo.timeline.TickCounter.load(std::memory_order_acquire));
}

// Bits are only added to by_run, so pass a fresh EntryUse; a reused one keeps its earlier marks.
bool TraceEntryUse(Machine& pc, EntryUse& use) {
  pc.console().ShowReports(false);
  DemoOptions options;
  options.end_tick = kTimelineLength;
  Demo demo(pc, options);
  EveryTick host(demo, use);
  demo.host = &host;
  demo.entry_use = &use;
  if (!DemoStart(demo)) return false;
  while (DemoFrame(demo)) {
  }
  return true;
}

}  // namespace swirl
