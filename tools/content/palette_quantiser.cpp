/*
 * Turns a float picture into a 256-entry palette with one index per pixel, and packs such a
 * picture as a ColoRIX resource. Colours are scaled to 0..63 first; boxes of pixel numbers are
 * then split by spread, and their averages seed a few k-means rounds. The palette is rounded to
 * whole levels before the final pass, which maps pixels in reading order and hands part of the
 * error to later neighbours. Ties are settled by position throughout, so equal input gives equal
 * output.
 */
#include "tools/content/palette_quantiser.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

namespace swirl::content {
namespace {

// Channel weights of the colour distance: the eye tells greens apart best
// and blues least.
constexpr double kWeight[3] = {3.0, 4.0, 2.0};

double Channel(const Vec3& c, int k) { return k == 0 ? c.x : k == 1 ? c.y : c.z; }

// The weighted distance is left squared, because callers only compare values and a root would not
// change their order.
double Distance(const Vec3& a, const Vec3& b) {
  const double dr = a.x - b.x, dg = a.y - b.y, db = a.z - b.z;
  return kWeight[0] * dr * dr + kWeight[1] * dg * dg + kWeight[2] * db * db;
}

struct Box {
  std::vector<uint32_t> members;
  double spread = 0;  // weighted range of the widest channel times the count
  int axis = 0;
};

// Spread is the widest weighted range times the square root of the member count, so a crowded box
// is split before a sparse one of equal range. The root of the weight matches Distance, which
// weights squares: 100 members spanning 10 levels of green score 10 * 2 * 10 = 200, while the same
// span in blue scores about 141.
void Measure(Box& box, const std::vector<Vec3>& colours) {
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (uint32_t i : box.members) {
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], Channel(colours[i], k));
      hi[k] = std::max(hi[k], Channel(colours[i], k));
    }
  }
  box.spread = 0;
  for (int k = 0; k < 3; ++k) {
    const double range = (hi[k] - lo[k]) * std::sqrt(kWeight[k]);
    if (range > box.spread) {
      box.spread = range;
      box.axis = k;
    }
  }
  box.spread *= std::sqrt(static_cast<double>(box.members.size()));
}

// The strict comparison gives a tie to the lowest index, so of two equal palette entries the later
// one gets no pixels.
size_t Nearest(const Vec3& c, const std::vector<Vec3>& palette) {
  size_t best = 0;
  double best_d = std::numeric_limits<double>::max();
  for (size_t j = 0; j < palette.size(); ++j) {
    const double d = Distance(c, palette[j]);
    if (d < best_d) {
      best_d = d;
      best = j;
    }
  }
  return best;
}

}  // namespace

