/*
 * Turns decoded PNG pictures into the values an entry stores. ImportImages chooses by the entry's
 * kind: grey pictures are quantised pixel by pixel, indexed images and colour maps become ColoRix
 * images, and colour pictures and animation steps pass through three stages over one buffer of
 * layers. These are an estimate from the colours, a choice between it and the values the drawing
 * carries, and a refinement, each starting from what the one before left. CheckImageSize and
 * FitSizeOf need no pixels, only the table of sizes per kind.
 */
#include "tools/swirl_pack/image_import.h"

#include <algorithm>
#include <cmath>

#include "tools/resource_encoders/colorix_image.h"
#include "tools/swirl_pack/colour_quantiser.h"
#include "tools/swirl_pack/layer_embedding.h"
#include "tools/swirl_pack/layer_fit.h"
#include "tools/swirl_pack/resource_builder.h"
#include "tools/swirl_pack/resource_view.h"

namespace swirl {
namespace {

// Rounds of fitting an edit: fewer for an animation's steps, which come by
// the hundred.
constexpr int kPicturePasses = 16;
constexpr int kStepPasses = 4;

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The order matters: FitSizeOf takes the last size of a list as the one to fit to, so the largest
// must stay last. An empty list means that the kind takes no picture. ImportImages repeats the
// sizes in its cases, and they must change together.
std::vector<std::pair<int, int>> Sizes(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::kHalfPicture:
    case ResourceKind::kColourPicture: return {{160, 100}, {320, 200}};
    case ResourceKind::kGridAnimation: return {{80, 50}, {320, 200}};
    case ResourceKind::kFullPicture:
    case ResourceKind::kIndexedImage: return {{320, 200}};
    case ResourceKind::kColourMap: return {{32, 1024}};
    case ResourceKind::kUnused: break;
  }
  return {};
}

bool SizeIs(const PngImage& image, const std::string& name, std::initializer_list<std::pair<int, int>> sizes,
            std::string& error) {
  std::string wanted;
  for (const auto& [w, h] : sizes) {
    if (image.width == w && image.height == h) return true;
    wanted += (wanted.empty() ? "" : " or ") + Size(w, h);
  }
  error = "\"" + name + "\" is " + Size(image.width, image.height) + "; this entry takes " + wanted;
  return false;
}

// The 6-bit channels of an 8-bit picture, as the display shows them.
int Channel(const PngImage& image, int x, int y, int c) { return image.rgb[(y * image.width + x) * 3 + c] >> 2; }

int Grey8(const PngImage& image, int x, int y) {
  const uint8_t* p = &image.rgb[(y * image.width + x) * 3];
  return (p[0] + p[1] + p[2] + 1) / 3;
}

// Rounds to the nearest whole number, halves upwards, for a negative a too, which the colour
// offsets need: -5 and 8 give -1, where integer division would cut to 0.
int RoundDiv(int a, int b) { return static_cast<int>(std::floor(static_cast<double>(a) / b + 0.5)); }

// The colour layers of a true-colour picture: luminance values per cell of
// `cell` pixels (scaled so that a value l shows as 4l), and the red and blue
// offset grids (40x25) around 8.
void ColourLayers(const PngImage& image, int luma_columns, int luma_rows, int luma_top, uint8_t* luma, uint8_t* red,
                  uint8_t* blue) {
  const int cell_w = image.width / luma_columns, cell_h = image.height / luma_rows;
  for (int gy = 0; gy < luma_rows; ++gy) {
    for (int gx = 0; gx < luma_columns; ++gx) {
      // A white 2x2 cell sums to 4 * 3 * 63 = 756, and 756 / 48 = 15.75 rounds to 16. A step,
      // whose luma_top is 16, keeps that; a picture is clamped to 15.
      int sum = 0;
      for (int y = 0; y < cell_h; ++y) {
        for (int x = 0; x < cell_w; ++x) {
          const int px = gx * cell_w + x, py = gy * cell_h + y;
          sum += Channel(image, px, py, 0) + Channel(image, px, py, 1) + Channel(image, px, py, 2);
        }
      }
      // sum / (3 * cells) is the 6-bit luminance; a stored value shows as 4 times itself.
      luma[gy * luma_columns + gx] =
          static_cast<uint8_t>(std::clamp(RoundDiv(sum, 12 * cell_w * cell_h), 0, luma_top));
    }
  }
  const int block_w = image.width / 40, block_h = image.height / 25;
  for (int gy = 0; gy < 25; ++gy) {
    for (int gx = 0; gx < 40; ++gx) {
      int red_sum = 0, blue_sum = 0;
      for (int y = 0; y < block_h; ++y) {
        for (int x = 0; x < block_w; ++x) {
          const int px = gx * block_w + x, py = gy * block_h + y;
          const int r = Channel(image, px, py, 0), g = Channel(image, px, py, 1), b = Channel(image, px, py, 2);
          // The luminance is rounded for each pixel, and only red and blue are summed against it;
          // green has no grid of its own.
          const int y6 = RoundDiv(r + g + b, 3);
          red_sum += r - y6;
          blue_sum += b - y6;
        }
      }
      // Red 12 above the mean in all pixels of an 8x8 block sums to 768, and 768 / 256 = 3 is
      // stored as 11. The clamp to 0..16 limits an offset to 8 steps either way, which is 32 in a
      // 6-bit channel.
      const int cells = 4 * block_w * block_h;  // an offset of 1 in the grid moves a channel by 4
      red[gy * 40 + gx] = static_cast<uint8_t>(std::clamp(8 + RoundDiv(red_sum, cells), 0, 16));
      blue[gy * 40 + gx] = static_cast<uint8_t>(std::clamp(8 + RoundDiv(blue_sum, cells), 0, 16));
    }
  }
}

// Where a drawing by `extract` carries values that pass their check, they
// are candidates to replace the estimates from the colours. Each luminance
// cell and each colour block then takes whichever of the two draws closer to
// the picture over its pixels: an unedited drawing comes back exactly, and
// values that passed their check by chance in an edited one lose to the
// estimates.
void TakeEmbedded(const PngImage& image, int luma_columns, int luma_top, uint8_t* layers) {
  // Only a drawing at its full size still has the 2x2 blocks that carry values; a smaller picture
  // keeps its estimates.
  if (image.width != 320 || image.height != 200) return;
  const EmbeddedLayers embedded = ReadLayerValues(image.rgb.data(), luma_columns);
  const size_t count = embedded.values.size();
  const size_t luma_count = count - 2000;
  const std::vector<uint8_t> estimate(layers, layers + count);
  std::vector<uint8_t> carried = estimate;
  bool differs = false;
  for (size_t i = 0; i < count; ++i) {
    // The estimate stays where a block failed its check or where a luminance lies above the range
    // of the kind.
    if (!embedded.known[i] || (i < luma_count && embedded.values[i] > luma_top)) continue;
    differs |= carried[i] != embedded.values[i];
    carried[i] = embedded.values[i];
  }
  if (!differs) return;
  auto draw = [&](const std::vector<uint8_t>& values) {
    return luma_columns == 160 ? DrawColourPicture(values.data(), kTrueColourPhase)
                               : DrawGridStep(values.data(), kTrueColourPhase);
  };
  // The error of each pixel, summed over its three channels. The shift by 2 drops the low bits, so
  // the values carried there do not count as differences of colour.
  auto errors = [&](const RgbImage& drawn) {
    std::vector<int> e(64000);
    for (size_t p = 0; p < e.size(); ++p) {
      for (int c = 0; c < 3; ++c) e[p] += std::abs((image.rgb[3 * p + c] >> 2) - (drawn.rgb[3 * p + c] >> 2));
    }
    return e;
  };
  // Each candidate is drawn whole, so a cell is judged together with the offsets of the same
  // candidate. Cells and blocks then choose separately, and the result can be a mix that neither
  // drawing showed; both callers run RefineLayers on it afterwards.
  const std::vector<int> estimate_error = errors(draw(estimate)), carried_error = errors(draw(carried));
  // Sums over a w x h area of pixels at (x0, y0).
  auto area = [](const std::vector<int>& e, int x0, int y0, int w, int h) {
    int sum = 0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) sum += e[y * 320 + x];
    }
    return sum;
  };
  const int cell = 320 / luma_columns;
  for (size_t i = 0; i < luma_count; ++i) {
    const int x0 = static_cast<int>(i % luma_columns) * cell, y0 = static_cast<int>(i / luma_columns) * cell;
    // A tie goes to the carried value, so that an unedited drawing does not fall back to an
    // estimate that merely looks the same.
    const bool take = area(carried_error, x0, y0, cell, cell) <= area(estimate_error, x0, y0, cell, cell);
    layers[i] = take ? carried[i] : estimate[i];
  }
  for (size_t b = 0; b < 1000; ++b) {
    const int x0 = static_cast<int>(b % 40) * 8, y0 = static_cast<int>(b / 40) * 8;
    const bool take = area(carried_error, x0, y0, 8, 8) <= area(estimate_error, x0, y0, 8, 8);
    // Red and blue are taken together, because the error covers all three channels and cannot tell
    // which grid caused it.
    for (size_t grid : {luma_count, luma_count + 1000}) layers[grid + b] = take ? carried[grid + b] : estimate[grid + b];
  }
}

}  // namespace

