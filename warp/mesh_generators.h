#pragma once
// The three distortion fields, each filling all 1,066 points of both mesh
// arrays from a snapshot of the warp parameters.
//
// Every generator computes in double precision and rounds each result once
// to the nearest integer, ties to even, then adds it to the centre (40,960
// for u, 25,600 for v). The parameters come in by value and are never
// written; the wobble steps copies of its phases. The ...Plain forms are the
// point-by-point reference (see mesh_fields.h); both forms give the same
// mesh.
#include "warp/warp_mesh.h"
#include "warp/warp_parameters.h"

namespace swirl {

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
