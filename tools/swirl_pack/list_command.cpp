/*
 * Prints one table row per entry of a resource file and turns damage into the exit status.
 * InspectEntry judges each entry's bytes; a problem it reports marks the row and makes the command
 * fail after the totals.
 */
#include <cstdio>

#include "tools/swirl_pack/pack_commands.h"
#include "tools/swirl_pack/resource_builder.h"
#include "tools/swirl_pack/resource_file.h"

namespace swirl {
int List(const ListOptions& options) {
  const Arguments args{options.file};
  std::string error;
  const std::optional<ResourceFile> file = ReadResourceFile(args[0], error);
  if (!file) return Fail(error);
  if (file->block_start > 0) std::printf("%zu bytes before the block (never read)\n", file->block_start);
  std::printf("entry  kind                 used /    slot   fill  contents\n");
  int damaged = 0;
  size_t total = 0;
  for (int n = 0; n < kResourceCount; ++n) {
    // The last entry shares entry 0's bytes, so its row shows 0 of 0; the zero slot also keeps the
    // fill from dividing by zero.
    const size_t slot = n == kResourceCount - 1 ? 0 : ResourceSlotSize(n);
    const EntryStatus s = InspectEntry(n, file->Entry(n), ResourceSlotSize(n));
    total += s.used;
    std::printf("%5d  %-17s %7zu / %7zu  %5.1f%%  %s%s%s\n", n, KindName(kResourceLayout[n].kind),
                n == kResourceCount - 1 ? 0 : s.used, slot, slot ? 100.0 * s.used / slot : 0.0, s.detail.c_str(),
                s.problem.empty() ? "" : "  DAMAGED: ", s.problem.c_str());
    if (!s.problem.empty()) ++damaged;
  }
  std::printf("%zu of %u bytes in use\n", total, static_cast<unsigned>(kResourceBlockSize));
  // Decided after the loop, so one damaged entry does not hide the others.
  if (damaged > 0) return Fail(std::to_string(damaged) + " damaged entries in \"" + args[0] + "\"");
  return 0;
}

}  // namespace swirl
