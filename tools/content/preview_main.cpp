// swirl-content-preview: the content author's workbench. Generates every
// entry, encodes it with the plain encoders to see how it fits its slot,
// and optionally writes a resource file to play and one PNG per entry.
//
//   swirl-content-preview [--omena FILE] [--png DIR] [--sheet FILE] [--only N]
//
// The resource file is for looking at the content before the builder takes
// it over; an entry that does not fit is written shortened (fewer steps) or
// black, and marked in the table.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/cli_app.h"
#include "common/png_file.h"
#include "core/resource_layout.h"
#include "gfx/combine_layers.h"
#include "gfx/upscalers.h"
#include "tools/content/production_content.h"
#include "tools/resource_encoders/grid_animation_encoder.h"
#include "tools/resource_encoders/picture_encoder.h"
#include "warp/lerp_cube.h"

namespace swirl::content {
namespace {

const char* KindName(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::kGridAnimation: return "grid";
    case ResourceKind::kHalfPicture: return "half";
    case ResourceKind::kColourPicture: return "colour";
    case ResourceKind::kFullPicture: return "full";
    case ResourceKind::kIndexedImage: return "indexed";
    case ResourceKind::kColourMap: return "colourmap";
    case ResourceKind::kUnused: return "-";
  }
  return "?";
}

// The frames as one step each; a frame further than one step away is
// approached over the following steps, as the builder's encoder does.
std::vector<GridSetBytes> Reachable(const std::vector<std::array<uint8_t, 6000>>& frames) {
  // The output has exactly one step per input frame, so a jump that takes several steps makes the
  // result lag behind the wanted frames and does not lengthen the animation.
  std::vector<GridSetBytes> out;
  // Play starts from an all-zero grid, so even the first frame goes through the step limit and may
  // come out darker than it was drawn.
  GridSetBytes current{};
  for (const auto& f : frames) {
    GridSetBytes target;
    std::memcpy(target.data(), f.data(), 6000);
    // The limit is measured from the step just produced, not from the previous wanted frame. Each
    // step therefore stays encodable after its predecessor, and a shortfall is made up later and
    // does not add up.
    current = LimitStep(current, target);
    out.push_back(current);
  }
  return out;
}

// Holds the lookup cube and colour state that mixing a picture needs. The cube is filled once in
// the constructor and only read afterwards, so one Composer serves every preview and the sheet.
struct Composer {
  std::vector<uint8_t> cube = std::vector<uint8_t>(kLerpCubeBytes);
  ColourState colour;
  Composer() { BuildLerpCube(cube.data()); }

