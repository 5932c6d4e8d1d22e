// Each remapper through the maps a scene would give it, against a memcpy of
// as many bytes as it reads and writes in all (both maps, the source bytes
// of 64,000 pixels, the destination).
#include <memory>
#include <vector>

#include "bench/support/memcpy_ratio.h"
#include "warp/mesh_generators.h"
#include "warp/mesh_interpolation.h"
#include "warp/remappers.h"

namespace swirl {
namespace {

// Owns the buffers one benchmark works on and fills them with repeatable bytes, so that two
// benchmarks given the same mesh and parameters do the same work. The mesh and its rows are built
// here, outside the timed lambda.
struct Scene {
  std::vector<uint8_t> map_block = std::vector<uint8_t>(kCoordMapsBytes);
  // Taken from map_block's storage, so map_block must stay declared before it: members are
  // initialised in the order of declaration.
  CoordMaps maps = CoordMapsInBlock(map_block.data());
  std::vector<uint32_t> row_offsets = std::vector<uint32_t>(kScreenHeight);
  std::vector<uint8_t> plane = std::vector<uint8_t>(kScreenPixels);
  std::vector<uint8_t> plane_out = std::vector<uint8_t>(kScreenPixels);
  std::vector<uint8_t> frame = std::vector<uint8_t>(3 * kScreenPixels);
  std::vector<uint8_t> frame_out = std::vector<uint8_t>(3 * kScreenPixels);
  std::vector<uint8_t> image = std::vector<uint8_t>(kImageBytes);

  explicit Scene(void (*fill)(WarpParameters, WarpMesh&), WarpParameters params) {
    for (int y = 0; y < kScreenHeight; ++y) row_offsets[y] = 320u * y;
    // The remainder keeps each byte in 0 to 63 while neighbours differ: byte 9 is 63, byte 10 is
    // 70 % 64 = 6.
    for (size_t n = 0; n < plane.size(); ++n) plane[n] = static_cast<uint8_t>(n * 7 % 64);
    for (size_t n = 0; n < frame.size(); ++n) frame[n] = static_cast<uint8_t>(n * 5 % 64);
    for (size_t n = 0; n < image.size(); ++n) image[n] = static_cast<uint8_t>(n * 3 % 64);
    // Needed only until the maps are filled; both are freed when the constructor returns.
    auto mesh = std::make_unique<WarpMesh>();
    auto rows = std::make_unique<MeshRows>();
    fill(params, *mesh);
    ExpandMesh(*mesh, maps, *rows);
  }
};

WarpParameters Swirl() {
  WarpParameters params;
  params.SwirlStrength = 20;
  params.SwirlPhase = 64;
  // The double just below 0.8, the same value Other10 in core/director.cpp sets along with the
  // strength of 20.
  params.SwirlScale = 0.7999999999999999;
  return params;
}

WarpParameters SwirlZoom() {
  WarpParameters params;
  params.SwirlStrength = 60;
  params.SwirlPhase = 40;
  params.SwirlZoom = 190.0;
  return params;
}

void BM_WarpAddPictureToLuma(benchmark::State& state) {
  Scene s(FillWobbleMesh, WarpParameters{});
  // Three planes' worth besides the maps: the source read, and the destination both read and
  // written, as the picture is added to it. 3 * 64,000 = 192,000 bytes.
  RunAgainstMemcpy(state, kCoordMapsBytes + 3 * kScreenPixels, [&] {
    WarpAddPictureToLuma(s.plane.data(), s.plane_out.data(), s.maps, s.row_offsets.data(), 20);
  });
}

void BM_WarpPicturePlane(benchmark::State& state) {
  Scene s(FillWobbleMesh, WarpParameters{});
  // Counted as one read and one write per pixel, with no read of the destination.
  RunAgainstMemcpy(state, kCoordMapsBytes + 2 * kScreenPixels, [&] {
    WarpPicturePlane(s.plane.data(), s.plane_out.data(), s.maps, s.row_offsets.data());
  });
}

void BM_WarpImageToFrame(benchmark::State& state) {
  Scene s(FillSwirlZoomMesh, SwirlZoom());
  RunAgainstMemcpy(state, kCoordMapsBytes + kScreenPixels + 768 + 3 * kScreenPixels, [&] {
    WarpImageToFrame(s.image.data(), s.frame_out.data(), s.maps, s.row_offsets.data());
  });
}

void BM_WarpFrameToBackdrop(benchmark::State& state) {
  Scene s(FillSwirlMesh, Swirl());
  // Frames hold three bytes a pixel, so one read and one written come to 6 * 64,000 = 384,000
  // bytes.
  RunAgainstMemcpy(state, kCoordMapsBytes + 6 * kScreenPixels, [&] {
    WarpFrameToBackdrop(s.frame.data(), s.frame_out.data(), s.maps, s.row_offsets.data());
  });
}

// The plain forms, kept as references for the fast ones.
void BM_WarpAddPictureToLumaPlain(benchmark::State& state) {
  Scene s(FillWobbleMesh, WarpParameters{});
  // The same byte count and scene as the fast form, so the two ratios can be compared directly.
  RunAgainstMemcpy(state, kCoordMapsBytes + 3 * kScreenPixels, [&] {
    WarpAddPictureToLumaPlain(s.plane.data(), s.plane_out.data(), s.maps, s.row_offsets.data(), 20);
  });
}

void BM_WarpImageToFramePlain(benchmark::State& state) {
  Scene s(FillSwirlZoomMesh, SwirlZoom());
  RunAgainstMemcpy(state, kCoordMapsBytes + kScreenPixels + 768 + 3 * kScreenPixels, [&] {
    WarpImageToFramePlain(s.image.data(), s.frame_out.data(), s.maps, s.row_offsets.data());
  });
}

void BM_WarpFrameToBackdropPlain(benchmark::State& state) {
  Scene s(FillSwirlMesh, Swirl());
  RunAgainstMemcpy(state, kCoordMapsBytes + 6 * kScreenPixels, [&] {
    WarpFrameToBackdropPlain(s.frame.data(), s.frame_out.data(), s.maps, s.row_offsets.data());
  });
}

// Name replaces the BM_ function name in the report, and a benchmark filter has to match it.
BENCHMARK(BM_WarpAddPictureToLuma)->Name("WarpAddPictureToLuma")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarpPicturePlane)->Name("WarpPicturePlane")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarpImageToFrame)->Name("WarpImageToFrame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarpFrameToBackdrop)->Name("WarpFrameToBackdrop")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarpAddPictureToLumaPlain)
    ->Name("WarpAddPictureToLumaPlain")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarpImageToFramePlain)
    ->Name("WarpImageToFramePlain")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarpFrameToBackdropPlain)
    ->Name("WarpFrameToBackdropPlain")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace swirl
