#pragma once
// The two full-screen coordinate maps: for every screen pixel, where in the
// source image it is fetched from.
//
// Each map holds 320x200 signed 32-bit source positions in 24.8 fixed point,
// entry y * 320 + x for screen pixel (x, y): CoordMapU the source column
// times 256, CoordMapV the source row times 256. In the one 512,000-byte
// block the maps share, the u map comes first and the v map starts 256,000
// bytes after it.
#include <cstddef>
#include <cstdint>

namespace swirl {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenPixels = kScreenWidth * kScreenHeight;  // 64,000
inline constexpr size_t kCoordMapBytes = kScreenPixels * sizeof(int32_t);  // 256,000
inline constexpr size_t kCoordMapsBytes = 2 * kCoordMapBytes;             // 512,000

struct CoordMaps {
  int32_t* u;  // CoordMapU
  int32_t* v;  // CoordMapV
};

// The maps inside their shared block, which must be 4-byte aligned and hold
// kCoordMapsBytes bytes.
inline CoordMaps CoordMapsInBlock(uint8_t* block) {
  int32_t* u = reinterpret_cast<int32_t*>(block);
  return {u, u + kScreenPixels};
}

}  // namespace swirl
