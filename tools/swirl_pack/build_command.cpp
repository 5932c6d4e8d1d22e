#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "tools/swirl_pack/content_source.h"
#include "tools/swirl_pack/pack_commands.h"
#include "tools/swirl_pack/resource_builder.h"
#include "tools/swirl_pack/resource_file.h"

namespace swirl {
namespace {

constexpr const char* kHelp =
    "usage: swirl-pack build -o FILE [--synthetic] [--jobs N] [--quiet]\n"
    "\n"
    "Encodes the production's content into a resource file of 1,939,887 bytes,\n"
    "each resource at its fixed offset with zeros after it, and checks every\n"
    "entry through the production's decoders. Fails, writing nothing, when an\n"
    "entry does not fit its slot (naming the entry, its size and its slot).\n"
    "\n"
    "  -o FILE       the file to write\n"
    "  --synthetic   use the simple synthetic content instead (shapes, plasma)\n"
    "  --jobs N      encode on N threads (default: up to 4); the bytes are the same\n"
    "  --quiet       print only problems, not the table of entries\n";

}  // namespace

int BuildCommand(const Arguments& args) {
  std::string output;
  bool synthetic = false, quiet = false;
  int jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "-o" && i + 1 < args.size()) {
      output = args[++i];
    } else if (a == "--synthetic") {
      synthetic = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--jobs" && i + 1 < args.size()) {
      const std::string& n = args[++i];
      if (n.empty() || n.size() > 3 || n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) < 1) {
        std::fprintf(stderr, "swirl-pack build: --jobs takes a number from 1, not \"%s\"\n", n.c_str());
        return 2;
      }
      jobs = std::stoi(n);
    } else {
      std::fprintf(stderr, "swirl-pack build: unexpected argument \"%s\"\n\n%s", a.c_str(), kHelp);
      return 2;
    }
  }
  if (output.empty()) {
    std::fprintf(stderr, "swirl-pack build: no output file (-o FILE)\n\n%s", kHelp);
    return 2;
  }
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
      std::printf("%2d  %-17s %7zu / %7zu  %5.1f%%  %s%s%s\n", e.entry, KindName(e.kind), e.bytes, e.slot,
                  e.slot ? 100.0 * e.bytes / e.slot : 0.0, e.name.c_str(), e.note.empty() ? "" : "; ", e.note.c_str());
    }
    std::printf("wrote %s: %u bytes, %zu in resources, from the %s content in %.1f s\n", output.c_str(),
                static_cast<unsigned>(built.block.size()), used, synthetic ? "synthetic" : "production's", seconds);
  }
  return 0;
}

}  // namespace swirl
