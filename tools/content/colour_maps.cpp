#include "tools/content/colour_maps.h"

#include <array>
#include <limits>

#include "tools/content/content_math.h"
#include "tools/content/palette_quantiser.h"
#include "core/resource_layout.h"

namespace swirl::content {
namespace {

constexpr int kColours = 223;

struct Rgb6 {
  int r, g, b;
};

// Entries 0..7 are the corners of the colour cube (index bits red 4, green
// 2, blue 1), as in the mode's own map; the rest follow from `tracks`: ramps
// from black through a hue to white, each of the same number of steps.
std::vector<Rgb6> TrackPalette(const std::vector<Vec3>& hues) {
  std::vector<Rgb6> colours;
  for (int i = 0; i < 8; ++i) colours.push_back({(i & 4) ? 63 : 0, (i & 2) ? 63 : 0, (i & 1) ? 63 : 0});
  const int per_track = (kColours - 8) / static_cast<int>(hues.size());
  for (size_t h = 0; h < hues.size(); ++h) {
    for (int k = 1; k <= per_track; ++k) {
      const double t = static_cast<double>(k) / (per_track + 1);
      // Dark half: black to the hue; light half: the hue to white.
      const Vec3 c = t < 0.6 ? hues[h] * (t / 0.6) : Mix(hues[h], Vec3{1, 1, 1}, (t - 0.6) / 0.4);
      colours.push_back({static_cast<int>(std::lround(c.x * 63)), static_cast<int>(std::lround(c.y * 63)),
                         static_cast<int>(std::lround(c.z * 63))});
    }
  }
  while (static_cast<int>(colours.size()) < kColours) {
    const int g = static_cast<int>(colours.size() * 7 % 64);
    colours.push_back({g, g, g});
  }
  return colours;
}

// A 6 x 6 x 6 cube and seven greys between its levels.
std::vector<Rgb6> CubePalette() {
  std::vector<Rgb6> colours;
  for (int i = 0; i < 8; ++i) colours.push_back({(i & 4) ? 63 : 0, (i & 2) ? 63 : 0, (i & 1) ? 63 : 0});
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        const bool corner = (r == 0 || r == 5) && (g == 0 || g == 5) && (b == 0 || b == 5);
        if (!corner) colours.push_back({r * 63 / 5, g * 63 / 5, b * 63 / 5});
      }
    }
  }
  for (int k = 0; static_cast<int>(colours.size()) < kColours; ++k) {
    const int g = 6 + k * 9;
    colours.push_back({g, g, g});
  }
  return colours;
}

std::vector<uint8_t> Map(const std::vector<Rgb6>& colours) {
  std::array<uint8_t, 768> palette{};
  for (int i = 0; i < kColours; ++i) {
    palette[3 * i] = static_cast<uint8_t>(colours[i].r);
    palette[3 * i + 1] = static_cast<uint8_t>(colours[i].g);
    palette[3 * i + 2] = static_cast<uint8_t>(colours[i].b);
  }
  std::vector<uint8_t> table(32768);
  for (int key = 0; key < 32768; ++key) {
    // The middle of the 2x2x2 block of 6-bit colours the key stands for.
    const int r = ((key >> 10) & 31) * 2 + 1, g = ((key >> 5) & 31) * 2 + 1, b = (key & 31) * 2 + 1;
    int best = 0, best_d = std::numeric_limits<int>::max();
    for (int i = 0; i < kColours; ++i) {
      const int dr = r - colours[i].r, dg = g - colours[i].g, db = b - colours[i].b;
      const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (d < best_d) {
        best_d = d;
        best = i;
      }
    }
    table[key] = static_cast<uint8_t>(best);
  }
  // Black keeps index 0 whatever is nearest.
  table[0] = 0;
  return ColoRixBytes(32, 1024, palette, table);
}

}  // namespace

std::vector<uint8_t> MakeColourMap(int entry) {
  switch (entry) {
    case entry::kDawnColourMap:  // the opening: indigo, rose, gold, peach and grey
      return Map(TrackPalette({{0.35, 0.3, 0.8}, {0.9, 0.45, 0.6}, {1.0, 0.75, 0.3}, {1.0, 0.65, 0.5}, {0.6, 0.6, 0.6}}));
    case entry::kCoolColourMap:  // the cool middle: blue, violet, teal, sky and grey
      return Map(TrackPalette({{0.25, 0.35, 0.95}, {0.65, 0.35, 0.9}, {0.2, 0.7, 0.7}, {0.5, 0.75, 1.0}, {0.6, 0.6, 0.6}}));
    case entry::kWarmColourMap:  // the climax: gold, orange, red, rose and grey
      return Map(TrackPalette({{1.0, 0.8, 0.3}, {1.0, 0.55, 0.2}, {0.9, 0.25, 0.2}, {0.95, 0.45, 0.65}, {0.6, 0.6, 0.6}}));
    default:  // an even cube for anything
      return Map(CubePalette());
  }
}

std::string ColourMapName(int entry) {
  switch (entry) {
    case entry::kDawnColourMap: return "colour map: dawn tones";
    case entry::kCoolColourMap: return "colour map: cool tones";
    case entry::kWarmColourMap: return "colour map: warm tones";
    default: return "colour map: even cube";
  }
}

}  // namespace swirl::content
