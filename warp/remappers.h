#pragma once
// The remappers: each fills a destination pixel by pixel, in screen order,
// from the source pixel that the coordinate maps name for it.
//
// The source position of screen pixel p is (CoordMapU[p] >> 8,
// CoordMapV[p] >> 8), the shift keeping the sign (floor of value / 256; the
// fraction is dropped, no filtering). It is inside when 0 <= x < 320 and
// 0 <= y < 200, and the row start y * 320 comes from `row_offsets`
// (RowOffsets, 200 entries). Whatever the maps hold, no read leaves its
// source and every destination pixel is written exactly once.
#include <cstdint>

#include "warp/coord_maps.h"

namespace swirl {

// Bytes before the palette and before the pixels of a 256-colour image:
// a 10-byte header, then 256 palette entries of red, green, blue (0..63),
// then 320x200 pixel indices.
inline constexpr int kImagePaletteOffset = 10;
inline constexpr int kImagePixelOffset = kImagePaletteOffset + 768;  // 778
inline constexpr int kImageBytes = kImagePixelOffset + kScreenPixels;  // 64,778

// The warped picture added onto the luminance layer, which it rewrites in
// place: luma = min(63, max(0, luma - layer_fade) + picture), in 8-bit
// arithmetic (the difference is cut to 0 when it reads as a negative byte,
// the sum to 63 when it reaches 64). Outside the source it adds 0.
// `layer_fade` is LayerFade, read once by the caller for the whole pass;
// bound to PicturePlane, LumaPlane, the CoordMaps and RowOffsets this is a
// layer routine. The plain form, and the fast form chosen by the processor's
// features and by whether the row starts are the usual y * 320.
void WarpAddPictureToLumaPlain(const uint8_t* picture_plane, uint8_t* luma_plane,
                               const CoordMaps& maps, const uint32_t* row_offsets,
                               uint8_t layer_fade);
void WarpAddPictureToLuma(const uint8_t* picture_plane, uint8_t* luma_plane,
                          const CoordMaps& maps, const uint32_t* row_offsets,
                          uint8_t layer_fade);

// PicturePlane (its first 64,000 bytes) warped into a Plane (PictureBuffer);
// 0 outside the source.
void WarpPicturePlane(const uint8_t* picture_plane, uint8_t* picture_buffer,
                      const CoordMaps& maps, const uint32_t* row_offsets);

// A 320x200 256-colour image (kImageBytes, header first) warped into the
// FrameBuffer in its palette colours, reordered to blue, green, red. The
// position is clamped to the image, so outside positions repeat the nearest
// edge pixel. The plain form, and the fast form chosen by the processor's
// features and by whether the row starts are the usual y * 320.
// The image's palette as the frame's pixels: one 32-bit word per colour,
// blue in the lowest byte, so that the word's bytes in memory are the
// pixel's blue, green and red.
void FramePaletteWords(const uint8_t* image, uint32_t colours[256]);
void WarpImageToFramePlain(const uint8_t* image, uint8_t* frame, const CoordMaps& maps,
                           const uint32_t* row_offsets);
void WarpImageToFrame(const uint8_t* image, uint8_t* frame, const CoordMaps& maps,
                      const uint32_t* row_offsets);

// The FrameBuffer warped into the Backdrop (same 3-byte layout); black
// outside the source. The plain form, and the fast form chosen by the
// processor's features and by whether the row starts are the usual y * 320.
void WarpFrameToBackdropPlain(const uint8_t* frame, uint8_t* backdrop, const CoordMaps& maps,
                              const uint32_t* row_offsets);
void WarpFrameToBackdrop(const uint8_t* frame, uint8_t* backdrop, const CoordMaps& maps,
                         const uint32_t* row_offsets);

}  // namespace swirl