  // Luma, red and blue Planes to RGB (the production's tone curve at the
  // phase most of the scenes use).
  std::vector<uint8_t> Rgb(const uint8_t* luma, const uint8_t* red, const uint8_t* blue) {
    std::vector<uint8_t> frame(192000), rgb(192000);
    CombineLayers(colour, 64, cube.data(), luma, red, blue, frame.data());
    for (int p = 0; p < 64000; ++p) {
      // CombineLayers leaves blue first in each pixel, so the index 2 - c swaps it to the
      // red-first order the PNG writer takes. Times 4 stretches a channel of 63 to 252, which
      // still fits a byte.
      for (int c = 0; c < 3; ++c) rgb[3 * p + c] = static_cast<uint8_t>(frame[3 * p + 2 - c] * 4);
    }
    return rgb;
  }
};

// Turns one 320x200 plane into grey RGB. The callers choose the scale by the plane's range: a full
// picture's 31 times 8 gives 248, close to white.
std::vector<uint8_t> Grey(const uint8_t* plane, int scale) {
  std::vector<uint8_t> rgb(192000);
  for (int p = 0; p < 64000; ++p) {
    // The clamp has to come before the cast to a byte: 40 at scale 8 is 320, which would wrap to
    // 64 and show a bright spot as dark.
    const int v = std::min(255, plane[p] * scale);
    rgb[3 * p] = rgb[3 * p + 1] = rgb[3 * p + 2] = static_cast<uint8_t>(v);
  }
  return rgb;
}

// A 320x200 picture of the entry as a scene would show it, roughly.
std::vector<uint8_t> Look(const EntryContent& e, Composer& composer) {
  std::vector<uint8_t> plane(64000), widen(64000), red(64000), blue(64000);
  switch (e.kind) {
    case ResourceKind::kHalfPicture:
      UpscaleHalfPlane(e.pixels.data(), widen.data(), plane.data());
      return Grey(plane.data(), 4);
    case ResourceKind::kColourPicture:
      UpscaleHalfPlane(e.pixels.data(), widen.data(), plane.data());
      // A colour picture is three planes in a row: 16,000 bytes of luma, then 1,000 of red from
      // 16000 and 1,000 of blue from 17000.
      UpscaleGrid40(e.pixels.data() + 16000, red.data());
      UpscaleGrid40(e.pixels.data() + 17000, blue.data());
      return composer.Rgb(plane.data(), red.data(), blue.data());
    case ResourceKind::kFullPicture: return Grey(e.pixels.data(), 8);
    case ResourceKind::kIndexedImage: {
      std::vector<uint8_t> rgb(192000);
      for (int p = 0; p < 64000; ++p) {
        // The pixels start at 778, after a 10-byte header and the 768-byte palette. Colour 2, for
        // example, has its red at 10 + 3 * 2 = 16.
        const uint8_t index = e.image[778 + p];
        for (int c = 0; c < 3; ++c) rgb[3 * p + c] = static_cast<uint8_t>(e.image[10 + 3 * index + c] * 4);
      }
      return rgb;
    }
    case ResourceKind::kGridAnimation: {
      if (e.grid.frames.empty()) break;
      // One frame stands for the whole animation, taken a third of the way in: 60 frames give
      // number 20. It is the frame as drawn, without the step limit that WritePreview applies.
      const uint8_t* f = e.grid.frames[e.grid.frames.size() / 3].data();
      UpscaleGrid80(f, plane.data());
      UpscaleGrid40(f + 4000, red.data());
      UpscaleGrid40(f + 5000, blue.data());
      return composer.Rgb(plane.data(), red.data(), blue.data());
    }
    default: break;
  }
  // Kinds without a picture of their own, and animations without frames, become a flat dark grey
  // cell, so callers can count on 192,000 bytes.
  return std::vector<uint8_t>(192000, 40);
}

// Lays the entries out in cells of 324x204, which leaves a 2-pixel margin around each 320x200
// picture. Entry 8 lands in column 1, row 1, with its corner at (326, 206). The last entry is left
// out, so the other 49 fill the 7 by 7 grid exactly; a larger table needs more rows here, or the
// copy runs past the buffer.
void WriteSheet(const std::string& path, const std::vector<EntryContent>& content, Composer& composer) {
  const int columns = 7, rows = 7;
  std::vector<uint8_t> sheet(static_cast<size_t>(columns) * 324 * rows * 204 * 3, 20);
  for (int n = 0; n < kResourceCount - 1; ++n) {
    const auto rgb = Look(content[n], composer);
    const int ox = (n % columns) * 324 + 2, oy = (n / columns) * 204 + 2;
    for (int y = 0; y < 200; ++y) {
      std::memcpy(&sheet[((static_cast<size_t>(oy) + y) * columns * 324 + ox) * 3], &rgb[y * 960], 960);
    }
  }
  std::string error;
  if (!WritePngRgb(path, columns * 324, rows * 204, sheet.data(), &error)) {
    std::fprintf(stderr, "swirl-content-preview: %s\n", error.c_str());
  }
}

void WritePreview(const std::string& dir, int entry, const EntryContent& e, Composer& composer) {
  char name[64];
  std::snprintf(name, sizeof name, "/%02d.png", entry);
  const std::string path = dir + name;
  std::string error;
  std::vector<uint8_t> plane(64000), widen(64000), red(64000), blue(64000);
  switch (e.kind) {
    case ResourceKind::kHalfPicture: {
      UpscaleHalfPlane(e.pixels.data(), widen.data(), plane.data());
      const auto rgb = Grey(plane.data(), 4);
      WritePngRgb(path, 320, 200, rgb.data(), &error);
      break;
    }
    case ResourceKind::kColourPicture: {
      UpscaleHalfPlane(e.pixels.data(), widen.data(), plane.data());
      UpscaleGrid40(e.pixels.data() + 16000, red.data());
      UpscaleGrid40(e.pixels.data() + 17000, blue.data());
      const auto rgb = composer.Rgb(plane.data(), red.data(), blue.data());
      WritePngRgb(path, 320, 200, rgb.data(), &error);
      break;
    }
    case ResourceKind::kFullPicture: {
      const auto rgb = Grey(e.pixels.data(), 8);
      WritePngRgb(path, 320, 200, rgb.data(), &error);
      break;
    }
    case ResourceKind::kIndexedImage: {
      std::vector<uint8_t> rgb(192000);
      for (int p = 0; p < 64000; ++p) {
        const uint8_t index = e.image[778 + p];
        for (int c = 0; c < 3; ++c) rgb[3 * p + c] = static_cast<uint8_t>(e.image[10 + 3 * index + c] * 4);
      }
      WritePngRgb(path, 320, 200, rgb.data(), &error);
      break;
    }
    case ResourceKind::kGridAnimation: {
      // Eight frames spread over the loop, and the last one, in a strip.
      const auto frames = Reachable(e.grid.frames);
      const int shown = 9;
      std::vector<uint8_t> strip(static_cast<size_t>(960) * 600 * 3, 0);
      for (int k = 0; k < shown; ++k) {
        // Eight even samples, then the final frame: 60 frames give 0, 7, 15, 22, 30, 37, 45, 52
        // and 59. Multiplying before dividing keeps the spacing even.
        const size_t f = k == shown - 1 ? frames.size() - 1 : frames.size() * k / (shown - 1);
        UpscaleGrid80(frames[f].data(), plane.data());
        UpscaleGrid40(frames[f].data() + 4000, red.data());
        UpscaleGrid40(frames[f].data() + 5000, blue.data());
        const auto rgb = composer.Rgb(plane.data(), red.data(), blue.data());
        const int ox = (k % 3) * 320, oy = (k / 3) * 200;
        for (int y = 0; y < 200; ++y) std::memcpy(&strip[((oy + y) * 960 + ox) * 3], &rgb[y * 960], 960);
      }
      WritePngRgb(path, 960, 600, strip.data(), &error);
      break;
    }
    // Colour maps and unused entries have nothing to show, so no file is written for them.
    default: return;
  }
  if (!error.empty()) std::fprintf(stderr, "swirl-content-preview: %s\n", error.c_str());
}

// Encodes the entries one by one into a copy of the resource block, printing a table row for each.
// `only` below 0 means all; otherwise it limits the table, the PNGs and the block, while the sheet
// still shows every entry. Returns 1 only when the resource file cannot be written.
int Run(const std::string& omena, const std::string& png_dir, const std::string& sheet, int only) {
  const auto start = std::chrono::steady_clock::now();
  const std::vector<EntryContent> content = MakeProductionContent();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("content generated in %.2f s\n", seconds);

  // Zero-filled, so gaps, skipped entries and the unused tail of a slot are written as zeros.
  std::vector<uint8_t> block(kResourceBlockSize, 0);
  Composer composer;
  size_t total = 0;
  for (int n = 0; n < kResourceCount - 1; ++n) {
    if (only >= 0 && n != only) continue;
    const EntryContent& e = content[n];
    const size_t slot = ResourceSlotSize(n);
    std::vector<uint8_t> bytes;
    std::string note;
    size_t estimate = 0;     // what the plain encoder needs for the whole entry
    size_t programme = 0;    // the same with the dynamic-programme picture encoder
    switch (e.kind) {
      case ResourceKind::kGridAnimation: {
        auto frames = Reachable(e.grid.frames);
        auto record = EncodeGridAnimation(frames);
        if (record) estimate = record->size();
        note = std::to_string(frames.size()) + " steps, " +
               std::to_string(estimate / std::max<size_t>(1, frames.size())) + " per step";
        // Drops about a tenth of the steps from the end and encodes again until the record fits:
        // 100 steps become 90, then 81. Rounding down makes even 2 steps shrink to 1, so the loop
        // ends. `estimate` keeps the size of the whole animation for the table.
        while (record && record->size() > slot && frames.size() > 1) {
          frames.resize(frames.size() * 9 / 10);
          record = EncodeGridAnimation(frames);
        }
        if (record) bytes = *record;
        break;
      }
      case ResourceKind::kHalfPicture:
      case ResourceKind::kColourPicture:
      case ResourceKind::kFullPicture: {
        bytes = EncodePictureGreedy(e.pixels.data(), e.pixels.size());
        estimate = bytes.size();
        const std::vector<uint8_t> best = EncodePicture(e.pixels.data(), e.pixels.size());
        programme = best.size();
        // An empty result counts as no result, and the greedy encoding stays. Otherwise the
        // shorter of the two goes into the slot.
        if (!best.empty() && best.size() < bytes.size()) bytes = best;
        if (bytes.size() > slot) {
          // The black picture has the same number of pixels, so the slot still holds a complete
          // picture of the right kind and not a stream cut off in the middle.
          std::vector<uint8_t> black(e.pixels.size(), 0);
          bytes = EncodePictureGreedy(black.data(), black.size());
        }
        break;
      }
      default: bytes = e.image; estimate = bytes.size(); break;
    }
    // An entry is over only if neither encoder makes it fit: in a slot of 5,000, sizes of 5,200
    // and 4,900 pass. A `programme` of 0 means there is no second size, so `estimate` alone
    // decides, and a shortened animation is still marked.
    const bool over = estimate > slot && (programme == 0 || programme > slot);
    std::printf("%2d %-9s %7zu", n, KindName(e.kind), estimate);
    if (programme) {
      std::printf(" %7zu", programme);
    } else {
      std::printf(" %7s", "");
    }
    std::printf(" of %7zu %5.1f%% %-28s %s%s\n", slot, 100.0 * (programme ? programme : estimate) / slot,
                e.name.c_str(), note.c_str(), over ? " OVER" : "");
    // The copy stops at the slot's end, because the bytes after it may belong to another entry.
    std::memcpy(block.data() + kResourceLayout[n].offset, bytes.data(), std::min(bytes.size(), slot));
    total += std::min(bytes.size(), slot);
    if (!png_dir.empty()) WritePreview(png_dir, n, e, composer);
  }
  std::printf("total %zu of %u bytes\n", total, kResourceBlockSize);
  if (!sheet.empty()) WriteSheet(sheet, content, composer);
  if (!omena.empty()) {
    std::FILE* f = std::fopen(omena.c_str(), "wb");
    // The tests run in this order: a null file is never written to, and the close is checked too,
    // since buffered bytes may reach the disk only then and fail there.
    if (f == nullptr || std::fwrite(block.data(), 1, block.size(), f) != block.size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "swirl-content-preview: cannot write %s\n", omena.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace swirl::content

int main(int argc, char** argv) {
  namespace cli = swirl::cli;
  CLI::App app(
      "The content author's workbench: generates every entry of the resource file, encodes it to see how it "
      "fits its slot, and prints the table.");
  cli::ApplyStyle(app, "swirl-content-preview");
  std::string omena, png_dir, sheet;
  int only = -1;
  app.add_option("--omena", omena, "Also write a resource file to play (an entry that does not fit is shortened)")
      ->type_name("FILE");
  app.add_option("--png", png_dir, "Also write one PNG per entry into DIR")->type_name("DIR");
  app.add_option("--sheet", sheet, "Also write a contact sheet of every entry")->type_name("FILE");
  app.add_option("--only", only, "Only entry N")
      ->type_name("N")
      ->check(cli::WholeIn(0, swirl::kResourceCount - 1, "an entry number"))
      ->default_str("");
  const int parsed = cli::Parse(app, argc, argv);
  // Zero or more is an exit code, meaning the run ends here; a negative value means carry on with
  // the parsed options.
  if (parsed >= 0) return parsed;
  return swirl::content::Run(omena, png_dir, sheet, only);
}
