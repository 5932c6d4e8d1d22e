#pragma once
// Expansion of the 41x26 mesh into the two 320x200 coordinate maps by
// separable linear interpolation in integer arithmetic: first along each mesh
// row, eight pixels per cell, then down each pixel column, eight rows per
// band.
//
// Between a start value a and an end value b the eight values of a group are
// a + floor(k * d / 8), k = 0..7, where d is b - a taken as a signed 16-bit
// number (the difference modulo 65,536). That is what a 16.16 accumulator
// gives when it starts at a and adds d / 8 seven times; b itself starts the
// next group.
#include <cstdint>

#include "warp/coord_maps.h"
#include "warp/warp_mesh.h"

namespace swirl {

// The result of the horizontal pass for one mesh array: 26 rows of 320.
struct MeshRows {
  int32_t values[kMeshRows * kScreenWidth];
};

// Expands one 41x26 mesh array into one 320x200 map through `rows`.
void ExpandMeshChannel(const int32_t* mesh, int32_t* map, MeshRows& rows);

// The u mesh into CoordMapU, then the v mesh into CoordMapV. Both maps are
// entirely rewritten.
void ExpandMesh(const WarpMesh& mesh, const CoordMaps& maps, MeshRows& rows);

}  // namespace swirl
