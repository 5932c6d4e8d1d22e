// One frame of each scene routine, from the state the script reaches at a
// tick inside the scene's run, against a memcpy of the frame's memory
// traffic (the bytes its passes read and write, counted per pass below); and
// the composition of a whole deterministic run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/support/memcpy_ratio.h"
#include "core/demo_main.h"
#include "tests/core/loaded_demo.h"

namespace swirl {
namespace {

// Bytes read plus bytes written by each pass of a frame.
enum Pass : uint32_t {
  kUnpackHalf = 16000 + 4000,       // a half-size picture and its stream
  kUnpackColour = 18000 + 4000,
  kUnpackFull = 64000 + 8000,
  kDouble = 16000 + 32000 + 32000 + 64000,          // through WidenScratch
  kGrid = 12000 + 68000 + 2 * 65000 + 192000 + 192000,  // copy, Grid80, 2 x Grid40, combine
  kPicture = 144000 + 2 * 65000 + 192000 + 192000,  // widen, 2 x Grid40, combine
  kAddLuma = 3 * 64000,
  kWarpLuma = 512000 + 3 * 64000,
  kExpand = 512000 + 2 * 33280,
  kToBackdrop = 512000 + 2 * 192000,
  kWarpPlane = 512000 + 2 * 64000,
  kWarpImage = 512000 + 64000 + 192000,
  kOverBackdrop = 64000 + 2 * 192000,
  kIntoFrame = 64000 + 2 * 192000,
  kOverlay = kUnpackHalf + kDouble + kIntoFrame,
};

struct SceneCase {
  const char* name;
  DrawRoutine draw;
  uint32_t tick;  // a tick inside the run that shows the scene
  uint32_t traffic;
};

constexpr uint32_t kGridScene = kUnpackHalf + kDouble + kGrid + kAddLuma;
constexpr uint32_t kWobbledGrid = kUnpackHalf + kDouble + kExpand + kGrid + kWarpLuma;
constexpr uint32_t kPictureScene = kUnpackColour + kPicture + kExpand + kToBackdrop + kUnpackFull + kOverBackdrop + kOverlay;
constexpr uint32_t kGlide = kUnpackHalf + kDouble + kExpand + kGrid + kToBackdrop + kOverBackdrop;

const SceneCase kScenes[] = {
    {"Draw01", &Draw01, 400, kGridScene},
    {"Draw02", &Draw02, 1100, kGridScene},
    {"Draw03", &Draw03, 1400, kGridScene},
    {"Draw04", &Draw04, 2000, kWobbledGrid},
    {"Draw05", &Draw05, 2640, kGrid + kExpand + kToBackdrop + kUnpackHalf + kDouble + kOverBackdrop},
    {"Draw06", &Draw06, 2900, kPictureScene},
    {"Draw07", &Draw07, 3200, kPictureScene},
    {"Draw08", &Draw08, 3600, kPictureScene},
    {"Draw09", &Draw09, 4000, kPictureScene},
    {"Draw10", &Draw10, 4400, kPictureScene},
    {"Draw11", &Draw11, 4850, kWobbledGrid},
    {"Draw12", &Draw12, 4950, kWobbledGrid},
    {"Draw13", &Draw13, 5300,
     kUnpackHalf + kDouble + kExpand + kGrid + kToBackdrop + kExpand + kWarpPlane + kOverBackdrop},
    {"Draw14", &Draw14, 5900, kWobbledGrid},
    {"Draw15", &Draw15, 6300, kWobbledGrid},
    {"Draw16", &Draw16, 6600, kWobbledGrid},
    {"Draw17", &Draw17, 6800, kWobbledGrid},
    {"Draw18", &Draw18, 7400, kGlide},
    {"Draw19", &Draw19, 8100, kGlide},
    {"Draw20", &Draw20, 8400, kGridScene},
    {"Draw21", &Draw21, 8600, kGridScene},
    {"Draw22", &Draw22, 9000, kGlide},
    {"Draw23", &Draw23, 10000, kGlide + kOverlay},
    {"Draw24", &Draw24, 12500, kExpand + kWarpImage + kOverlay},
    {"Draw25", &Draw25, 13600, kUnpackColour + kPicture + kOverlay},
    {"Draw26", &Draw26, 13900, kOverlay},
};

void BM_Scene(benchmark::State& state, const SceneCase& scene) {
  LoadedDemo d;
  if (!d.ok) {
    state.SkipWithError("no resource file in the build's data folder");
    return;
  }
  d.RunTo(scene.tick);
  // The memcpy moves half the traffic: it reads and writes each byte once.
  RunAgainstMemcpy(state, scene.traffic / 2, [&] { scene.draw(*d); });
  state.counters["traffic_KB"] = scene.traffic / 1000.0;
}

// Composition of a whole deterministic run at 8 ticks a frame: handlers and
// scene routines, no display.
void BM_WholeRun(benchmark::State& state) {
  for (auto _ : state) {
    LoadedDemo d;
    uint64_t frames = 0;
    for (uint32_t tick = 0; tick <= kEndTick; tick += 8, ++frames) {
      d.RunTo(tick);
      d.DrawFrame();
    }
    state.counters["frames"] = static_cast<double>(frames);
  }
}

int RegisterScenes() {
  for (const SceneCase& scene : kScenes) {
    benchmark::RegisterBenchmark(scene.name, BM_Scene, scene)->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("WholeRunEighthTicks", BM_WholeRun)->Unit(benchmark::kMillisecond)->Iterations(3);
  return 0;
}
const int kRegistered = RegisterScenes();

}  // namespace
}  // namespace swirl
