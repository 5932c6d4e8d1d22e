#include <cstdio>
#include <filesystem>

#include "tools/swirl_pack/pack_commands.h"
#include "tools/swirl_pack/png_io.h"
#include "tools/swirl_pack/resource_builder.h"
#include "tools/swirl_pack/resource_file.h"
#include "tools/swirl_pack/resource_view.h"

namespace swirl {
namespace {

constexpr const char* kHelp =
    "usage: swirl-pack extract FILE DIR [--colour-phase N] [--frames N]\n"
    "\n"
    "Writes every entry of the resource file into DIR (made if missing) as PNG,\n"
    "as the production shows it: half-size pictures doubled to 320x200, colour\n"
    "pictures composed through the colour layers, full-size pictures as the\n"
    "overlay adds them onto black, grid animations as a strip of frames, the\n"
    "256-colour images and colour maps as palette PNGs; and contact_sheet.png,\n"
    "all 50 side by side.\n"
    "\n"
    "  --colour-phase N   the tone curve's phase, 0..255 (default 64, as the scenes\n"
    "                     show the colour pictures; 128 gives the true colours,\n"
    "                     which is what 'replace' reads)\n"
    "  --frames N         at most N frames per animation strip (default 16)\n";

bool ParseNumber(const std::string& text, int low, int high, int& out) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoi(text);
  return out >= low && out <= high;
}

std::string FileName(int n) {
  std::string kind = KindName(kResourceLayout[n].kind);
  for (char& c : kind) {
    if (c == ' ' || c == '-') c = '_';
  }
  char number[8];
  std::snprintf(number, sizeof number, "%02d", n);
  return std::string("entry_") + number + "_" + kind + ".png";
}

}  // namespace

int ExtractCommand(const Arguments& args) {
  std::vector<std::string> positional;
  ViewOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--colour-phase" && i + 1 < args.size()) {
      int phase = 0;
      if (!ParseNumber(args[++i], 0, 255, phase)) {
        std::fprintf(stderr, "swirl-pack extract: --colour-phase takes 0..255, not \"%s\"\n", args[i].c_str());
        return 2;
      }
      options.colour_phase = phase;
    } else if (a == "--frames" && i + 1 < args.size()) {
      if (!ParseNumber(args[++i], 1, 1024, options.strip_frames)) {
        std::fprintf(stderr, "swirl-pack extract: --frames takes 1..1024, not \"%s\"\n", args[i].c_str());
        return 2;
      }
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "swirl-pack extract: unknown option \"%s\"\n\n%s", a.c_str(), kHelp);
      return 2;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) {
    std::fprintf(stderr, "swirl-pack extract: a file and a folder, please\n\n%s", kHelp);
    return 2;
  }
  std::string error;
  const std::optional<ResourceFile> file = ReadResourceFile(positional[0], error);
  if (!file) return Fail(error);
  const std::filesystem::path dir = positional[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) return Fail("cannot make the folder \"" + dir.string() + "\"");

  std::vector<EntryView> views;
  int damaged = 0;
  for (int n = 0; n < kResourceCount; ++n) {
    views.push_back(ViewEntry(n, file->Entry(n), ResourceSlotSize(n), options));
    const EntryView& v = views.back();
    if (!v.error.empty()) {
      ++damaged;
      std::fprintf(stderr, "swirl-pack: entry %d: %s; drawn as far as it decodes\n", n, v.error.c_str());
    }
    if (kResourceLayout[n].kind == ResourceKind::kUnused || v.rgb.rgb.empty()) continue;
    const std::string path = (dir / FileName(n)).string();
    const bool ok = v.has_indexed ? WritePngIndexed(path, v.indexed.width, v.indexed.height, v.indexed.indices.data(),
                                                    v.indexed.palette, error)
                                  : WritePngRgb(path, v.rgb.width, v.rgb.height, v.rgb.rgb.data(), error);
    if (!ok) return Fail(error);
  }
  const RgbImage sheet = ContactSheet(views);
  if (!WritePngRgb((dir / "contact_sheet.png").string(), sheet.width, sheet.height, sheet.rgb.data(), error)) {
    return Fail(error);
  }
  std::printf("wrote %d pictures and contact_sheet.png to %s\n", kResourceCount - 1, dir.string().c_str());
  return damaged > 0 ? 1 : 0;
}

}  // namespace swirl
