// The mesh generators, table-driven and point by point, against a memcpy of
// the mesh they write.
#include "bench/support/memcpy_ratio.h"
#include "warp/mesh_generators.h"

namespace swirl {
namespace {

// Times each mesh generator in its table-driven and plain forms from the same starting parameters,
// against a memcpy of one WarpMesh. BM_Mesh takes the generator as a template argument and
// advances two phases after each fill, so the time is an average over many phases, not the cost of
// one.
WarpParameters SceneParameters() {
  WarpParameters params;
  params.SwirlPhase = 77;
  params.SwirlTurn = 3;
  params.SwirlStrength = 60;
  params.SwirlZoom = 190.0;
  params.SwirlScale = 0.7999999999999999;
  params.WobblePointPhase = 140;
  params.WobbleRowPhase = 30;
  params.WobbleZoom = 1.2;
  return params;
}

template <void (*Fill)(WarpParameters, WarpMesh&)>
void BM_Mesh(benchmark::State& state) {
  WarpParameters params = SceneParameters();
  WarpMesh mesh;
  RunAgainstMemcpy(state, sizeof(WarpMesh), [&] {
    // Hides the parameter values from the compiler, so it cannot work out the fill in advance.
    benchmark::DoNotOptimize(params);
    Fill(params, mesh);
    benchmark::DoNotOptimize(mesh);
    // The cast wraps the phase from 255 to 0, so any number of iterations stays in range.
    params.SwirlPhase = static_cast<uint8_t>(params.SwirlPhase + 1);
    params.WobblePointPhase = static_cast<uint8_t>(params.WobblePointPhase + 1);
  });
}

BENCHMARK(BM_Mesh<FillSwirlZoomMesh>)->Name("FillSwirlZoomMesh")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mesh<FillSwirlMesh>)->Name("FillSwirlMesh")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mesh<FillWobbleMesh>)->Name("FillWobbleMesh")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mesh<FillSwirlZoomMeshPlain>)->Name("FillSwirlZoomMeshPlain")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mesh<FillSwirlMeshPlain>)->Name("FillSwirlMeshPlain")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mesh<FillWobbleMeshPlain>)->Name("FillWobbleMeshPlain")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace swirl
