/*
 * Writes the entries of a resource file into a folder as PNG pictures, with a subfolder of
 * numbered steps for an animation and one contact sheet at the end. Extract reads the file, makes
 * the folder and, unless forced, stops when InTheWay finds earlier output, so a refusal comes
 * before any picture is written. KindSlug gives the names for both that check and the writing,
 * which keeps the two in agreement. A damaged entry is reported and the run goes on, while a
 * failed write ends it.
 */
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/cli_style.h"
#include "common/png_file.h"
#include "tools/swirl_pack/layer_embedding.h"
#include "tools/swirl_pack/pack_commands.h"
#include "tools/swirl_pack/resource_builder.h"
#include "tools/swirl_pack/resource_file.h"
#include "tools/swirl_pack/resource_view.h"

namespace swirl {
namespace {

// Two digits keep the names in entry order when sorted: entry 7 becomes "entry_07_" and its kind,
// with spaces and hyphens turned into underscores.
std::string KindSlug(int n) {
  std::string kind = KindName(kResourceLayout[n].kind);
  for (char& c : kind) {
    if (c == ' ' || c == '-') c = '_';
  }
  char number[8];
  std::snprintf(number, sizeof number, "%02d", n);
  return std::string("entry_") + number + "_" + kind;
}

// Whether `name` is one a step of an animation is written under, and its
// number.
bool StepNumber(const std::string& name, unsigned& number) {
  // 13 characters are "step_", four digits and ".png", so step_0012.png gives 12. With just four
  // digits let through, stoul below can neither throw nor overflow.
  if (name.size() != 13 || name.rfind("step_", 0) != 0 || name.substr(9) != ".png") return false;
  const std::string digits = name.substr(5, 4);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
  number = static_cast<unsigned>(std::stoul(digits));
  return true;
}

// Every step of an animation as step_NNNN.png in `folder`; steps left from
// a longer animation extracted there before are removed, so that the folder
// holds this animation only.
bool WriteSteps(const uint8_t* data, size_t slot, const ViewOptions& options, const std::filesystem::path& folder,
                std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot make the folder " + cli::Quoted(folder.string()) + ": " + ec.message();
    return false;
  }
  // The callback has no way to stop the playback, so after a failed write it skips the remaining
  // steps and `error` keeps the first failure.
  bool ok = true;
  std::string decode_error;
  PlayGridAnimation(
      data, slot,
      [&](uint32_t s, const uint8_t* grid) {
        if (!ok) return;
        RgbImage frame = DrawGridStep(grid, options.colour_phase);
        // Values are embedded only in frames drawn at the true colour phase; another phase changes
        // the colours for viewing.
        if (options.embed_values && options.colour_phase == kTrueColourPhase) {
          EmbedLayerValues(grid, 80, frame.rgb.data());
        }
        char name[32];
        std::snprintf(name, sizeof name, "step_%04u.png", s);
        ok = WritePngRgb((folder / name).string(), frame.width, frame.height, frame.rgb.data(), &error);
      },
      decode_error);
  if (!ok) return false;
  // The step count is the slot's first four bytes, lowest first. The top byte is widened before
  // its shift, since a byte of 128 or more shifted by 24 would not fit a signed int.
  const uint32_t steps = slot >= 4 ? static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                           static_cast<uint32_t>(data[3]) << 24)
                                   : 0;
  // Collected first and removed afterwards, because a directory iterator need not cope predictably
  // with files vanishing during the walk. With 3 steps, step_0002.png stays and step_0003.png
  // goes.
  std::vector<std::filesystem::path> stale;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    unsigned number = 0;
    if (StepNumber(e.path().filename().string(), number) && number >= steps) stale.push_back(e.path());
  }
  for (const auto& path : stale) std::filesystem::remove(path, ec);
  return true;
}

// The files and folders extract writes into `dir` that are there already.
std::vector<std::string> InTheWay(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  std::error_code ec;
  // The last entry is left out here, as it is in the picture count Extract prints.
  for (int n = 0; n + 1 < kResourceCount; ++n) {
    const bool animation = kResourceLayout[n].kind == ResourceKind::kGridAnimation;
    const std::string name = KindSlug(n) + (animation ? "" : ".png");
    if (std::filesystem::exists(dir / name, ec)) found.push_back(name);
  }
  if (std::filesystem::exists(dir / "contact_sheet.png", ec)) found.push_back("contact_sheet.png");
  return found;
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
  // The second test catches a path that exists but is no folder, even when `ec` reports nothing;
  // the message then supplies its own reason.
  if (ec || !std::filesystem::is_directory(dir)) {
    return Fail("cannot make the folder " + cli::Quoted(dir.string()) + ": " +
                (ec ? ec.message() : std::string("a file of that name is in the way")));
  }

  // Pictures a user may have edited there are not overwritten unasked.
  if (!o.force) {
    const std::vector<std::string> found = InTheWay(dir);
    if (!found.empty()) {
      return Fail(cli::Quoted(dir.string()) + " already holds " + found.front() +
                  (found.size() > 1 ? " and " + std::to_string(found.size() - 1) + " more" : "") +
                  " from an extract; nothing written (--force overwrites)");
    }
  }

  std::vector<EntryView> views;
  int damaged = 0, steps = 0;
  for (int n = 0; n < kResourceCount; ++n) {
    // Every entry gets a view, even one that is skipped below, so that the contact sheet receives
    // them all in entry order. The reference `v` holds only until the next push_back.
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
                                                    v.indexed.palette, &error)
                                  : WritePngRgb(path, v.rgb.width, v.rgb.height, v.rgb.rgb.data(), &error);
    if (!ok) return Fail(error);
  }
  const RgbImage sheet = ContactSheet(views);
  if (!WritePngRgb((dir / "contact_sheet.png").string(), sheet.width, sheet.height, sheet.rgb.data(), &error)) {
    return Fail(error);
  }
  std::printf("wrote %d pictures, %d animations (a folder of steps each) and contact_sheet.png to %s%s\n",
              kResourceCount - 1 - steps, steps, dir.string().c_str(),
              o.view_phase ? "; drawn for viewing at the phase asked for, not for 'replace'" : "");
  // Damage still gives exit code 1, although the pictures and the sheet have been written by then.
  return damaged > 0 ? 1 : 0;
}

}  // namespace swirl
