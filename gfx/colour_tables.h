#pragma once
// The tone curve of the compositor and the tables around it.
#include <array>
#include <cstdint>

namespace swirl {

inline constexpr int kClampTableSize = 362;

// ClampTable[i]: i for 0..63, 63 for 64..105, 0 for 106..361. For the red and
// blue channels the zeros catch 8-bit sums that went below zero and wrapped.
extern const std::array<uint8_t, kClampTableSize> ClampTable;

// ClampTable extended to every index the green channel can produce (0..765):
// indices above 361 continue the table's last stretch and give 0, like the
// wrapped sums the zeros stand for.
constexpr uint8_t ClampChannelIndex(int index) {
  return index < 64 ? static_cast<uint8_t>(index) : index < 106 ? 63 : 0;
}

// A wavy tone curve, 64 entries.
extern const std::array<uint8_t, 64> TintCurve;

// The per-frame state of the tone curve.
struct ColourState {
  std::array<uint8_t, 64> ColourRamp{};
  int32_t ColourMix = 0;
};

// ColourMix from the phase: |sin(pi * phase / 256)| * 63, rounded to nearest.
int32_t ColourMixForPhase(int32_t colour_phase);

// Recomputes ColourMix from `colour_phase` and ColourRamp from the blend
// table `lerp_cube` (64 x 64 x 64 bytes): ColourRamp[i] is the TintCurve
// value blended towards i by ColourMix.
void RebuildColourRamp(ColourState& colour, int32_t colour_phase, const uint8_t* lerp_cube);

}  // namespace swirl