std::string CheckImageSize(int entry, int width, int height, const std::string& name) {
  std::string wanted;
  for (const auto& [w, h] : Sizes(kResourceLayout[entry].kind)) {
    if (width == w && height == h) return {};
    wanted += (wanted.empty() ? "" : " or ") + Size(w, h);
  }
  if (wanted.empty()) return "entry " + std::to_string(entry) + " takes no picture";
  const bool fits = kResourceLayout[entry].kind != ResourceKind::kColourMap;
  return "\"" + name + "\" is " + Size(width, height) + "; this entry takes " + wanted +
         (fits ? " (--fit scales and crops it to that)" : "");
}

// When the result is false, width and height are left as they were.
bool FitSizeOf(int entry, int& width, int& height) {
  const ResourceKind kind = kResourceLayout[entry].kind;
  if (kind == ResourceKind::kColourMap) return false;
  const std::vector<std::pair<int, int>> sizes = Sizes(kind);
  if (sizes.empty()) return false;
  width = sizes.back().first;
  height = sizes.back().second;
  return true;
}

// One pixel is enough. A spread of exactly 8 still counts as grey: (100, 104, 108) is grey, (100,
// 104, 109) is colour.
bool HasColour(const PngImage& image) {
  for (size_t p = 0; p + 2 < image.rgb.size(); p += 3) {
    const int lo = std::min({image.rgb[p], image.rgb[p + 1], image.rgb[p + 2]});
    const int hi = std::max({image.rgb[p], image.rgb[p + 1], image.rgb[p + 2]});
    if (hi - lo > 8) return true;
  }
  return false;
}

