/*
 * Fits stored values to a picture by redrawing and comparing. RefineLayers draws the current
 * values, sums each pixel's difference from the image, and moves values by one where the drawing
 * comes closer. One trial drawing serves many values at once: they lie far enough apart to be
 * judged separately, each by the pixels around it. The moves that helped are then drawn together
 * and kept only if the total error falls, so the search cannot go round in circles.
 */
#include "tools/swirl_pack/layer_fit.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tools/swirl_pack/resource_view.h"

namespace swirl {
namespace {

constexpr int kWidth = 320, kHeight = 200;

// One kind of value: its place in the layers, its grid, the pixels one value
// covers, and how far apart values tried together stay (in values), so that
// no change reaches the pixels by which another is judged.
struct Grid {
  size_t first;
  int columns, rows, cell, spacing, top;
};

}  // namespace

void RefineLayers(const PngImage& image, int luma_columns, int luma_top, uint8_t* layers, int passes) {
  // An image of another size leaves the layers untouched.
  if (image.width != kWidth || image.height != kHeight) return;
  // The grid is 5/8 as high as it is wide: 160 columns give 160 x 100 = 16000 values, 80 give 80 x
  // 50 = 4000. The 2000 added are the two 40x25 offset grids.
  const size_t luma_count = static_cast<size_t>(luma_columns) * luma_columns * 5 / 8;
  const size_t count = luma_count + 2000;
  std::vector<uint8_t> values(layers, layers + count);
  auto draw = [&](const std::vector<uint8_t>& v) {
    return luma_columns == 160 ? DrawColourPicture(v.data(), kTrueColourPhase)
                               : DrawGridStep(v.data(), kTrueColourPhase);
  };
  auto errors = [&](const std::vector<uint8_t>& v) {
    const RgbImage drawn = draw(v);
    std::vector<int> e(kWidth * kHeight);
    for (size_t p = 0; p < e.size(); ++p) {
      // Compares six-bit channels, so values carried in the low two bits add no error: 203 and 200
      // both count as 50.
      for (int c = 0; c < 3; ++c) e[p] += std::abs((image.rgb[3 * p + c] >> 2) - (drawn.rgb[3 * p + c] >> 2));
    }
    return e;
  };
  auto total = [](const std::vector<int>& e) {
    long sum = 0;
    for (int v : e) sum += v;
    return sum;
  };
  // The error over a value's pixels and one cell around them, where its
  // change shows through the upscalers' blending.
  auto window = [](const std::vector<int>& e, const Grid& g, int gx, int gy) {
    // Clamped at the picture's edges. With 2-pixel cells, column 10 is judged over x = 18 to 23.
    const int x0 = std::max(0, (gx - 1) * g.cell), x1 = std::min(kWidth, (gx + 2) * g.cell);
    const int y0 = std::max(0, (gy - 1) * g.cell), y1 = std::min(kHeight, (gy + 2) * g.cell);
    long sum = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) sum += e[y * kWidth + x];
    }
    return sum;
  };

  std::vector<int> error = errors(values);
  long error_total = total(error);
  const int luma_cell = kWidth / luma_columns;
  const Grid grids[] = {
      {0, luma_columns, luma_columns * 5 / 8, luma_cell, 5, luma_top},
      {luma_count, 40, 25, 8, 4, 63},
      {luma_count + 1000, 40, 25, 8, 4, 63},
  };
  for (int pass = 0; pass < passes && error_total > 0; ++pass) {
    bool improved = false;
    for (const Grid& g : grids) {
      // The phases together visit each cell once: with spacing 5, phase 7 starts at row 1, column
      // 2.
      for (int phase = 0; phase < g.spacing * g.spacing; ++phase) {
        for (int delta : {-1, 1}) {
          std::vector<uint8_t> trial = values;
          std::vector<std::pair<int, int>> tried;
          for (int gy = phase / g.spacing; gy < g.rows; gy += g.spacing) {
            for (int gx = phase % g.spacing; gx < g.columns; gx += g.spacing) {
              const size_t i = g.first + static_cast<size_t>(gy) * g.columns + gx;
              const int v = values[i] + delta;
              // A value with no error around it is not tried, which keeps the matching parts of an
              // edited picture as they were.
              if (v < 0 || v > g.top || window(error, g, gx, gy) == 0) continue;
              trial[i] = static_cast<uint8_t>(v);
              tried.emplace_back(gx, gy);
            }
          }
          if (tried.empty()) continue;
          const std::vector<int> trial_error = errors(trial);
          // Built from the current values, not from the trial, so moves that did not help drop
          // out.
          std::vector<uint8_t> next = values;
          bool taken = false;
          for (const auto& [gx, gy] : tried) {
            if (window(trial_error, g, gx, gy) < window(error, g, gx, gy)) {
              const size_t i = g.first + static_cast<size_t>(gy) * g.columns + gx;
              next[i] = trial[i];
              taken = true;
            }
          }
          if (!taken) continue;
          // Kept only when the whole picture draws closer.
          std::vector<int> next_error = errors(next);
          const long next_total = total(next_error);
          if (next_total < error_total) {
            values = std::move(next);
            error = std::move(next_error);
            error_total = next_total;
            improved = true;
          }
        }
      }
    }
    if (!improved) break;
  }
  std::copy(values.begin(), values.end(), layers);
}

}  // namespace swirl
