#include "tools/palette_gen/palette_design.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "display/palette_image.h"
#include "tools/palette_gen/imagery_model.h"

namespace swirl {
namespace {

constexpr int kMaxRounds = 100;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

LabPoint PointOf(const Rgb6& c) { return MakeLabPoint(LabFromLevels(c.red, c.green, c.blue)); }

int ColourNumber(const Rgb6& c) { return c.red * 4096 + c.green * 64 + c.blue; }

// The 6-bit colour nearest to a point of CIELAB: each channel's level nearest
// in linear light, then steepest descent over the 26 neighbours.
Rgb6 SnapToLevels(const Lab& target) {
  static const std::array<double, 64> linear = [] {
    std::array<double, 64> t{};
    for (int v = 0; v < 64; ++v) t[v] = LinearFromLevel(v);
    return t;
  }();
  const auto level_of = [](double value) {
    int best = 0;
    for (int v = 1; v < 64; ++v) {
      if (std::fabs(linear[v] - value) < std::fabs(linear[best] - value)) best = v;
    }
    return best;
  };
  const LabPoint reference = MakeLabPoint(target);
  const LinearRgb rgb = LinearFromLab(target);
  int c[3] = {level_of(rgb.red), level_of(rgb.green), level_of(rgb.blue)};
  double best = SquaredDistance(reference, MakeLabPoint(LabFromLevels(c[0], c[1], c[2])));
  for (;;) {
    int next[3] = {c[0], c[1], c[2]};
    for (int dr = -1; dr <= 1; ++dr) {
      for (int dg = -1; dg <= 1; ++dg) {
        for (int db = -1; db <= 1; ++db) {
          const int r = c[0] + dr, g = c[1] + dg, b = c[2] + db;
          if (r < 0 || r > 63 || g < 0 || g > 63 || b < 0 || b > 63) continue;
          const double d = SquaredDistance(reference, MakeLabPoint(LabFromLevels(r, g, b)));
          if (d < best) {
            best = d;
            next[0] = r, next[1] = g, next[2] = b;
          }
        }
      }
    }
    if (next[0] == c[0] && next[1] == c[1] && next[2] == c[2]) break;
    c[0] = next[0], c[1] = next[1], c[2] = next[2];
  }
  return Rgb6{static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])};
}

// The key, among those whose colour is not yet in the palette, that the
// palette serves worst: the largest weight times squared distance.
int WorstServedKey(const std::vector<double>& weights, const std::vector<double>& distances,
                   const std::vector<bool>& taken) {
  int worst = -1;
  double worst_cost = -1;
  for (int k = 0; k < kColourKeyCount; ++k) {
    if (taken[ColourNumber(KeyColour(k))]) continue;
    const double cost = weights[k] * distances[k];
    if (cost > worst_cost) worst_cost = cost, worst = k;
  }
  return worst;
}

std::vector<LabPoint> KeyPoints() {
  std::vector<LabPoint> points(kColourKeyCount);
  for (int k = 0; k < kColourKeyCount; ++k) points[k] = PointOf(KeyColour(k));
  return points;
}

}  // namespace

int NearestPaletteIndex(const std::array<LabPoint, kPaletteColours>& palette, const LabPoint& colour) {
  int best = 0;
  double best_distance = kInfinity;
  for (int i = 0; i < kPaletteColours; ++i) {
    const double d = SquaredDistance(colour, palette[i]);
    if (d < best_distance) best_distance = d, best = i;
  }
  return best;
}

std::array<uint8_t, kColourKeyCount> MapKeys(const std::array<Rgb6, kPaletteColours>& colours) {
  std::array<LabPoint, kPaletteColours> palette;
  for (int i = 0; i < kPaletteColours; ++i) palette[i] = PointOf(colours[i]);
  std::array<uint8_t, kColourKeyCount> table{};
  for (int k = 0; k < kColourKeyCount; ++k) {
    table[k] = static_cast<uint8_t>(NearestPaletteIndex(palette, PointOf(KeyColour(k))));
  }
  table[0] = 0;
  table[kWhiteKey] = kWhiteIndex;
  table[kMidGreyKey] = kMidGreyIndex;
  return table;
}

