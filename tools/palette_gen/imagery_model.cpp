#include "tools/palette_gen/imagery_model.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "tools/palette_gen/colour_key.h"

namespace swirl {
namespace {

// The compositor's tinted tone curve, mixed towards the identity by the
// colour mix 0..63.
constexpr std::array<int, 64> kTint = {0,  2,  4,  6,  8,  10, 11, 12, 13, 14, 14, 15, 15, 15, 14, 14,
                                       13, 13, 12, 12, 12, 12, 12, 13, 13, 14, 16, 17, 19, 20, 22, 25,
                                       27, 29, 31, 33, 35, 36, 38, 39, 40, 41, 41, 41, 41, 41, 41, 40,
                                       40, 40, 39, 39, 39, 39, 39, 39, 40, 41, 42, 44, 45, 47, 49, 51};

int FloorDiv64(int n) { return n >= 0 ? n / 64 : -((-n + 63) / 64); }

std::array<int, 64> Ramp(int mix) {
  std::array<int, 64> ramp{};
  for (int i = 0; i < 64; ++i) ramp[i] = kTint[i] + FloorDiv64((mix + 1) * (i - kTint[i]));
  return ramp;
}

// Channel sums below zero wrap to 224..255 and show as 0; 64..105 show as 63.
int Clamp(int index) {
  if (index < 64) return index;
  if (index < 106) return 63;
  return 0;
}

// Adds, for every tone-curve position, luminance level and pair of colour
// offsets, the weight of the offsets to the key of the colour composed.
// Offsets run over centre +-(spread - 1), weighted by a tent of that width.
void AddComposedColours(int red_centre, int blue_centre, int spread, std::vector<double>& weights) {
  std::vector<uint64_t> counts(kColourKeyCount, 0);
  for (int mix = 0; mix < 64; mix += 9) {
    const std::array<int, 64> ramp = Ramp(mix);
    for (int y = 0; y < 64; ++y) {
      for (int r = red_centre - spread + 1; r < red_centre + spread; ++r) {
        for (int b = blue_centre - spread + 1; b < blue_centre + spread; ++b) {
          const int blue = ramp[Clamp((y + b - 32) & 255)];
          const int red = ramp[Clamp((y + r - 32) & 255)];
          const int green = ramp[Clamp(std::max(0, 3 * y - red - blue))];
          const uint64_t weight =
              static_cast<uint64_t>(spread - std::abs(r - red_centre)) * (spread - std::abs(b - blue_centre));
          counts[ColourKey(red, green, blue)] += weight;
        }
      }
    }
  }
  uint64_t total = 0;
  for (uint64_t c : counts) total += c;
  for (int k = 0; k < kColourKeyCount; ++k) weights[k] = static_cast<double>(counts[k]) / static_cast<double>(total);
}

}  // namespace

std::vector<double> ImageryKeyWeights() {
  std::vector<double> neutral(kColourKeyCount);
  std::vector<double> warm(kColourKeyCount);
  AddComposedColours(32, 32, 25, neutral);
  AddComposedColours(42, 22, 11, warm);
  std::vector<double> weights(kColourKeyCount);
  for (int k = 0; k < kColourKeyCount; ++k) {
    weights[k] = 0.5 * neutral[k] + 0.25 * warm[k] + 0.25 / kColourKeyCount;
  }
  return weights;
}

}  // namespace swirl