// The grid holds 80 * 50 = 4000 luminance values, then red from 4000 and blue from 5000.
// ColourLayers must run first, since TakeEmbedded reads the estimates from the same buffer, and
// RefineLayers last, since it moves on from the values it finds.
GridSetBytes ImportGridStep(const PngImage& image) {
  GridSetBytes grid{};
  ColourLayers(image, 80, 50, 16, grid.data(), grid.data() + 4000, grid.data() + 5000);
  TakeEmbedded(image, 80, 16, grid.data());
  RefineLayers(image, 80, 16, grid.data(), kStepPasses);
  return grid;
}

// names must hold one name for each picture, in the same order. On nullopt, error says why, and
// one frame of a wrong size discards the whole animation.
std::optional<content::EntryContent> ImportImages(int entry, const std::vector<PngImage>& images,
                                                  const std::vector<std::string>& names, std::string& error) {
  content::EntryContent out;
  out.kind = kResourceLayout[entry].kind;
  out.name = names.empty() ? std::string() : names.front();
  if (images.empty()) {
    error = "no picture given";
    return std::nullopt;
  }
  if (out.kind != ResourceKind::kGridAnimation && images.size() != 1) {
    error = "entry " + std::to_string(entry) + " (" + KindName(out.kind) + ") takes one picture, not " +
            std::to_string(images.size());
    return std::nullopt;
  }
  const PngImage& image = images.front();
  switch (out.kind) {
    case ResourceKind::kHalfPicture: {
      if (!SizeIs(image, names[0], {{160, 100}, {320, 200}}, error)) return std::nullopt;
      // The step is 1 or 2. An extracted drawing doubles each pixel, so the top-left pixel of a
      // 2x2 block already has the value and no mean is needed.
      const int step = image.width / 160;
      out.pixels.resize(16000);
      for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 160; ++x) {
          // Grey 87 gives 95 / 16 = 5 and grey 88 gives 6; white gives 263 / 16 = 16, which min
          // brings back to 15.
          out.pixels[y * 160 + x] = static_cast<uint8_t>(std::min(15, (Grey8(image, x * step, y * step) + 8) / 16));
        }
      }
      break;
    }
    case ResourceKind::kFullPicture: {
      if (!SizeIs(image, names[0], {{320, 200}}, error)) return std::nullopt;
      out.pixels.resize(64000);
      for (int p = 0; p < 64000; ++p) {
        out.pixels[p] = static_cast<uint8_t>(std::min(31, (Grey8(image, p % 320, p / 320) + 4) / 8));
      }
      break;
    }
    case ResourceKind::kColourPicture: {
      if (!SizeIs(image, names[0], {{160, 100}, {320, 200}}, error)) return std::nullopt;
      out.pixels.resize(18000);
      ColourLayers(image, 160, 100, 15, out.pixels.data(), out.pixels.data() + 16000, out.pixels.data() + 17000);
      TakeEmbedded(image, 160, 15, out.pixels.data());
      RefineLayers(image, 160, 15, out.pixels.data(), kPicturePasses);
      break;
    }
    case ResourceKind::kGridAnimation: {
      for (size_t f = 0; f < images.size(); ++f) {
        if (!SizeIs(images[f], names[f], {{80, 50}, {320, 200}}, error)) return std::nullopt;
        out.grid.frames.push_back(ImportGridStep(images[f]));
      }
      out.name = std::to_string(images.size()) + " frames from " + names[0];
      break;
    }
    case ResourceKind::kIndexedImage: {
      if (!SizeIs(image, names[0], {{320, 200}}, error)) return std::nullopt;
      ColoRixImage rix;
      rix.width = 320;
      rix.height = 200;
      if (image.indexed) {
        rix.pixels = image.indices;
        for (size_t k = 0; k < image.palette.size(); ++k) {
          // Rounds 8-bit colours to 6 bits: a multiple of 4 gives exactly a quarter of itself, and
          // 255 gives 257 / 4 = 64, held at 63.
          for (int c = 0; c < 3; ++c) rix.palette[3 * k + c] = static_cast<uint8_t>(std::min(63, (image.palette[k][c] + 2) / 4));
        }
      } else {
        const QuantisedImage q = QuantiseTo256(image.rgb.data(), 64000);
        rix.pixels = q.indices;
        for (size_t k = 0; k < q.palette.size(); ++k) {
          for (int c = 0; c < 3; ++c) rix.palette[3 * k + c] = q.palette[k][c];
        }
      }
      out.image = *WriteColoRix(rix);
      break;
    }
    case ResourceKind::kColourMap: {
      if (!SizeIs(image, names[0], {{32, 1024}}, error)) return std::nullopt;
      if (!image.indexed) {
        error = "\"" + names[0] + "\" has no palette; a colour map is a palette PNG whose indices are its table";
        return std::nullopt;
      }
      ColoRixImage rix;
      rix.width = 32;
      rix.height = 1024;
      // The indices are the table itself and go in unchanged; only the palette is converted to 6
      // bits.
      rix.pixels = image.indices;
      for (size_t k = 0; k < image.palette.size(); ++k) {
        for (int c = 0; c < 3; ++c) rix.palette[3 * k + c] = static_cast<uint8_t>(std::min(63, (image.palette[k][c] + 2) / 4));
      }
      out.image = *WriteColoRix(rix);
      break;
    }
    case ResourceKind::kUnused:
      error = "entry " + std::to_string(entry) + " is read by no scene and shares entry 0's bytes; replace entry 0";
      return std::nullopt;
  }
  return out;
}

}  // namespace swirl
