#pragma once
// The three distortion fields before their one rounding step.
//
// Each field visits the mesh points row by row, left to right, and hands
// emit(index, u_offset, v_offset) the exact double offsets from the centre
// (in 256ths of a pixel) that the generator rounds. The generators bind them
// to the mesh; a test binds them to a recorder, so that it can hold the
// table-driven fields to the bits of the point-by-point ones before
// rounding hides a difference.
//
// The ...Plain fields are literal transcriptions of the formulas, one point
// at a time, with the C library's sin, cos and sqrt. The others share every
// term that depends only on the position or only on a phase, and form each
// result from the same doubles in the same order.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "warp/mesh_rounding.h"
#include "warp/warp_mesh.h"
#include "warp/warp_parameters.h"

namespace swirl {

// The swirl amplitude A = round(strength * sin(phase * pi / 128)), shared by
// both swirl fields and taken once per fill.
inline int32_t SwirlAmplitude(int32_t strength, uint8_t phase) {
  return RoundToInt32(strength * std::sin(phase * kPi / 128));
}

// ---- point by point -------------------------------------------------------

namespace field_detail {

// The swirl angle of one point and the offset rotated by it.
struct Rotated {
  double r;  // distance from the centre, the vertical offset counting 1.25 times
  double u;  // dx cos(theta) + dy sin(theta)
  double v;  // dy cos(theta) - dx sin(theta)
};

inline Rotated RotatePoint(int32_t amplitude, uint8_t turn, double dx, double dy) {
  const double r = std::sqrt(dx * dx + (1.25 * dy) * (1.25 * dy));
  const double theta = (amplitude * std::sin(kPi * r / 200) + turn) * kPi / 128;
  return {r, dx * std::cos(theta) + dy * std::sin(theta),
          dy * std::cos(theta) - dx * std::sin(theta)};
}

}  // namespace field_detail

template <class Emit>
void SwirlZoomFieldPlain(const WarpParameters& params, Emit&& emit) {
  const int32_t amplitude = SwirlAmplitude(params.SwirlStrength, params.SwirlPhase);
  for (int j = 0; j < kMeshRows; ++j) {
    for (int i = 0; i < kMeshColumns; ++i) {
      const double dx = MeshOffsetX(i);
      const double dy = MeshOffsetY(j);
      const field_detail::Rotated p = field_detail::RotatePoint(amplitude, params.SwirlTurn, dx, dy);
      const double d = 500 * std::fabs(std::cos(kPi * p.r / 480));
      emit(WarpMesh::Index(i, j), p.u * params.SwirlZoom / d * 256,
           p.v * params.SwirlZoom / d * 256);
    }
  }
}

template <class Emit>
void SwirlFieldPlain(const WarpParameters& params, Emit&& emit) {
  const int32_t amplitude = SwirlAmplitude(params.SwirlStrength, params.SwirlPhase);
  for (int j = 0; j < kMeshRows; ++j) {
    for (int i = 0; i < kMeshColumns; ++i) {
      const field_detail::Rotated p =
          field_detail::RotatePoint(amplitude, params.SwirlTurn, MeshOffsetX(i), MeshOffsetY(j));
      emit(WarpMesh::Index(i, j), p.u * params.SwirlScale * 256, p.v * params.SwirlScale * 256);
    }
  }
}

template <class Emit>
void WobbleFieldPlain(const WarpParameters& params, Emit&& emit) {
  uint8_t p = params.WobblePointPhase;
  uint8_t q = params.WobbleRowPhase;
  for (int j = 0; j < kMeshRows; ++j) {
    const double row_term = std::sin(q * kPi / 128);
    const uint8_t p_at_row_start = p;
    for (int i = 0; i < kMeshColumns; ++i) {
      const double dx = MeshOffsetX(i);
      const double dy = MeshOffsetY(j);
      const double s = std::sin(std::cos(std::sin(kPi * dx / 128))) +
                       std::cos(std::sin(std::cos(kPi * dy / 100))) + std::cos(row_term) +
                       std::sin(std::sin(kPi * p / 128));
      emit(WarpMesh::Index(i, j), dx / s * params.WobbleZoom * 256,
           dy / s * params.WobbleZoom * 256);
      p = static_cast<uint8_t>(p - 3);
    }
    p = static_cast<uint8_t>(p_at_row_start - 4);
    q = static_cast<uint8_t>(q + 2);
  }
}

// ---- table driven ---------------------------------------------------------
//
// The swirl angle of a point depends only on its distance from the centre,
// and the mesh is symmetric about the centre both ways (dx runs -160..160,
// dy -100..100, no row on dy = 0), so the 1,066 points have only 21 x 13
// distinct (|dx|, |dy|) pairs. The sine of the distance and the lens divisor
// are constants of the geometry; per fill only the 273 distinct angles need
// a sine and a cosine.
//
// The wobble divisor S is a sum of four terms, each depending on one thing
// only (the column, the row, the row phase q, the point phase p), so all four
// come from tables computed once and a fill needs no trigonometry at all.

namespace field_detail {

inline constexpr int kHalfColumns = 21;  // |dx| = 0, 8, ..., 160
inline constexpr int kHalfRows = 13;     // |dy| = 4, 12, ..., 100

inline int HalfColumn(int i) { return std::abs(MeshOffsetX(i)) / 8; }
inline int HalfRow(int j) { return std::abs(MeshOffsetY(j)) / 8; }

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

inline const SwirlGeometry& Geometry() {
  static const SwirlGeometry geometry;
  return geometry;
}

struct Rotation {
  double cos_theta[kHalfRows][kHalfColumns];
  double sin_theta[kHalfRows][kHalfColumns];

