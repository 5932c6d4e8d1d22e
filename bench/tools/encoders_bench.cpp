// The resource encoders on the production's content, and the whole build of
// the resource block, which the project build runs every time.
#include <benchmark/benchmark.h>

#include "tools/content/production_content.h"
#include "tools/resource_encoders/grid_animation_encoder.h"
#include "tools/resource_encoders/picture_encoder.h"
#include "tools/swirl_pack/resource_builder.h"

namespace swirl {
namespace {

// Times the picture encoder, the grid animation fitter and the whole block build on the
// production's own content. The content is generated on the first call and kept in a static, so
// later calls share it and references into it stay valid. The first benchmark argument is an entry
// index for the two encoders, while the block build passes it on to the builder.
const std::vector<content::EntryContent>& Content() {
  static const std::vector<content::EntryContent> content = content::MakeProductionContent();
  return content;
}

void BM_EncodePicture(benchmark::State& state) {
  const std::vector<uint8_t>& pixels = Content()[state.range(0)].pixels;
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> stream = EncodePicture(pixels.data(), pixels.size());
    bytes = stream.size();
    benchmark::DoNotOptimize(stream.data());
  }
  state.counters["stream"] = static_cast<double>(bytes);
  // The greedy encoder runs once, outside the timed loop, only to give a size to compare with
  // "stream".
  state.counters["greedy"] = static_cast<double>(EncodePictureGreedy(pixels.data(), pixels.size()).size());
}
BENCHMARK(BM_EncodePicture)->Arg(3)->Arg(17)->Arg(16)->Arg(21)->Unit(benchmark::kMillisecond);

// Exact (the whole slot) and rate-controlled (two thirds of the exact size).
void BM_FitGridAnimation(benchmark::State& state) {
  const int entry = static_cast<int>(state.range(0));
  const auto& frames = Content()[entry].grid.frames;
  size_t budget = ResourceSlotSize(entry);
  // Multiplying before dividing keeps the rounding small: an exact size of 1000 gives a budget of
  // 666 bytes.
  if (state.range(1) != 0) budget = EncodeGridAnimation(frames)->size() * 2 / 3;
  int tolerance = 0;
  for (auto _ : state) {
    const std::optional<FittedGridAnimation> fitted = FitGridAnimation(frames, {budget, MaxAnimationSteps(entry)});
    tolerance = fitted->tolerance;
    benchmark::DoNotOptimize(fitted->record.data());
  }
  state.counters["tolerance"] = tolerance;
  state.counters["steps"] = static_cast<double>(frames.size());
}
// Both runs use entry 43; the second argument selects the slot size (0) or the reduced budget (1).
BENCHMARK(BM_FitGridAnimation)->Args({43, 0})->Args({43, 1})->Unit(benchmark::kMillisecond);

void BM_BuildResourceBlock(benchmark::State& state) {
  for (auto _ : state) {
    const BuildResult built = BuildResourceBlock(Content(), static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(built.block.data());
  }
}
// The fixed count stops the library from repeating the build until its minimum time is reached.
BENCHMARK(BM_BuildResourceBlock)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace swirl
