/*
 * Replaces one entry of a resource file with the pictures named. The names are expanded, the file
 * is locked and read, and the pictures become entry content, which is encoded, copied into its
 * slot of the file in memory and verified there. The pictures are then read a second time and
 * compared with what the stored entry draws. The file on disk is written only after all that, so a
 * bad picture or a failed check ends the command before the write. Both rounds read through one
 * lambda, so that --fit acts on them alike.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <unistd.h>

#include "common/cli_style.h"
#include "common/terminal_line.h"
#include "tools/swirl_pack/image_fit.h"
#include "tools/swirl_pack/image_import.h"
#include "tools/swirl_pack/pack_commands.h"
#include "tools/swirl_pack/png_io.h"
#include "tools/swirl_pack/resource_builder.h"
#include "tools/swirl_pack/resource_file.h"
#include "tools/swirl_pack/resource_view.h"

namespace swirl {
namespace {

// The pictures named: files as they are, folders as the PNG files in them,
// by name.
bool ExpandPictures(const std::vector<std::string>& args, std::vector<std::string>& names, std::string& error) {
  for (const std::string& a : args) {
    std::error_code ec;
    // A path that does not exist is no directory either, so it goes on as a file name and the
    // picture reader reports it.
    if (!std::filesystem::is_directory(a, ec)) {
      names.push_back(a);
      continue;
    }
    std::vector<std::string> found;
    // The extension is compared exactly, so a name ending in .PNG is passed over. A folder that
    // cannot be opened gives an empty walk with `ec` set, which is tested after the loop.
    for (const auto& e : std::filesystem::directory_iterator(a, ec)) {
      if (e.path().extension() == ".png") found.push_back(e.path().string());
    }
    if (ec) {
      error = "cannot read the folder " + cli::Quoted(a) + ": " + ec.message();
      return false;
    }
    if (found.empty()) {
      error = "the folder " + cli::Quoted(a) + " holds no PNG files";
      return false;
    }
    // A directory is walked in no particular order. The four padded digits make text order the
    // step order: step_0009.png comes before step_0010.png.
    std::sort(found.begin(), found.end());
    // The steps of an animation as extract writes them, step_0000.png
    // upward: one missing would store every later step a place early.
    unsigned expected = 0;
    for (const std::string& f : found) {
      const std::string name = std::filesystem::path(f).filename().string();
      // Thirteen characters are "step_", four digits and ".png". A file with another name is left
      // out of the gap check only; it stays in `found` and is used as a picture.
      if (name.size() != 13 || name.rfind("step_", 0) != 0 ||
          name.substr(5, 4).find_first_not_of("0123456789") != std::string::npos) {
        continue;
      }
      const unsigned number = static_cast<unsigned>(std::stoul(name.substr(5, 4)));
      // With steps 0, 1 and 3, the third file has number 3 where 2 is expected, and the message
      // names step_0002.png. A folder that begins at step_0001.png is refused in the same way.
      if (number != expected) {
        char missing[32];
        std::snprintf(missing, sizeof missing, "step_%04u.png", expected);
        error = "the folder " + cli::Quoted(a) + " has no " + missing +
                "; an animation's steps run from step_0000.png without a gap";
        return false;
      }
      ++expected;
    }
    // Only a folder's own files are sorted; the arguments keep the order they were given in.
    names.insert(names.end(), found.begin(), found.end());
  }
  return true;
}

// How far a drawing is from the picture it was made from, in the display's
// 6-bit channel steps. A smaller picture is compared with the drawing's
// pixels it was read from.
struct Difference {
  // From 0 to 63; x and y give the first pixel, row by row, that reached it.
  int largest = 0;
  size_t pixels = 0;
  int x = 0, y = 0;
};

void Compare(const PngImage& given, const RgbImage& drawn, Difference& d) {
  // The widths are tested before the divisions below; `d` is left as it was.
  if (drawn.width == 0 || given.width == 0) return;
  // A picture 160 wide against a drawing 320 wide gives step 2, so its pixel 5,3 is compared with
  // the drawing's pixel 10,6.
  const int step_x = drawn.width / given.width, step_y = drawn.height / given.height;
  for (int y = 0; y < given.height; ++y) {
    for (int x = 0; x < given.width; ++x) {
      const uint8_t* g = &given.rgb[(static_cast<size_t>(y) * given.width + x) * 3];
      const uint8_t* v = &drawn.rgb[(static_cast<size_t>(y * step_y) * drawn.width + x * step_x) * 3];
      int worst = 0;
      // Dropping two bits turns 0-255 into 0-63, so 200 and 203 both become 50 and count as equal.
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs((g[c] >> 2) - (v[c] >> 2)));
      if (worst == 0) continue;
      ++d.pixels;
      if (worst > d.largest) {
        d.largest = worst;
        d.x = x;
        d.y = y;
      }
    }
  }
}

// `where` is empty or ends in a space, since "at" follows it directly: "(step 3 at 10,4)".
std::string Describe(const Difference& d, const std::string& where, bool animation) {
  if (d.pixels == 0) return animation ? "every step drawn back is the picture given" : "stored exactly";
  const std::string how = std::to_string(d.pixels) + " pixels differ, by at most " + std::to_string(d.largest) +
                          " of 63 in a channel (" + where + "at " + std::to_string(d.x) + "," + std::to_string(d.y) +
                          ")";
  // An animation's steps are grids of coarse cells: what an edit draws
  // finer than a cell cannot come back, however exactly the grid is kept.
  if (animation) {
    return "drawn back, the steps differ from the pictures given: " + how +
           "; a step keeps only what its grid's cells hold";
  }
  return "stored as close as the format allows: " + how;
}

}  // namespace

// `o.entry` must already be a valid index of kResourceLayout, as it is used for one at once. Every
// failure returns through Fail, with `unchanged` added where the message should say that the file
// was left alone.
int Replace(const ReplaceOptions& o, const PictureReader& read_picture) {
  const std::string& path = o.file;
  const int entry = o.entry;
  const std::string unchanged = "; " + cli::Quoted(path) + " is unchanged";
  const ResourceKind kind = kResourceLayout[entry].kind;
  std::string error;
  std::vector<std::string> names;
  if (!ExpandPictures(o.pictures, names, error)) return Fail(error + unchanged);
  if (kind != ResourceKind::kGridAnimation && names.size() != 1) {
    return Fail("entry " + std::to_string(entry) + " (" + KindName(kind) + ") takes one picture, not " +
                std::to_string(names.size()) + unchanged);
  }

  // Taken before the file is read and kept in scope past the write: the whole file is written
  // back, so a change made by another run in between would be lost.
  FileLock lock;
  if (!lock.Acquire(path, error)) return Fail(error);
  std::optional<ResourceFile> file = ReadResourceFile(path, error);
  if (!file) return Fail(error);

  // Each picture is checked by its header's size before it is decoded; the
  // steps of an animation are read one at a time.
  // With --fit, another size is scaled and cropped to the entry's, said once.
  int fit_w = 0, fit_h = 0;
  if (o.fit && !FitSizeOf(entry, fit_w, fit_h)) {
    return Fail("entry " + std::to_string(entry) + " (" + KindName(kind) +
                ") is a table, not a picture; --fit cannot make one" + unchanged);
  }
  bool fit_said = false;
  // Without --fit, a wrong size is refused from the header, before decoding. With it, the check
  // passed to the reader accepts every size, and the decoded picture is tested here instead. A
  // failure leaves its message in the shared `error`.
  auto read = [&](const std::string& name) -> std::optional<PngImage> {
    std::optional<PngImage> image =
        read_picture(name, error, [&](int w, int h) { return o.fit ? std::string() : CheckImageSize(entry, w, h, name); });
    if (!image || !o.fit || CheckImageSize(entry, image->width, image->height, name).empty()) return image;
    std::string said;
    PngImage fitted = FitImage(*image, fit_w, fit_h, said);
    // Later steps and the second reading for the comparison pass here too, hence the flag.
    if (!fit_said) std::printf("fitted %s to %dx%d: %s\n", cli::Quoted(name).c_str(), fit_w, fit_h, said.c_str());
    fit_said = true;
    return fitted;
  };
  std::optional<content::EntryContent> content;
  if (kind == ResourceKind::kGridAnimation) {
    content.emplace();
    content->kind = kind;
    // Fitting edited steps takes a while: on a terminal, the count so far.
    TerminalLine line(std::cerr, names.size() > 1 && TerminalLine::StandardErrorIsTerminal());
    for (const std::string& name : names) {
      line.Show("swirl-pack: reading step " + std::to_string(content->grid.frames.size() + 1) + " of " +
                std::to_string(names.size()));
      const std::optional<PngImage> image = read(name);
      if (!image) {
        line.Clear();
        return Fail(error + unchanged);
      }
      // Only the imported step is kept and the decoded picture is dropped, so memory does not grow
      // by a full picture with each step.
      content->grid.frames.push_back(ImportGridStep(*image));
    }
    line.Clear();
    content->name = std::to_string(names.size()) + " steps from " + names.front();
  } else {
    std::vector<PngImage> images;
    std::optional<PngImage> image = read(names.front());
    if (!image) return Fail(error + unchanged);
    if ((kind == ResourceKind::kHalfPicture || kind == ResourceKind::kFullPicture) && HasColour(*image)) {
      std::fprintf(stderr,
                   "swirl-pack: warning: %s has colour; entry %d (%s) holds grey levels only, so it is stored as "
                   "the mean of its channels\n",
                   cli::Quoted(names.front()).c_str(), entry, KindName(kind));
    }
    images.push_back(std::move(*image));
    content = ImportImages(entry, images, names, error);
  }
  if (!content) return Fail(error + unchanged);
  const size_t slot = ResourceSlotSize(entry);
  const std::optional<EncodedEntry> encoded = EncodeEntry(entry, *content, slot, error);
  if (!encoded) return Fail(error + unchanged);

  uint8_t* at = file->Entry(entry);
  // The slot is cleared first, so that a shorter record leaves no tail of the old one behind. The
  // copy stays inside the slot because EncodeEntry refuses anything larger.
  std::memset(at, 0, slot);
  std::memcpy(at, encoded->bytes.data(), encoded->bytes.size());
  const std::string problem = VerifyEntry(entry, *encoded, at, slot);
  if (!problem.empty()) return Fail(problem + unchanged);

  // How the stored entry looks against what was given.
  Difference difference;
  std::string where;
  if (kind == ResourceKind::kGridAnimation) {
    const std::vector<GridSetBytes>& played = encoded->animation->played;
    // `played` holds the steps as encoded, and their number can differ from the pictures given, so
    // the loop ends with the shorter list.
    for (size_t s = 0; s < names.size() && s < played.size(); ++s) {
      const std::optional<PngImage> image = read(names[s]);
      if (!image) return Fail(error + unchanged);
      Difference step;
      Compare(*image, DrawGridStep(played[s].data(), kTrueColourPhase), step);
      // This must come before `largest` is raised below, or the test would fail and the step would
      // not be named. If step 0 is off by 5 and step 2 by 3, step 2 adds its pixels but the place
      // stays in step 0.
      if (step.largest > difference.largest) where = "step " + std::to_string(s) + " ";
      difference.pixels += step.pixels;
      if (step.largest > difference.largest) {
        difference.largest = step.largest;
        difference.x = step.x;
        difference.y = step.y;
      }
    }
  } else {
    const std::optional<PngImage> image = read(names.front());
    if (!image) return Fail(error + unchanged);
    // Drawn from the slot's bytes rather than from the content, so the comparison includes
    // whatever the conversion and the encoding lost.
    Compare(*image, ViewEntry(entry, at, slot, ViewOptions{}).rgb, difference);
  }

  if (!WriteFileAtomically(path, file->bytes, error)) return Fail(error + unchanged);
  std::printf("entry %d (%s): %zu of %zu bytes%s%s; %s\n", entry, KindName(kind), encoded->bytes.size(), slot,
              encoded->note.empty() ? "" : "; ", encoded->note.c_str(), Describe(difference, where, kind == ResourceKind::kGridAnimation).c_str());
  return 0;
}

}  // namespace swirl