  Rotation(const SwirlGeometry& geometry, const WarpParameters& params) {
    const int32_t amplitude = SwirlAmplitude(params.SwirlStrength, params.SwirlPhase);
    const uint8_t turn = params.SwirlTurn;
    for (int ay = 0; ay < kHalfRows; ++ay) {
      for (int ax = 0; ax < kHalfColumns; ++ax) {
        const double theta = (amplitude * geometry.swirl[ay][ax] + turn) * kPi / 128;
        cos_theta[ay][ax] = std::cos(theta);
        sin_theta[ay][ax] = std::sin(theta);
      }
    }
  }
};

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

inline const WobbleTerms& Terms() {
  static const WobbleTerms terms;
  return terms;
}

}  // namespace field_detail

template <class Emit>
void SwirlZoomField(const WarpParameters& params, Emit&& emit) {
  const double zoom = params.SwirlZoom;
  const field_detail::SwirlGeometry& geometry = field_detail::Geometry();
  const field_detail::Rotation rotation(geometry, params);
  for (int j = 0; j < kMeshRows; ++j) {
    const int ay = field_detail::HalfRow(j);
    const double dy = MeshOffsetY(j);
    for (int i = 0; i < kMeshColumns; ++i) {
      const int ax = field_detail::HalfColumn(i);
      const double dx = MeshOffsetX(i);
      const double c = rotation.cos_theta[ay][ax];
      const double s = rotation.sin_theta[ay][ax];
      const double d = geometry.lens[ay][ax];
      emit(WarpMesh::Index(i, j), (dx * c + dy * s) * zoom / d * 256,
           (dy * c - dx * s) * zoom / d * 256);
    }
  }
}

template <class Emit>
void SwirlField(const WarpParameters& params, Emit&& emit) {
  const double scale = params.SwirlScale;
  const field_detail::Rotation rotation(field_detail::Geometry(), params);
  for (int j = 0; j < kMeshRows; ++j) {
    const int ay = field_detail::HalfRow(j);
    const double dy = MeshOffsetY(j);
    for (int i = 0; i < kMeshColumns; ++i) {
      const int ax = field_detail::HalfColumn(i);
      const double dx = MeshOffsetX(i);
      const double c = rotation.cos_theta[ay][ax];
      const double s = rotation.sin_theta[ay][ax];
      emit(WarpMesh::Index(i, j), (dx * c + dy * s) * scale * 256, (dy * c - dx * s) * scale * 256);
    }
  }
}

template <class Emit>
void WobbleField(const WarpParameters& params, Emit&& emit) {
  const field_detail::WobbleTerms& terms = field_detail::Terms();
  const double zoom = params.WobbleZoom;
  uint8_t row_start_p = params.WobblePointPhase;
  uint8_t q = params.WobbleRowPhase;
  for (int j = 0; j < kMeshRows; ++j) {
    const double dy = MeshOffsetY(j);
    const double row_term = terms.row[j];
    const double q_term = terms.row_phase[q];
    uint8_t p = row_start_p;
    for (int i = 0; i < kMeshColumns; ++i) {
      const double dx = MeshOffsetX(i);
      const double s = terms.column[i] + row_term + q_term + terms.point_phase[p];
      emit(WarpMesh::Index(i, j), dx / s * zoom * 256, dy / s * zoom * 256);
      p = static_cast<uint8_t>(p - 3);
    }
    row_start_p = static_cast<uint8_t>(row_start_p - 4);
    q = static_cast<uint8_t>(q + 2);
  }
}

}  // namespace swirl
