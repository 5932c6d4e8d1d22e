#pragma once
// Forms the FrameBuffer from the luminance and the two colour-offset Planes
// through the tone curve.
#include <cstdint>

#include "gfx/colour_tables.h"

namespace swirl {

// Rebuilds the ColourRamp for `colour_phase` (read once by the caller), then
// for every pixel: blue and red from Y plus the offset less 32 (8-bit sum),
// green from 3Y less red less blue, each through ClampTable and ColourRamp.
void CombineLayers(ColourState& colour, int32_t colour_phase, const uint8_t* lerp_cube,
                   const uint8_t* luma, const uint8_t* red, const uint8_t* blue,
                   uint8_t* frame);

// The per-pixel pass alone, given a finished ramp: the plain form and the
// fast form chosen by the processor's features.
void CombinePixelsPlain(const uint8_t* ramp, const uint8_t* luma, const uint8_t* red,
                        const uint8_t* blue, uint8_t* frame);
void CombinePixels(const uint8_t* ramp, const uint8_t* luma, const uint8_t* red,
                   const uint8_t* blue, uint8_t* frame);

}  // namespace swirl
