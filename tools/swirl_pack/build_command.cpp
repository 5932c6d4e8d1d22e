/*
 * Packs all the entries into one block in memory, writes that block to the output file, then
 * prints how full each slot is. Packing comes before any writing, so an error there leaves an
 * existing output as it was.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "tools/swirl_pack/content_source.h"
#include "tools/swirl_pack/pack_commands.h"
#include "tools/swirl_pack/resource_builder.h"
#include "tools/swirl_pack/resource_file.h"

namespace swirl {
int Build(const BuildOptions& options) {
  const std::string& output = options.output;
  const bool synthetic = options.synthetic, quiet = options.quiet;
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1 job, and
  // 16 threads 4 jobs. A count given in the options is taken as it is, even above 4.
  const int jobs = options.jobs > 0 ? options.jobs
                                    : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  const auto start = std::chrono::steady_clock::now();
  const std::vector<content::EntryContent> contents =
      synthetic ? MakeSyntheticContent() : content::MakeProductionContent();
  const BuildResult built = BuildResourceBlock(contents, jobs);
  if (!built.error.empty()) return Fail(built.error + "; nothing written");
  std::string error;
  if (!WriteFileAtomically(output, built.block, error)) return Fail(error);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!quiet) {
    size_t used = 0;
    for (const EntryReport& e : built.entries) {
      used += e.bytes;
      // A slot of 0 bytes prints 0.0% instead of dividing by zero.
      std::printf("%2d  %-17s %7zu / %7zu  %5.1f%%  %s%s%s\n", e.entry, KindName(e.kind), e.bytes, e.slot,
                  e.slot ? 100.0 * e.bytes / e.slot : 0.0, e.name.c_str(), e.note.empty() ? "" : "; ", e.note.c_str());
    }
    std::printf("wrote %s: %u bytes, %zu in resources, from the %s content in %.1f s\n", output.c_str(),
                static_cast<unsigned>(built.block.size()), used, synthetic ? "synthetic" : "production's", seconds);
  }
  return 0;
}

}  // namespace swirl
