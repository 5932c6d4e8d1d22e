#include "warp/mesh_interpolation.h"

namespace swirl {
namespace {

constexpr int kGroup = 8;
constexpr int kBands = kMeshRows - 1;  // 25 bands of 8 map rows

// b - a modulo 65,536, read as -32,768..32,767.
inline int32_t Step16(int32_t a, int32_t b) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(b) -
                                                    static_cast<uint32_t>(a)));
}

// a + floor(sum / 8), the 32-bit addition wrapping as a register's does. The
// arithmetic shift rounds toward minus infinity.
inline int32_t GroupValue(int32_t a, int32_t sum) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(sum >> 3));
}

// out = top + floor(sum / 8), then sum += step, for one map row.
void AddRow(const int32_t* __restrict top, int32_t* __restrict sum,
            const int32_t* __restrict step, int32_t* __restrict out) {
  for (int x = 0; x < kScreenWidth; ++x) {
    out[x] = GroupValue(top[x], sum[x]);
    sum[x] += step[x];
  }
}

// One band of the vertical pass: eight map rows from the MeshRows row `top`
// toward the row after it, a whole map row at a time so that the inner loop
// runs along memory (and the compiler can vectorise it: nothing here
// overlaps, which the restrict qualifiers tell it).
void ExpandBand(const int32_t* __restrict top, int32_t* __restrict out) {
  const int32_t* __restrict bottom = top + kScreenWidth;
  int32_t step[kScreenWidth];
  int32_t sum[kScreenWidth];
  for (int x = 0; x < kScreenWidth; ++x) {
    step[x] = Step16(top[x], bottom[x]);
    sum[x] = 0;
  }
  for (int k = 0; k < kGroup; ++k) {
    AddRow(top, sum, step, out + k * kScreenWidth);
  }
}

}  // namespace

void ExpandMeshChannel(const int32_t* mesh, int32_t* map, MeshRows& rows) {
  // Horizontal pass: mesh column 40 only ends cell 39.
  for (int j = 0; j < kMeshRows; ++j) {
    const int32_t* in = mesh + j * kMeshColumns;
    int32_t* out = rows.values + j * kScreenWidth;
    for (int i = 0; i < kMeshColumns - 1; ++i) {
      const int32_t a = in[i];
      const int32_t d = Step16(a, in[i + 1]);
      int32_t sum = 0;  // k * d, grown by one addition per value
      for (int k = 0; k < kGroup; ++k) {
        out[kGroup * i + k] = GroupValue(a, sum);
        sum += d;
      }
    }
  }
  // Vertical pass: mesh row 25 only ends band 24.
  for (int j = 0; j < kBands; ++j) {
    ExpandBand(rows.values + j * kScreenWidth, map + kGroup * j * kScreenWidth);
  }
}

void ExpandMesh(const WarpMesh& mesh, const CoordMaps& maps, MeshRows& rows) {
  ExpandMeshChannel(mesh.u, maps.u, rows);
  ExpandMeshChannel(mesh.v, maps.v, rows);
}

}  // namespace swirl
