/*
 * Supplies the clamp and tint tables and derives the colour ramp from them for a phase and a blend
 * cube.
 */
#include "gfx/colour_tables.h"

#include <cmath>
#include <cstddef>

namespace swirl {
namespace {

constexpr std::array<uint8_t, kClampTableSize> MakeClampTable() {
  std::array<uint8_t, kClampTableSize> table{};
  for (int i = 0; i < kClampTableSize; ++i) table[i] = ClampChannelIndex(i);
  return table;
}

}  // namespace

// Evaluated as a constant expression, so the table is ready before any dynamic initialisation
// runs.
const std::array<uint8_t, kClampTableSize> ClampTable = MakeClampTable();

const std::array<uint8_t, 64> TintCurve = {
    0,  2,  4,  6,  8,  10, 11, 12, 13, 14, 14, 15, 15, 15, 14, 14, 13, 13, 12, 12, 12, 12,
    12, 13, 13, 14, 16, 17, 19, 20, 22, 25, 27, 29, 31, 33, 35, 36, 38, 39, 40, 41, 41, 41,
    41, 41, 41, 40, 40, 40, 39, 39, 39, 39, 39, 39, 40, 41, 42, 44, 45, 47, 49, 51};

int32_t ColourMixForPhase(int32_t colour_phase) {
  const double pi = 3.14159265358979323846;
  // The absolute sine repeats every 256 phases: phase 0 gives 0, 64 gives 45 and 128 gives the
  // full 63.
  const double mix = std::fabs(std::sin(pi * static_cast<double>(colour_phase) / 256.0)) * 63.0;
  return static_cast<int32_t>(std::nearbyint(mix));
}

void RebuildColourRamp(ColourState& colour, int32_t colour_phase, const uint8_t* lerp_cube) {
  colour.ColourMix = ColourMixForPhase(colour_phase);
  for (int i = 0; i < 64; ++i) {
    // With i = 10 and ColourMix 45, TintCurve gives 14 and the index is 14 * 4096 + 640 + 45 =
    // 58029.
    const size_t index = static_cast<size_t>(TintCurve[i]) * 4096 + static_cast<size_t>(i) * 64 +
                         static_cast<size_t>(colour.ColourMix);
    colour.ColourRamp[i] = lerp_cube[index];
  }
}

}  // namespace swirl
