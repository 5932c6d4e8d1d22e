/*
 * Prints a table of the entries of a resource file, with how full each slot is, what it holds and
 * which runs show it. List reads the file, traces the show on it through TraceRuns, then inspects
 * the entries one by one. A trace that fails does not stop the listing: the runs column shows "?"
 * and the reason follows the table. Damaged entries are counted along the way, so the whole table
 * is printed before the command fails.
 */
#include <cstdio>
#include <string>

#include "core/entry_use.h"
#include "platform/machine.h"
#include "tools/swirl_pack/pack_commands.h"
#include "tools/swirl_pack/resource_builder.h"
#include "tools/swirl_pack/resource_file.h"

namespace swirl {

namespace {

// Which runs show each entry: the show traced on this file, without sound.
// Gives false, with `why`, when the show does not start on it.
bool TraceRuns(const std::string& path, EntryUse& use, std::string& why) {
  Machine pc;
  pc.console().CaptureOutput(true);
  // Only omena.dat leads to a real file. Other names get a path that should not exist, so the
  // trace does not pick up data files lying elsewhere.
  pc.files().SetResolver([path](const std::string& name) { return name == "omena.dat" ? path : "/nonexistent/" + name; });
  if (TraceEntryUse(pc, use)) return true;
  why = pc.console().captured_errors();
  if (const size_t nl = why.find('\n'); nl != std::string::npos) why.resize(nl);
  return false;
}

}  // namespace

int List(const ListOptions& options) {
  const Arguments args{options.file};
  std::string error;
  const std::optional<ResourceFile> file = ReadResourceFile(args[0], error);
  if (!file) return Fail(error);
  if (file->block_start > 0) std::printf("%zu bytes before the block (never read)\n", file->block_start);
  EntryUse use;
  std::string why;
  const bool traced = TraceRuns(args[0], use, why);
  std::printf("entry  kind                 used /    slot   fill  %-18s  runs shown in\n", "contents");
  int damaged = 0;
  size_t total = 0;
  for (int n = 0; n < kResourceCount; ++n) {
    // The last entry shares entry 0's bytes, so its slot is shown as 0, and the fill below tests
    // for that before dividing.
    const size_t slot = n == kResourceCount - 1 ? 0 : ResourceSlotSize(n);
    const EntryStatus s = InspectEntry(n, file->Entry(n), ResourceSlotSize(n));
    total += s.used;
    const std::string runs = traced ? RunsShowing(use, n) : "?";
    std::printf("%5d  %-17s %7zu / %7zu  %5.1f%%  %-18s  %s%s%s\n", n, KindName(kResourceLayout[n].kind),
                n == kResourceCount - 1 ? 0 : s.used, slot, slot ? 100.0 * s.used / slot : 0.0, s.detail.c_str(),
                runs.empty() ? "-" : runs.c_str(), s.problem.empty() ? "" : "  DAMAGED: ", s.problem.c_str());
    if (!s.problem.empty()) ++damaged;
  }
  std::printf("%zu of %u bytes in use\n", total, static_cast<unsigned>(kResourceBlockSize));
  if (traced) {
    std::printf("runs: the script's runs that show the entry (swirl --list-runs lists them; watch one with\n"
                "swirl --dev --start-scene RUN)\n");
  } else {
    std::printf("runs: unknown, the show does not start on this file%s%s\n", why.empty() ? "" : ": ", why.c_str());
  }
  if (damaged > 0) return Fail(std::to_string(damaged) + " damaged entries in \"" + args[0] + "\"");
  return 0;
}

}  // namespace swirl
