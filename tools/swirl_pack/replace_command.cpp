#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/swirl_pack/image_import.h"
#include "tools/swirl_pack/pack_commands.h"
#include "tools/swirl_pack/png_io.h"
#include "tools/swirl_pack/resource_builder.h"
#include "tools/swirl_pack/resource_file.h"

namespace swirl {
namespace {

constexpr const char* kHelp =
    "usage: swirl-pack replace FILE ENTRY PNG...\n"
    "\n"
    "Encodes pictures into entry ENTRY (0..48) of the resource file, quantised\n"
    "to the range of its kind, and rewrites the file; on any failure the file is\n"
    "left as it was. What each kind takes:\n"
    "  half-size picture   one PNG, 160x100 or 320x200 (grey g gives level g/16, 0..15)\n"
    "  full-size picture   one PNG, 320x200 (grey g gives level g/8, 0..31)\n"
    "  colour picture      one PNG, 160x100 or 320x200, in true colours\n"
    "  grid animation      one PNG per keyframe, 80x50 or 320x200, in play order;\n"
    "                      fitted to the slot by the rate control\n"
    "  256-colour image    one PNG, 320x200 (a palette PNG keeps its colours)\n"
    "  colour map          one palette PNG, 32x1024, its indices the table (0..222)\n"
    "A picture whose stream does not fit the slot is refused, naming the overflow.\n";

}  // namespace

int ReplaceCommand(const Arguments& args) {
  if (std::find(args.begin(), args.end(), "--help") != args.end() ||
      std::find(args.begin(), args.end(), "-h") != args.end()) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (args.size() < 3) {
    std::fprintf(stderr, "swirl-pack replace: a file, an entry and at least one PNG, please\n\n%s", kHelp);
    return 2;
  }
  const std::string& entry_text = args[1];
  if (entry_text.empty() || entry_text.size() > 2 || entry_text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(entry_text) >= kResourceCount) {
    std::fprintf(stderr, "swirl-pack replace: the entry is a number from 0 to %d, not \"%s\"\n", kResourceCount - 1,
                 entry_text.c_str());
    return 2;
  }
  const int entry = std::stoi(entry_text);
  std::string error;
  std::optional<ResourceFile> file = ReadResourceFile(args[0], error);
  if (!file) return Fail(error);

  std::vector<PngImage> images;
  const std::vector<std::string> names(args.begin() + 2, args.end());
  for (const std::string& name : names) {
    std::optional<PngImage> image = ReadPng(name, error);
    if (!image) return Fail(error + "; \"" + args[0] + "\" is unchanged");
    images.push_back(std::move(*image));
  }
  const std::optional<content::EntryContent> content = ImportImages(entry, images, names, error);
  if (!content) return Fail(error + "; \"" + args[0] + "\" is unchanged");
  const size_t slot = ResourceSlotSize(entry);
  const std::optional<EncodedEntry> encoded = EncodeEntry(entry, *content, slot, error);
  if (!encoded) return Fail(error + "; \"" + args[0] + "\" is unchanged");

  uint8_t* at = file->Entry(entry);
  std::memset(at, 0, slot);
  std::memcpy(at, encoded->bytes.data(), encoded->bytes.size());
  const std::string problem = VerifyEntry(entry, *encoded, at, slot);
  if (!problem.empty()) return Fail(problem + "; \"" + args[0] + "\" is unchanged");
  if (!WriteFileAtomically(args[0], file->bytes, error)) return Fail(error + "; \"" + args[0] + "\" is unchanged");
  std::printf("entry %d (%s): %zu of %zu bytes%s%s\n", entry, KindName(kResourceLayout[entry].kind),
              encoded->bytes.size(), slot, encoded->note.empty() ? "" : "; ", encoded->note.c_str());
  return 0;
}

}  // namespace swirl
