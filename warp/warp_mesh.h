#pragma once
// The distortion mesh: source positions at 41x26 control points.
//
// Point (i, j), column i = 0..40 and row j = 0..25, belongs to screen pixel
// (8i, 8j); column 40 and row 25 lie just past the right and bottom edges and
// serve only as end points of the interpolation. Values are source positions
// in 24.8 fixed point (value / 256 is the position in pixels) and may point
// outside the source image.
#include <cstdint>

namespace swirl {

inline constexpr int kMeshColumns = 41;
inline constexpr int kMeshRows = 26;
inline constexpr int kMeshPoints = kMeshColumns * kMeshRows;  // 1,066

// 24.8 positions of the centre of a 320x200 source: column 160 and row 100.
inline constexpr int32_t kMeshCentreU = 160 * 256;  // 40,960
inline constexpr int32_t kMeshCentreV = 100 * 256;  // 25,600

struct WarpMesh {
  int32_t u[kMeshPoints];  // source column, row by row, top row first
  int32_t v[kMeshPoints];  // source row

  static constexpr int Index(int i, int j) { return j * kMeshColumns + i; }
};

// Offsets of mesh point (i, j) from the screen centre, in pixels.
inline constexpr int MeshOffsetX(int i) { return 8 * i - 160; }  // -160..160
inline constexpr int MeshOffsetY(int j) { return 8 * j - 100; }  // -100..100, never 0

}  // namespace swirl
