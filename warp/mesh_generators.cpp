/*
 * Turns warp parameters into mesh source positions: each fill runs one distortion field, which
 * hands its offsets point by point to a shared writer that stores them in the caller's mesh.
 */
#include "warp/mesh_generators.h"

#include "warp/mesh_fields.h"
#include "warp/mesh_rounding.h"

namespace swirl {
namespace {

// Rounds each offset once and adds it to the centre.
struct MeshWriter {
  // Held by reference, so the const call operator can still write to the caller's mesh.
  WarpMesh& mesh;
  void operator()(int index, double u_offset, double v_offset) const {
    mesh.u[index] = MeshValue(kMeshCentreU, u_offset);
    mesh.v[index] = MeshValue(kMeshCentreV, v_offset);
  }
};

}  // namespace

void FillSwirlZoomMesh(WarpParameters params, WarpMesh& mesh) {
  SwirlZoomField(params, MeshWriter{mesh});
}
void FillSwirlMesh(WarpParameters params, WarpMesh& mesh) { SwirlField(params, MeshWriter{mesh}); }
// The field steps both wobble phases on local copies, so the caller's parameters stay as they
// were.
void FillWobbleMesh(WarpParameters params, WarpMesh& mesh) {
  WobbleField(params, MeshWriter{mesh});
}

// Works out the angle's sine and cosine anew at each point, without the shared tables.
void FillSwirlZoomMeshPlain(WarpParameters params, WarpMesh& mesh) {
  SwirlZoomFieldPlain(params, MeshWriter{mesh});
}
void FillSwirlMeshPlain(WarpParameters params, WarpMesh& mesh) {
  SwirlFieldPlain(params, MeshWriter{mesh});
}
void FillWobbleMeshPlain(WarpParameters params, WarpMesh& mesh) {
  WobbleFieldPlain(params, MeshWriter{mesh});
}

}  // namespace swirl
