/*
 * Resamples pictures through a pair of coordinate maps, one lookup per screen pixel. Each pass
 * shifts the two map values down to a source column and row, then either tests them against the
 * screen bounds or clamps them, and only then indexes the row table and the source. Positions may
 * jump anywhere in the source, so a pass that replaces its destination needs a separate source
 * buffer. The luma pass also reads its destination, but only at the pixel it is about to write.
 */
#include "warp/remappers.h"

#include <bit>
#include <cstring>

namespace swirl {
namespace {

// Source column or row of a 24.8 map value: the arithmetic shift floors.
inline int32_t SourceCoord(int32_t value) { return value >> 8; }

// The unsigned casts fold both bounds into one compare per axis: -1 becomes 4,294,967,295 and
// fails like 320 does.
inline bool Inside(int32_t sx, int32_t sy) {
  return static_cast<uint32_t>(sx) < static_cast<uint32_t>(kScreenWidth) &&
         static_cast<uint32_t>(sy) < static_cast<uint32_t>(kScreenHeight);
}

inline int32_t Clamp(int32_t value, int32_t high) {
  return value < 0 ? 0 : (value > high ? high : value);
}

}  // namespace

void WarpAddPictureToLumaPlain(const uint8_t* picture_plane, uint8_t* luma_plane,
                               const CoordMaps& maps, const uint32_t* row_offsets,
                               uint8_t layer_fade) {
  const int32_t* map_u = maps.u;
  const int32_t* map_v = maps.v;
  for (int p = 0; p < kScreenPixels; ++p) {
    const int32_t sx = SourceCoord(map_u[p]);
    const int32_t sy = SourceCoord(map_v[p]);
    const uint8_t s = Inside(sx, sy) ? picture_plane[row_offsets[sy] + sx] : 0;
    uint8_t l = static_cast<uint8_t>(luma_plane[p] - layer_fade);
    // A luma of 5 faded by 8 wraps to 253 and becomes 0.
    if (l >= 0x80) {  // negative as a signed byte
      l = 0;
    }
    // The sum is narrowed to eight bits before the cut, as the vector form's byte addition does,
    // so both forms agree: 40 + 30 = 70 is stored as 63.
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
    // The test must come first, since a negative sy would index before the row table.
    picture_buffer[p] = Inside(sx, sy) ? picture_plane[row_offsets[sy] + sx] : 0;
  }
}

void FramePaletteWords(const uint8_t* image, uint32_t colours[256]) {
  // The word's lowest byte must come first in memory, because callers store whole words as pixels.
  // An entry of red 63, green 10, blue 0 becomes 0x003F0A00, stored as 0, 10, 63 and a spare 0.
  static_assert(std::endian::native == std::endian::little);
  const uint8_t* palette = image + kImagePaletteOffset;  // red, green, blue
  for (int c = 0; c < 256; ++c) {
    colours[c] = static_cast<uint32_t>(palette[3 * c + 2]) |
                 static_cast<uint32_t>(palette[3 * c + 1]) << 8 |
                 static_cast<uint32_t>(palette[3 * c + 0]) << 16;
  }
}

void WarpImageToFramePlain(const uint8_t* image, uint8_t* frame, const CoordMaps& maps,
                           const uint32_t* row_offsets) {
  // The palette reordered once per call, so that a pixel is one lookup and
  // one store.
  uint32_t colours[256];
  FramePaletteWords(image, colours);
  const uint8_t* pixels = image + kImagePixelOffset;
  const int32_t* map_u = maps.u;
  const int32_t* map_v = maps.v;
  // All pixels but the last are stored as one 32-bit word whose fourth byte
  // the next pixel overwrites; the last one byte by byte, so that nothing is
  // written past the frame.
  const auto colour_of = [&](int p) {
    const int32_t sx = Clamp(SourceCoord(map_u[p]), kScreenWidth - 1);
    const int32_t sy = Clamp(SourceCoord(map_v[p]), kScreenHeight - 1);
    return colours[pixels[row_offsets[sy] + sx]];
  };
  // The order must ascend: going down, each word's spare byte would zero the blue of the pixel
  // after it. The final word store covers bytes 191,994 to 191,997, and the last pixel then
  // rewrites 191,997.
  for (int p = 0; p < kScreenPixels - 1; ++p) {
    const uint32_t colour = colour_of(p);
    std::memcpy(frame + 3 * p, &colour, sizeof colour);
  }
  const uint32_t last = colour_of(kScreenPixels - 1);
  uint8_t* out = frame + 3 * (kScreenPixels - 1);
  out[0] = static_cast<uint8_t>(last);
  out[1] = static_cast<uint8_t>(last >> 8);
  out[2] = static_cast<uint8_t>(last >> 16);
}

void WarpFrameToBackdropPlain(const uint8_t* frame, uint8_t* backdrop, const CoordMaps& maps,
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
      // Black is written explicitly, so nothing from an earlier pass stays in the backdrop.
      out[0] = 0;
      out[1] = 0;
      out[2] = 0;
    }
  }
}

}  // namespace swirl
