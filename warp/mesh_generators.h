#pragma once
// The three distortion fields, each filling all 1,066 points of both mesh
// arrays from a snapshot of the warp parameters.
//
// Every generator visits the points row by row, left to right, computes in
// double precision with the C library's sin, cos and sqrt, and rounds each
// result once to the nearest integer, ties to even. The parameters come in by
// value and are never written; the wobble steps copies of its phases.
//
// The ...Plain forms are literal transcriptions of the formulas, one point at
// a time. The unsuffixed forms share every term that depends only on the
// position or only on a phase, and form each sum from the same double values
// in the same order, so they give the same bits; a test holds them to that.
#include <cstdint>

#include "warp/warp_mesh.h"
#include "warp/warp_parameters.h"

namespace swirl {

// The swirl amplitude A = round(strength * sin(phase * pi / 128)), shared by
// both swirl fields and taken once per fill.
int32_t SwirlAmplitude(int32_t strength, uint8_t phase);

// Swirl with a radial lens zoom: reads SwirlPhase, SwirlStrength, SwirlTurn
// and SwirlZoom.
void FillSwirlZoomMesh(WarpParameters params, WarpMesh& mesh);
// Plain swirl: reads SwirlPhase, SwirlStrength, SwirlTurn and SwirlScale.
void FillSwirlMesh(WarpParameters params, WarpMesh& mesh);
// Wobbling zoom: reads WobblePointPhase, WobbleRowPhase and WobbleZoom.
void FillWobbleMesh(WarpParameters params, WarpMesh& mesh);

void FillSwirlZoomMeshPlain(WarpParameters params, WarpMesh& mesh);
void FillSwirlMeshPlain(WarpParameters params, WarpMesh& mesh);
void FillWobbleMeshPlain(WarpParameters params, WarpMesh& mesh);

}  // namespace swirl
