// ExpandMesh against a memcpy of the 512,000 bytes of maps it writes.
#include <memory>
#include <vector>

#include "bench/support/memcpy_ratio.h"
#include "warp/mesh_generators.h"
#include "warp/mesh_interpolation.h"

namespace swirl {
namespace {

void BM_ExpandMesh(benchmark::State& state) {
  auto mesh = std::make_unique<WarpMesh>();
  FillWobbleMesh(WarpParameters{}, *mesh);
  std::vector<uint8_t> block(kCoordMapsBytes);
  const CoordMaps maps = CoordMapsInBlock(block.data());
  auto rows = std::make_unique<MeshRows>();
  RunAgainstMemcpy(state, kCoordMapsBytes, [&] {
    ExpandMesh(*mesh, maps, *rows);
    benchmark::DoNotOptimize(block.data());
  });
}
BENCHMARK(BM_ExpandMesh)->Name("ExpandMesh")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace swirl