IndexedPicture QuantiseTo256(const std::vector<Vec3>& rgb) {
  // Work on the 0..63 scale the palette holds.
  std::vector<Vec3> colours(rgb.size());
  for (size_t i = 0; i < rgb.size(); ++i) {
    colours[i] = {Clamp01(rgb[i].x) * 63, Clamp01(rgb[i].y) * 63, Clamp01(rgb[i].z) * 63};
  }

  // Median cut: split the box with the largest spread at the median of its
  // widest channel until there are 256.
  std::vector<Box> boxes(1);
  boxes[0].members.resize(colours.size());
  std::iota(boxes[0].members.begin(), boxes[0].members.end(), 0u);
  Measure(boxes[0], colours);
  while (boxes.size() < 256) {
    size_t widest = 0;
    for (size_t b = 1; b < boxes.size(); ++b) {
      if (boxes[b].spread > boxes[widest].spread) widest = b;
    }
    Box& box = boxes[widest];
    // A widest spread of zero means no box has two different colours left, so a picture with few
    // colours ends early and its unused palette entries stay black.
    if (box.members.size() < 2 || box.spread <= 0) break;
    const int axis = box.axis;
    // The stable sort keeps pixels of equal value in their earlier order, so the cut does not
    // depend on the library's sorting method.
    std::stable_sort(box.members.begin(), box.members.end(), [&](uint32_t a, uint32_t b) {
      return Channel(colours[a], axis) < Channel(colours[b], axis);
    });
    Box upper;
    // With at least two members both halves are non-empty (5 split into 2 and 3), which the
    // averaging below relies on to divide by the count.
    const size_t half = box.members.size() / 2;
    upper.members.assign(box.members.begin() + half, box.members.end());
    box.members.resize(half);
    Measure(box, colours);
    Measure(upper, colours);
    // This may move the boxes in memory, so the reference `box` must not be used after it.
    boxes.push_back(std::move(upper));
  }
  std::vector<Vec3> palette;
  for (const Box& box : boxes) {
    Vec3 sum;
    for (uint32_t i : box.members) sum = sum + colours[i];
    palette.push_back(sum * (1.0 / box.members.size()));
  }

  // A few rounds of k-means on a sample of every third pixel.
  for (int round = 0; round < 5; ++round) {
    std::vector<Vec3> sum(palette.size());
    std::vector<double> count(palette.size(), 0);
    for (size_t i = 0; i < colours.size(); i += 3) {
      const size_t j = Nearest(colours[i], palette);
      sum[j] = sum[j] + colours[i];
      count[j] += 1;
    }
    for (size_t j = 0; j < palette.size(); ++j) {
      // An entry that no sample chose keeps its colour, which also avoids dividing by zero.
      if (count[j] > 0) palette[j] = sum[j] * (1.0 / count[j]);
    }
  }

  IndexedPicture out;
  for (size_t j = 0; j < palette.size(); ++j) {
    out.palette[3 * j] = static_cast<uint8_t>(std::clamp<long>(std::lround(palette[j].x), 0, 63));
    out.palette[3 * j + 1] = static_cast<uint8_t>(std::clamp<long>(std::lround(palette[j].y), 0, 63));
    out.palette[3 * j + 2] = static_cast<uint8_t>(std::clamp<long>(std::lround(palette[j].z), 0, 63));
    // The working palette takes the rounded values, so the diffusion measures its error against
    // the colours really stored.
    palette[j] = {static_cast<double>(out.palette[3 * j]), static_cast<double>(out.palette[3 * j + 1]),
                  static_cast<double>(out.palette[3 * j + 2])};
  }
  // Final mapping with a gentle error diffusion, so smooth skies do not band.
  out.pixels.resize(colours.size());
  // The row length is fixed at 320, so the pixel count must be a multiple of it for the whole
  // picture to be mapped.
  const int width = 320;
  const int height = static_cast<int>(colours.size() / width);
  std::vector<Vec3> carry(colours.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      const Vec3 want = colours[i] + carry[i];
      const size_t j = Nearest(want, palette);
      out.pixels[i] = static_cast<uint8_t>(j);
      // Passing on 60% of the error softens the dither. A miss of 1.6 levels leaves 0.96, of which
      // the right neighbour gets 0.42.
      const Vec3 error = (want - palette[j]) * 0.6;
      if (x + 1 < width) carry[i + 1] = carry[i + 1] + error * (7.0 / 16);
      if (y + 1 < height) {
        if (x > 0) carry[i + width - 1] = carry[i + width - 1] + error * (3.0 / 16);
        carry[i + width] = carry[i + width] + error * (5.0 / 16);
        if (x + 1 < width) carry[i + width + 1] = carry[i + width + 1] + error * (1.0 / 16);
      }
    }
  }
  return out;
}

std::vector<uint8_t> ColoRixBytes(int width, int height, const std::array<uint8_t, 768>& palette,
                                  const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> out(10 + 768 + pixels.size());
  // Sizes are stored low byte first: 320 becomes 0x40, 0x01. Pixels start at 10 + 768 = 778, an
  // offset the preview tool also uses.
  const uint8_t header[10] = {'R', 'I', 'X', '3', static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                              static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 0xAF, 0x00};
  std::memcpy(out.data(), header, 10);
  std::memcpy(out.data() + 10, palette.data(), 768);
  std::memcpy(out.data() + 778, pixels.data(), pixels.size());
  return out;
}

}  // namespace swirl::content
