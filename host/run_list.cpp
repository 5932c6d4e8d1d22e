/*
 * Plays the show through once on a fresh machine to trace it, then prints the trace as a text
 * table. The formatting needs only the trace and the fixed table of runs, not the machine.
 */
#include "host/run_list.h"

#include <cmath>
#include <cstdio>

#include "common/setup_policy.h"
#include "host/scene_words.h"

namespace swirl {

// Rounds to tenths before splitting, so that a carry reaches the minutes: 59.96 becomes 600 tenths
// and prints as 1:00.0, not 0:60.0.
std::string MinutesSeconds(double seconds) {
  const long tenths = std::lround(seconds * 10);
  char text[32];
  std::snprintf(text, sizeof(text), "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

std::string RunListText(const EntryUse& use) {
  std::string out = "run  ticks        time            entries shown    scene\n";
  for (size_t r = 0; r < kTimelineRuns.size(); ++r) {
    const TimelineRun& run = kTimelineRuns[r];
    // A run ends where the next one starts; the last has no successor and takes the end of the
    // whole trace.
    const double end = r + 1 < kTimelineRuns.size() ? use.start_seconds[r + 1] : use.end_seconds;
    const std::string entries = EntriesShown(use, static_cast<int>(r));
    char line[256];
    std::snprintf(line, sizeof(line), "%3zu  %5u-%-5u  %6s-%-6s  %-16s %s%s\n", r + 1, run.first_tick,
                  run.first_tick + run.ticks - 1, MinutesSeconds(use.start_seconds[r]).c_str(),
                  MinutesSeconds(end).c_str(), entries.empty() ? "-" : entries.c_str(),
                  SceneWords(use.scene[r]).c_str(), run.first_tick >= kEndTick ? " (after the end, see --end-tick)" : "");
    out += line;
  }
  return out;
}

int PrintRunList(const ShowSetup& setup) {
  Machine pc(setup.machine);
  pc.files().SetResolver(DataResolver(setup.data_folders, setup.verbose));
  if (setup.sound) SetUpSoundCard(pc, setup.exact_card);
  EntryUse use;
  // A failed trace must not exit with 0, so 1 stands in when the machine has no status of its own.
  if (!TraceEntryUse(pc, use)) return pc.exit_status() != 0 ? pc.exit_status() : 1;
  std::fputs(RunListText(use).c_str(), stdout);
  return 0;
}

}  // namespace swirl
