#pragma once
// The conversions from the FrameBuffer (blue, green, red bytes of 0..63) to
// what each display mode's memory holds. Each has a plain form, the
// reference, and the form the presenters use, in vector instructions where
// the processor has them; a test holds them equal on every input.
#include <cstddef>
#include <cstdint>

namespace swirl {

// 24-bit mode: every byte times 4 (bytes, not pixels).
void WidenChannels(const uint8_t* src, uint8_t* dst, size_t bytes);
void WidenChannelsPlain(const uint8_t* src, uint8_t* dst, size_t bytes);

// 15-bit mode: each pixel's channels halved to 5 bits, as the little-endian
// word blue | green << 5 | red << 10.
void PackRgb15(const uint8_t* src, uint8_t* dst, size_t pixels);
void PackRgb15Plain(const uint8_t* src, uint8_t* dst, size_t pixels);

// 256-colour mode: each pixel's index in the built-in colour table, looked
// up by its channels' upper five bits. A lookup per pixel has no vector form
// on the baseline processor, so this one is plain only.
void IndexPixels(const uint8_t* src, uint8_t* dst, size_t pixels, const uint8_t* table);

}  // namespace swirl
