#pragma once
// Saturating additive blends: a Plane added onto colour or luminance data.
// Sums are 8-bit with wrap-around; every result from 64 to 255 becomes 63.
#include <cstdint>

namespace swirl {

// sat(v): v below 64, else 63.
constexpr uint8_t Saturate6(uint8_t v) { return v < 64 ? v : 63; }

// FrameBuffer = Backdrop plus ((2 x source) modulo 256) >> overlay_shift on
// every channel. `backdrop` and `frame` are 192,000 bytes, `source` 64,000.
void AddPlaneOverBackdrop(const uint8_t* source, const uint8_t* backdrop, uint8_t overlay_shift,
                          uint8_t* frame);

// FrameBuffer plus half the source on every channel, in place.
void AddPlaneIntoFrame(const uint8_t* source, uint8_t* frame);

// The layer routine that adds the picture, less the fade, onto the luminance:
// a difference of 128 or more (a picture value at or below the fade) adds
// nothing. `layer_fade` is the one value this call uses: the caller reads the
// shared LayerFade once and passes it.
void AddPictureToLuma(const uint8_t* picture_plane, uint8_t layer_fade, uint8_t* luma);

// The plain forms, kept as the reference of the fast ones above.
void AddPlaneOverBackdropPlain(const uint8_t* source, const uint8_t* backdrop,
                               uint8_t overlay_shift, uint8_t* frame);
void AddPlaneIntoFramePlain(const uint8_t* source, uint8_t* frame);
void AddPictureToLumaPlain(const uint8_t* picture_plane, uint8_t layer_fade, uint8_t* luma);

}  // namespace swirl