PaletteDesign DesignPalette() {
  const std::vector<double> weights = ImageryKeyWeights();
  const std::vector<LabPoint> keys = KeyPoints();

  // Anchors, which the fitting never moves: the cube's corners, the mid-grey
  // entry, the grey of every other key on the grey axis, so that a grey ramp
  // shows every step the keys can tell apart, and the six mid-points of the
  // vivid hue circle. Under a distance that forgives chroma in vivid colours
  // the fitting would leave, say, a full orange to a dull one.
  std::vector<Rgb6> centres;
  for (int i = 0; i < 8; ++i) {
    const auto level = [&](int bit) { return static_cast<uint8_t>((i & bit) ? 63 : 0); };
    centres.push_back(Rgb6{level(4), level(2), level(1)});
  }
  centres.push_back(kMidGreyColour);
  for (int v = 1; v < 31; ++v) {
    if (v == (kMidGreyKey & 31)) continue;
    const uint8_t level = static_cast<uint8_t>(2 * v + 1);
    centres.push_back(Rgb6{level, level, level});
  }
  for (const Rgb6& c : {Rgb6{63, 31, 0}, Rgb6{31, 63, 0}, Rgb6{0, 63, 31}, Rgb6{0, 31, 63}, Rgb6{31, 0, 63},
                        Rgb6{63, 0, 31}}) {
    centres.push_back(c);
  }
  const size_t anchors = centres.size();

  // Seeds: one at a time, at the key the palette so far serves worst.
  std::vector<bool> taken(64 * 64 * 64, false);
  std::vector<double> distances(kColourKeyCount, kInfinity);
  const auto add_centre = [&](const Rgb6& c) {
    taken[ColourNumber(c)] = true;
    const LabPoint point = PointOf(c);
    for (int k = 0; k < kColourKeyCount; ++k) distances[k] = std::min(distances[k], SquaredDistance(keys[k], point));
  };
  for (const Rgb6& c : centres) add_centre(c);
  while (centres.size() < kPaletteColours) {
    centres.push_back(KeyColour(WorstServedKey(weights, distances, taken)));
    add_centre(centres.back());
  }

  // Lloyd rounds: assign every key to its nearest centre, move each free
  // centre to the snapped weighted mean of its keys. A centre that lost all
  // its keys, or whose mean snapped onto a colour already present, moves to
  // the key served worst. Ends when no centre moves.
  std::array<LabPoint, kPaletteColours> points;
  for (int round = 0; round < kMaxRounds; ++round) {
    for (int i = 0; i < kPaletteColours; ++i) points[i] = PointOf(centres[i]);
    std::vector<double> sum_w(kPaletteColours), sum_l(kPaletteColours), sum_a(kPaletteColours), sum_b(kPaletteColours);
    for (int k = 0; k < kColourKeyCount; ++k) {
      const int i = NearestPaletteIndex(points, keys[k]);
      distances[k] = SquaredDistance(keys[k], points[i]);
      sum_w[i] += weights[k];
      sum_l[i] += weights[k] * keys[k].lab.l;
      sum_a[i] += weights[k] * keys[k].lab.a;
      sum_b[i] += weights[k] * keys[k].lab.b;
    }
    std::fill(taken.begin(), taken.end(), false);
    for (size_t i = 0; i < anchors; ++i) taken[ColourNumber(centres[i])] = true;
    bool moved_any = false;
    std::vector<size_t> reseed;
    for (size_t i = anchors; i < centres.size(); ++i) {
      if (sum_w[i] == 0) {
        reseed.push_back(i);
        continue;
      }
      const Rgb6 moved = SnapToLevels(Lab{sum_l[i] / sum_w[i], sum_a[i] / sum_w[i], sum_b[i] / sum_w[i]});
      if (taken[ColourNumber(moved)]) {
        reseed.push_back(i);
        continue;
      }
      taken[ColourNumber(moved)] = true;
      if (!(moved == centres[i])) moved_any = true;
      centres[i] = moved;
    }
    for (size_t i : reseed) {
      const int k = WorstServedKey(weights, distances, taken);
      centres[i] = KeyColour(k);
      taken[ColourNumber(centres[i])] = true;
      distances[k] = 0;
      moved_any = true;
    }
    if (!moved_any) break;
  }

  // The corners at 0..7 and mid grey at 187; all others in order of
  // lightness, then of the two colour axes.
  std::vector<Rgb6> ordered(centres.begin() + 9, centres.end());
  std::sort(ordered.begin(), ordered.end(), [](const Rgb6& x, const Rgb6& y) {
    const Lab a = PointOf(x).lab, b = PointOf(y).lab;
    if (a.l != b.l) return a.l < b.l;
    if (a.a != b.a) return a.a < b.a;
    if (a.b != b.b) return a.b < b.b;
    return ColourNumber(x) < ColourNumber(y);
  });
  PaletteDesign design;
  std::copy(centres.begin(), centres.begin() + 8, design.colours.begin());
  design.colours[kMidGreyIndex] = kMidGreyColour;
  size_t next = 0;
  for (int i = 8; i < kPaletteColours; ++i) {
    if (i != kMidGreyIndex) design.colours[i] = ordered[next++];
  }
  design.index_table = MapKeys(design.colours);
  return design;
}

