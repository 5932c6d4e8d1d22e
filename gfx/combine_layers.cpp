/*
 * Turns luminance and two colour offsets into blue, green, red pixels, after rebuilding the ramp
 * for the phase.
 */
#include "gfx/combine_layers.h"

#include "gfx/plane.h"

namespace swirl {

void CombinePixelsPlain(const uint8_t* ramp, const uint8_t* luma, const uint8_t* red,
                        const uint8_t* blue, uint8_t* frame) {
  for (size_t p = 0; p < kPlaneBytes; ++p) {
    const int y = luma[p];
    // The cast wraps negative sums into the table's zeros: 20 + 10 - 32 = -2 becomes 254, which
    // selects ramp[0].
    const uint8_t b = ramp[ClampTable[static_cast<uint8_t>(y + blue[p] - 32)]];
    const uint8_t r = ramp[ClampTable[static_cast<uint8_t>(y + red[p] - 32)]];
    // Uses the ramped red and blue, so both must be looked up first.
    int green_index = 3 * y - r - b;
    if (green_index < 0) green_index = 0;
    frame[3 * p] = b;
    frame[3 * p + 1] = ramp[ClampChannelIndex(green_index)];
    frame[3 * p + 2] = r;
  }
}

void CombineLayers(ColourState& colour, int32_t colour_phase, const uint8_t* lerp_cube,
                   const uint8_t* luma, const uint8_t* red, const uint8_t* blue,
                   uint8_t* frame) {
  RebuildColourRamp(colour, colour_phase, lerp_cube);
  CombinePixels(colour.ColourRamp.data(), luma, red, blue, frame);
}

}  // namespace swirl
