#include <cstdio>
#include <filesystem>

#include "tools/cli/cli_style.h"
#include "tools/swirl_pack/layer_embedding.h"
#include "tools/swirl_pack/pack_commands.h"
#include "tools/swirl_pack/png_io.h"
#include "tools/swirl_pack/resource_builder.h"
#include "tools/swirl_pack/resource_file.h"
#include "tools/swirl_pack/resource_view.h"

namespace swirl {
namespace {

std::string KindSlug(int n) {
  std::string kind = KindName(kResourceLayout[n].kind);
  for (char& c : kind) {
    if (c == ' ' || c == '-') c = '_';
  }
  char number[8];
  std::snprintf(number, sizeof number, "%02d", n);
  return std::string("entry_") + number + "_" + kind;
}

// Every step of an animation as step_NNNN.png in `folder`.
bool WriteSteps(const uint8_t* data, size_t slot, const ViewOptions& options, const std::filesystem::path& folder,
                std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot make the folder " + cli::Quoted(folder.string()) + ": " + ec.message();
    return false;
  }
  bool ok = true;
  std::string decode_error;
  PlayGridAnimation(
      data, slot,
      [&](uint32_t s, const uint8_t* grid) {
        if (!ok) return;
        RgbImage frame = DrawGridStep(grid, options.colour_phase);
        if (options.embed_values && options.colour_phase == kTrueColourPhase) {
          EmbedLayerValues(grid, 80, frame.rgb.data());
        }
        char name[32];
        std::snprintf(name, sizeof name, "step_%04u.png", s);
        ok = WritePngRgb((folder / name).string(), frame.width, frame.height, frame.rgb.data(), error);
      },
      decode_error);
  return ok;
}

}  // namespace

int Extract(const ExtractOptions& o) {
  ViewOptions options;
  if (o.view_phase) {
    options.colour_phase = *o.view_phase;
    options.embed_values = false;
  }
  std::string error;
  const std::optional<ResourceFile> file = ReadResourceFile(o.file, error);
  if (!file) return Fail(error);
  const std::filesystem::path dir = o.folder;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    return Fail("cannot make the folder " + cli::Quoted(dir.string()) + ": " +
                (ec ? ec.message() : std::string("a file of that name is in the way")));
  }

  std::vector<EntryView> views;
  int damaged = 0, steps = 0;
  for (int n = 0; n < kResourceCount; ++n) {
    views.push_back(ViewEntry(n, file->Entry(n), ResourceSlotSize(n), options));
    const EntryView& v = views.back();
    if (!v.error.empty()) {
      ++damaged;
      std::fprintf(stderr, "swirl-pack: entry %d: %s; drawn as far as it decodes\n", n, v.error.c_str());
    }
    const ResourceKind kind = kResourceLayout[n].kind;
    if (kind == ResourceKind::kUnused || v.rgb.rgb.empty()) continue;
    if (kind == ResourceKind::kGridAnimation) {
      if (!WriteSteps(file->Entry(n), ResourceSlotSize(n), options, dir / KindSlug(n), error)) return Fail(error);
      ++steps;
      continue;
    }
    const std::string path = (dir / (KindSlug(n) + ".png")).string();
    const bool ok = v.has_indexed ? WritePngIndexed(path, v.indexed.width, v.indexed.height, v.indexed.indices.data(),
                                                    v.indexed.palette, error)
                                  : WritePngRgb(path, v.rgb.width, v.rgb.height, v.rgb.rgb.data(), error);
    if (!ok) return Fail(error);
  }
  const RgbImage sheet = ContactSheet(views);
  if (!WritePngRgb((dir / "contact_sheet.png").string(), sheet.width, sheet.height, sheet.rgb.data(), error)) {
    return Fail(error);
  }
  std::printf("wrote %d pictures, %d animations (a folder of steps each) and contact_sheet.png to %s%s\n",
              kResourceCount - 1 - steps, steps, dir.string().c_str(),
              o.view_phase ? "; drawn for viewing at the phase asked for, not for 'replace'" : "");
  return damaged > 0 ? 1 : 0;
}

}  // namespace swirl
