// The mesh generators written out point by point, exactly as the formulas
// read: the reference that the table-driven forms are held to.
#include <cmath>

#include "warp/mesh_generators.h"
#include "warp/mesh_rounding.h"

namespace swirl {

// The phase counts 256 steps to a full sine period: 64 gives strength, 128 gives 0, 192 gives
// -strength. Rounding happens before the amplitude enters any angle, and the table-driven swirl
// forms call this same function, so both forms start from the same integer.
int32_t SwirlAmplitude(int32_t strength, uint8_t phase) {
  return RoundToInt32(strength * std::sin(phase * kPi / 128));
}

namespace {

// The swirl angle and the rotated offset of one point.
struct Rotated {
  double r;  // distance from the centre, the vertical offset counting 1.25 times
  double u;  // dx cos(theta) + dy sin(theta)
  double v;  // dy cos(theta) - dx sin(theta)
};

Rotated RotatePoint(int32_t amplitude, uint8_t turn, double dx, double dy) {
  const double r = std::sqrt(dx * dx + (1.25 * dy) * (1.25 * dy));
  // The amplitude's share of the angle peaks at r = 100 and changes sign past r = 200, which only
  // the mesh corners exceed. With amplitude 64 and turn 0, a point at r = 100 rotates by pi / 2,
  // giving u = dy and v = -dx.
  const double theta = (amplitude * std::sin(kPi * r / 200) + turn) * kPi / 128;
  return {r, dx * std::cos(theta) + dy * std::sin(theta),
          dy * std::cos(theta) - dx * std::sin(theta)};
}

}  // namespace

void FillSwirlZoomMeshPlain(WarpParameters params, WarpMesh& mesh) {
  const int32_t amplitude = SwirlAmplitude(params.SwirlStrength, params.SwirlPhase);
  for (int j = 0; j < kMeshRows; ++j) {
    for (int i = 0; i < kMeshColumns; ++i) {
      const double dx = MeshOffsetX(i);
      const double dy = MeshOffsetY(j);
      const Rotated p = RotatePoint(amplitude, params.SwirlTurn, dx, dy);
      // The divisor would vanish at r = 240, but r peaks near 203 in the corners, so it stays
      // above 119.
      const double d = 500 * std::fabs(std::cos(kPi * p.r / 480));
      mesh.u[WarpMesh::Index(i, j)] = MeshValue(kMeshCentreU, p.u * params.SwirlZoom / d * 256);
      mesh.v[WarpMesh::Index(i, j)] = MeshValue(kMeshCentreV, p.v * params.SwirlZoom / d * 256);
    }
  }
}

void FillSwirlMeshPlain(WarpParameters params, WarpMesh& mesh) {
  const int32_t amplitude = SwirlAmplitude(params.SwirlStrength, params.SwirlPhase);
  for (int j = 0; j < kMeshRows; ++j) {
    for (int i = 0; i < kMeshColumns; ++i) {
      const Rotated p = RotatePoint(amplitude, params.SwirlTurn, MeshOffsetX(i), MeshOffsetY(j));
      mesh.u[WarpMesh::Index(i, j)] = MeshValue(kMeshCentreU, p.u * params.SwirlScale * 256);
      mesh.v[WarpMesh::Index(i, j)] = MeshValue(kMeshCentreV, p.v * params.SwirlScale * 256);
    }
  }
}

void FillWobbleMeshPlain(WarpParameters params, WarpMesh& mesh) {
  uint8_t p = params.WobblePointPhase;
  uint8_t q = params.WobbleRowPhase;
  for (int j = 0; j < kMeshRows; ++j) {
    const double row_term = std::sin(q * kPi / 128);
    const uint8_t p_at_row_start = p;
    for (int i = 0; i < kMeshColumns; ++i) {
      const double dx = MeshOffsetX(i);
      const double dy = MeshOffsetY(j);
      // The ranges of the four terms keep s between about 0.87 and 3.69, so the divisions below
      // never meet zero.
      const double s = std::sin(std::cos(std::sin(kPi * dx / 128))) +
                       std::cos(std::sin(std::cos(kPi * dy / 100))) + std::cos(row_term) +
                       std::sin(std::sin(kPi * p / 128));
      mesh.u[WarpMesh::Index(i, j)] = MeshValue(kMeshCentreU, dx / s * params.WobbleZoom * 256);
      mesh.v[WarpMesh::Index(i, j)] = MeshValue(kMeshCentreV, dy / s * params.WobbleZoom * 256);
      p = static_cast<uint8_t>(p - 3);
    }
    // A row starts 4 below the previous row's start, not where that row's steps ended: from 10 the
    // points take 10, 7, 4, 1, 254, and the next row begins at 6. The wrap at 256 is a full period
    // of the sine.
    p = static_cast<uint8_t>(p_at_row_start - 4);
    q = static_cast<uint8_t>(q + 2);
  }
}

}  // namespace swirl
