#pragma once
// The values that animate the three distortion fields.
//
// Timeline handlers and some scene routines set them; the mesh generators
// only read them. A generator takes the whole struct by value at the start of
// a call, so a change made while a mesh is being filled shows from the next
// fill on and is never overwritten by the fill.
//
// Phases are 8-bit and wrap: 256 steps make a full turn.
#include <cstdint>

namespace swirl {

struct WarpParameters {
  uint8_t SwirlPhase = 0;       // phase of the swirl amplitude
  int32_t SwirlStrength = 128;  // peak swirl, in 256ths of a turn
  uint8_t SwirlTurn = 0;        // rotation added at every point, in 256ths of a turn
  double SwirlZoom = 256.0;     // zoom numerator of the swirl-zoom field
  double SwirlScale = 1.0;      // scale factor of the plain swirl
  uint8_t WobblePointPhase = 0;  // phase of the per-point wobble term
  uint8_t WobbleRowPhase = 0;    // phase of the per-row wobble term
  double WobbleZoom = 2.0;       // zoom factor of the wobble
};

}  // namespace swirl
