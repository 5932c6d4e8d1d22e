// The two swirl fields.
//
// The swirl angle of a point depends only on its distance from the centre,
// and the mesh is symmetric about the centre in both directions (dx runs
// -160..160, dy -100..100, no row on dy = 0), so the 1,066 points have only
// 21 x 13 distinct (|dx|, |dy|) pairs. The sine of the distance and the lens
// divisor are constants of the geometry, computed once; per fill only the
// 273 distinct angles need a sine and a cosine. Every value is the same
// double the point-by-point form computes, combined in the same order.
#include <cmath>
#include <cstdlib>

#include "warp/mesh_generators.h"
#include "warp/mesh_rounding.h"

namespace swirl {
namespace {

constexpr int kHalfColumns = 21;  // |dx| = 0, 8, ..., 160
constexpr int kHalfRows = 13;     // |dy| = 4, 12, ..., 100

int HalfColumn(int i) { return std::abs(MeshOffsetX(i)) / 8; }
int HalfRow(int j) { return std::abs(MeshOffsetY(j)) / 8; }

struct SwirlGeometry {
  double swirl[kHalfRows][kHalfColumns];  // sin(pi r / 200)
  double lens[kHalfRows][kHalfColumns];   // D = 500 |cos(pi r / 480)|

  SwirlGeometry() {
    for (int ay = 0; ay < kHalfRows; ++ay) {
      for (int ax = 0; ax < kHalfColumns; ++ax) {
        const double dx = 8 * ax;
        const double dy = 4 + 8 * ay;
        const double r = std::sqrt(dx * dx + (1.25 * dy) * (1.25 * dy));
        swirl[ay][ax] = std::sin(kPi * r / 200);
        lens[ay][ax] = 500 * std::fabs(std::cos(kPi * r / 480));
      }
    }
  }
};

const SwirlGeometry& Geometry() {
  static const SwirlGeometry geometry;
  return geometry;
}

struct Rotation {
  double cos_theta[kHalfRows][kHalfColumns];
  double sin_theta[kHalfRows][kHalfColumns];
};

void ComputeRotation(const SwirlGeometry& geometry, int32_t amplitude, uint8_t turn,
                     Rotation& rotation) {
  for (int ay = 0; ay < kHalfRows; ++ay) {
    for (int ax = 0; ax < kHalfColumns; ++ax) {
      const double theta = (amplitude * geometry.swirl[ay][ax] + turn) * kPi / 128;
      rotation.cos_theta[ay][ax] = std::cos(theta);
      rotation.sin_theta[ay][ax] = std::sin(theta);
    }
  }
}

}  // namespace

void FillSwirlZoomMesh(WarpParameters params, WarpMesh& mesh) {
  const double zoom = params.SwirlZoom;
  const SwirlGeometry& geometry = Geometry();
  Rotation rotation;
  ComputeRotation(geometry, SwirlAmplitude(params.SwirlStrength, params.SwirlPhase),
                  params.SwirlTurn, rotation);
  for (int j = 0; j < kMeshRows; ++j) {
    const int ay = HalfRow(j);
    const double dy = MeshOffsetY(j);
    int32_t* out_u = mesh.u + WarpMesh::Index(0, j);
    int32_t* out_v = mesh.v + WarpMesh::Index(0, j);
    for (int i = 0; i < kMeshColumns; ++i) {
      const int ax = HalfColumn(i);
      const double dx = MeshOffsetX(i);
      const double c = rotation.cos_theta[ay][ax];
      const double s = rotation.sin_theta[ay][ax];
      const double d = geometry.lens[ay][ax];
      out_u[i] = MeshValue(kMeshCentreU, (dx * c + dy * s) * zoom / d * 256);
      out_v[i] = MeshValue(kMeshCentreV, (dy * c - dx * s) * zoom / d * 256);
    }
  }
}

void FillSwirlMesh(WarpParameters params, WarpMesh& mesh) {
  const double scale = params.SwirlScale;
  Rotation rotation;
  ComputeRotation(Geometry(), SwirlAmplitude(params.SwirlStrength, params.SwirlPhase),
                  params.SwirlTurn, rotation);
  for (int j = 0; j < kMeshRows; ++j) {
    const int ay = HalfRow(j);
    const double dy = MeshOffsetY(j);
    int32_t* out_u = mesh.u + WarpMesh::Index(0, j);
    int32_t* out_v = mesh.v + WarpMesh::Index(0, j);
    for (int i = 0; i < kMeshColumns; ++i) {
      const int ax = HalfColumn(i);
      const double dx = MeshOffsetX(i);
      const double c = rotation.cos_theta[ay][ax];
      const double s = rotation.sin_theta[ay][ax];
      out_u[i] = MeshValue(kMeshCentreU, (dx * c + dy * s) * scale * 256);
      out_v[i] = MeshValue(kMeshCentreV, (dy * c - dx * s) * scale * 256);
    }
  }
}

}  // namespace swirl
