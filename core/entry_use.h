#pragma once
// Which resource entries each run of the script shows: the pictures a scene
// unpacks, the grid animations the handlers step and the still images the
// warp reads. A host that wants the map attaches an EntryUse to the Demo and
// runs the show; nothing is recorded otherwise.
#include <array>
#include <cstdint>
#include <string>

#include "core/timeline.h"
#include "platform/machine.h"

namespace swirl {

struct Demo;

struct EntryUse {
  // Bit n of by_run[r]: run r (0..40) showed entry n.
  std::array<uint64_t, kTimelineRuns.size()> by_run{};
  // Filled by TraceEntryUse: the emulated time, in seconds, at which each
  // run's first tick came (the script moves with the tune's tempo).
  std::array<double, kTimelineRuns.size()> start_seconds{};
  double end_seconds = 0;  // when the last run's last tick came
  // The scene routine at the middle tick of each run.
  std::array<DrawRoutine, kTimelineRuns.size()> scene{};

  bool Shows(int run, int entry) const { return (by_run[static_cast<size_t>(run)] >> entry) & 1u; }
};

// The runs (1..41) that show `entry`, ranges joined: "10-15, 29-40"; empty
// when none does.
std::string RunsShowing(const EntryUse& use, int entry);
// The entries (0..49) that run `run` (0..40) shows, joined the same way:
// "19, 23, 36-41"; empty when it shows none.
std::string EntriesShown(const EntryUse& use, int run);

// Records that the frame being composed shows `entry` (when the Demo has an
// EntryUse attached): for the run of the last tick whose handler ran.
void NoteEntryShown(Demo& demo, int entry);
// The same from a handler, for the run of the tick it handles.
void NoteEntryStepped(Demo& demo, int entry);

// Runs the whole script on `pc`, one frame every tick through its last run,
// and gives what each run shows and when. Nothing is saved and the mode
// report is not printed; without a sound card the music is left out and
// the script keeps its fixed pace. Gives false when the startup fails (the resource file is missing
// or refused; pc.console() holds why).
bool TraceEntryUse(Machine& pc, EntryUse& use);

}  // namespace swirl
