#include "warp/remappers.h"

namespace swirl {
namespace {

// Source column or row of a 24.8 map value: the arithmetic shift floors.
inline int32_t SourceCoord(int32_t value) { return value >> 8; }

inline bool Inside(int32_t sx, int32_t sy) {
  return static_cast<uint32_t>(sx) < static_cast<uint32_t>(kScreenWidth) &&
         static_cast<uint32_t>(sy) < static_cast<uint32_t>(kScreenHeight);
}

inline int32_t Clamp(int32_t value, int32_t high) {
  return value < 0 ? 0 : (value > high ? high : value);
}

}  // namespace

void WarpAddPictureToLuma(const uint8_t* picture_plane, uint8_t* luma_plane,
                          const CoordMaps& maps, const uint32_t* row_offsets,
                          uint8_t layer_fade) {
  const int32_t* map_u = maps.u;
  const int32_t* map_v = maps.v;
  for (int p = 0; p < kScreenPixels; ++p) {
    const int32_t sx = SourceCoord(map_u[p]);
    const int32_t sy = SourceCoord(map_v[p]);
    const uint8_t s = Inside(sx, sy) ? picture_plane[row_offsets[sy] + sx] : 0;
    uint8_t l = static_cast<uint8_t>(luma_plane[p] - layer_fade);
    if (l >= 0x80) {  // negative as a signed byte
      l = 0;
    }
    uint8_t t = static_cast<uint8_t>(s + l);
    if (t >= 64) {
      t = 63;
    }
    luma_plane[p] = t;
  }
}

void WarpPicturePlane(const uint8_t* picture_plane, uint8_t* picture_buffer,
                      const CoordMaps& maps, const uint32_t* row_offsets) {
  const int32_t* map_u = maps.u;
  const int32_t* map_v = maps.v;
  for (int p = 0; p < kScreenPixels; ++p) {
    const int32_t sx = SourceCoord(map_u[p]);
    const int32_t sy = SourceCoord(map_v[p]);
    picture_buffer[p] = Inside(sx, sy) ? picture_plane[row_offsets[sy] + sx] : 0;
  }
}

void WarpImageToFrame(const uint8_t* image, uint8_t* frame, const CoordMaps& maps,
                      const uint32_t* row_offsets) {
  const uint8_t* palette = image + kImagePaletteOffset;
  const uint8_t* pixels = image + kImagePixelOffset;
  const int32_t* map_u = maps.u;
  const int32_t* map_v = maps.v;
  for (int p = 0; p < kScreenPixels; ++p) {
    const int32_t sx = Clamp(SourceCoord(map_u[p]), kScreenWidth - 1);
    const int32_t sy = Clamp(SourceCoord(map_v[p]), kScreenHeight - 1);
    const uint8_t* colour = palette + 3 * pixels[row_offsets[sy] + sx];  // red, green, blue
    uint8_t* out = frame + 3 * p;                                        // blue, green, red
    out[0] = colour[2];
    out[1] = colour[1];
    out[2] = colour[0];
  }
}

void WarpFrameToBackdrop(const uint8_t* frame, uint8_t* backdrop, const CoordMaps& maps,
                         const uint32_t* row_offsets) {
  const int32_t* map_u = maps.u;
  const int32_t* map_v = maps.v;
  for (int p = 0; p < kScreenPixels; ++p) {
    const int32_t sx = SourceCoord(map_u[p]);
    const int32_t sy = SourceCoord(map_v[p]);
    uint8_t* out = backdrop + 3 * p;
    if (Inside(sx, sy)) {
      const uint8_t* in = frame + 3 * (row_offsets[sy] + sx);
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    } else {
      out[0] = 0;
      out[1] = 0;
      out[2] = 0;
    }
  }
}

}  // namespace swirl