std::vector<uint8_t> BuildPaletteImage(const PaletteDesign& design) {
  std::vector<uint8_t> image(kPaletteImageSize, 0);
  const uint8_t header[kPaletteOffset] = {'R', 'I', 'X', '3', 32, 0, 0x00, 0x04, 0xAF, 0x00};
  std::copy(header, header + kPaletteOffset, image.begin());
  for (int i = 0; i < kPaletteColours; ++i) {
    image[kPaletteOffset + 3 * i + 0] = design.colours[i].red;
    image[kPaletteOffset + 3 * i + 1] = design.colours[i].green;
    image[kPaletteOffset + 3 * i + 2] = design.colours[i].blue;
  }
  std::copy(design.index_table.begin(), design.index_table.end(), image.begin() + kColourIndexTableOffset);
  return image;
}

MappingReport MeasureMapping(const PaletteDesign& design) {
  std::array<LabPoint, kPaletteColours> palette;
  for (int i = 0; i < kPaletteColours; ++i) palette[i] = PointOf(design.colours[i]);
  const std::vector<double> weights = ImageryKeyWeights();
  MappingReport report;

  const auto count = [](ErrorFigures& figures, double squared, int where) {
    const double e = std::sqrt(squared);
    figures.mean += e;
    if (e > figures.max) figures.max = e, figures.worst = where;
    return e;
  };
  for (int k = 0; k < kColourKeyCount; ++k) {
    const LabPoint key = PointOf(KeyColour(k));
    const LabPoint& entry = palette[design.index_table[k]];
    report.weighted_mean += weights[k] * count(report.keys, SquaredDistance(key, entry), k);
    count(report.keys76, SquaredDistance76(key.lab, entry.lab), k);
  }
  report.keys.mean /= kColourKeyCount;
  report.keys76.mean /= kColourKeyCount;

  for (int r = 0; r < 64; ++r) {
    for (int g = 0; g < 64; ++g) {
      for (int b = 0; b < 64; ++b) {
        const LabPoint colour = MakeLabPoint(LabFromLevels(r, g, b));
        const LabPoint& entry = palette[design.index_table[ColourKey(r, g, b)]];
        const int where = r * 4096 + g * 64 + b;
        count(report.frame_colours, SquaredDistance(colour, entry), where);
        count(report.frame_colours76, SquaredDistance76(colour.lab, entry.lab), where);
      }
    }
  }
  report.frame_colours.mean /= 64 * 64 * 64;
  report.frame_colours76.mean /= 64 * 64 * 64;

  for (int k : {0, kWhiteKey, kMidGreyKey}) {
    if (NearestPaletteIndex(palette, PointOf(KeyColour(k))) != design.index_table[k]) {
      ++report.fixed_keys_nearest_elsewhere;
    }
  }
  return report;
}

}  // namespace swirl
