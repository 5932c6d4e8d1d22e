// The plain forms of the additive blends, pixel by pixel.
#include <cstddef>

#include "gfx/additive_blends.h"
#include "gfx/plane.h"

namespace swirl {

void AddPlaneOverBackdropPlain(const uint8_t* source, const uint8_t* backdrop,
                               uint8_t overlay_shift, uint8_t* frame) {
  for (size_t p = 0; p < kPlaneBytes; ++p) {
    const uint8_t doubled = static_cast<uint8_t>(2 * source[p]);
    // Source 200 doubles to 400, wraps to 144, and a shift of 2 leaves 36. The test makes shifts
    // of 8 and above add nothing.
    const uint8_t a = overlay_shift < 8 ? static_cast<uint8_t>(doubled >> overlay_shift) : 0;
    for (size_t c = 0; c < 3; ++c) {
      frame[3 * p + c] = Saturate6(static_cast<uint8_t>(backdrop[3 * p + c] + a));
    }
  }
}

void AddPlaneIntoFramePlain(const uint8_t* source, uint8_t* frame) {
  for (size_t p = 0; p < kPlaneBytes; ++p) {
    const uint8_t a = source[p] >> 1;
    for (size_t c = 0; c < 3; ++c) {
      // The frame is both input and output, so calling this twice adds the plane twice.
      frame[3 * p + c] = Saturate6(static_cast<uint8_t>(frame[3 * p + c] + a));
    }
  }
}

void AddPictureToLumaPlain(const uint8_t* picture_plane, uint8_t layer_fade, uint8_t* luma) {
  for (size_t p = 0; p < kPlaneBytes; ++p) {
    // The wrapped difference stands in for a sign test: 10 less 40 is 226, so nothing is added. A
    // true difference of 128 or more is dropped too.
    const uint8_t d = static_cast<uint8_t>(picture_plane[p] - layer_fade);
    const uint8_t a = d < 128 ? d : 0;
    luma[p] = Saturate6(static_cast<uint8_t>(luma[p] + a));
  }
}

}  // namespace swirl
