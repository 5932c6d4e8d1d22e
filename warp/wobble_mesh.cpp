// The wobbling zoom.
//
// Its divisor S is a sum of four terms, each depending on one thing only: the
// column, the row, the row phase q and the point phase p. All four are
// constants of the geometry or of an 8-bit phase, so they are computed once
// into tables and a fill needs no trigonometry at all. S is still formed
// from the same four doubles in the same order as the point-by-point form.
#include <cmath>

#include "warp/mesh_generators.h"
#include "warp/mesh_rounding.h"

namespace swirl {
namespace {

struct WobbleTerms {
  double column[kMeshColumns];  // sin(cos(sin(pi dx / 128)))
  double row[kMeshRows];        // cos(sin(cos(pi dy / 100)))
  double row_phase[256];        // cos(R), R = sin(q pi / 128)
  double point_phase[256];      // sin(sin(pi p / 128))

  WobbleTerms() {
    for (int i = 0; i < kMeshColumns; ++i) {
      const double dx = MeshOffsetX(i);
      column[i] = std::sin(std::cos(std::sin(kPi * dx / 128)));
    }
    for (int j = 0; j < kMeshRows; ++j) {
      const double dy = MeshOffsetY(j);
      row[j] = std::cos(std::sin(std::cos(kPi * dy / 100)));
    }
    for (int phase = 0; phase < 256; ++phase) {
      row_phase[phase] = std::cos(std::sin(phase * kPi / 128));
      point_phase[phase] = std::sin(std::sin(kPi * phase / 128));
    }
  }
};

const WobbleTerms& Terms() {
  static const WobbleTerms terms;
  return terms;
}

}  // namespace

void FillWobbleMesh(WarpParameters params, WarpMesh& mesh) {
  const WobbleTerms& terms = Terms();
  const double zoom = params.WobbleZoom;
  uint8_t row_start_p = params.WobblePointPhase;
  uint8_t q = params.WobbleRowPhase;
  for (int j = 0; j < kMeshRows; ++j) {
    const double dy = MeshOffsetY(j);
    const double row_sum = terms.row[j];
    const double q_term = terms.row_phase[q];
    uint8_t p = row_start_p;
    int32_t* out_u = mesh.u + WarpMesh::Index(0, j);
    int32_t* out_v = mesh.v + WarpMesh::Index(0, j);
    for (int i = 0; i < kMeshColumns; ++i) {
      const double dx = MeshOffsetX(i);
      const double s = terms.column[i] + row_sum + q_term + terms.point_phase[p];
      out_u[i] = MeshValue(kMeshCentreU, dx / s * zoom * 256);
      out_v[i] = MeshValue(kMeshCentreV, dy / s * zoom * 256);
      p = static_cast<uint8_t>(p - 3);
    }
    row_start_p = static_cast<uint8_t>(row_start_p - 4);
    q = static_cast<uint8_t>(q + 2);
  }
}

}  // namespace swirl
