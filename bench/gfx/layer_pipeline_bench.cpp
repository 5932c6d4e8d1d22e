// Speed of the full-screen passes of the layer pipeline. Every case also
// times a memcpy of the bytes the pass reads and writes (its inputs and its
// output; private scratch rows are not counted) in the same run and reports
// the ratio pass / memcpy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "core/resource_layout.h"
#include "gfx/additive_blends.h"
#include "gfx/colour_tables.h"
#include "gfx/combine_layers.h"
#include "gfx/picture_codec.h"
#include "gfx/upscalers.h"

namespace swirl {
namespace {

// Times the full-screen passes, fast and plain forms alike, on pseudo-random input from fixed
// seeds, so both forms of a case start from the same bytes. TimeAgainstMemcpy runs the pass and
// then a memcpy in each iteration, but hands the library only the pass's time, which is why the
// cases are registered with UseManualTime. The kFast template argument selects the form under
// test. The picture case differs: it takes its input from the resource file and is skipped with an
// error when that cannot be read in full.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed, int modulus) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) {
    // A linear congruential step that wraps modulo 2^32. The low bits of such a generator repeat
    // quickly, so the byte is taken from bit 16 upwards; a modulus of 16 gives 0..15.
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>((seed >> 16) % modulus);
  }
  return v;
}

// Times `pass` as the benchmark's iteration time and a memcpy of
// `memcpy_bytes` beside it; reports both and their ratio.
void TimeAgainstMemcpy(benchmark::State& state, size_t memcpy_bytes, const std::function<void()>& pass) {
  std::vector<uint8_t> from(memcpy_bytes, 1), to(memcpy_bytes);
  double pass_seconds = 0, copy_seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    pass();
    // Makes the compiler treat the pass's stores as observed, so they cannot be dropped or moved
    // past the second clock reading.
    benchmark::ClobberMemory();
    const auto t1 = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), memcpy_bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    const auto t2 = std::chrono::steady_clock::now();
    const double pass_s = std::chrono::duration<double>(t1 - t0).count();
    pass_seconds += pass_s;
    copy_seconds += std::chrono::duration<double>(t2 - t1).count();
    // The library would otherwise time the whole loop body, memcpy included.
    state.SetIterationTime(pass_s);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["memcpy_us"] = copy_seconds / n * 1e6;
  // A copy too short for the clock to register would give zero, so the ratio is then reported as 0
  // rather than divided.
  state.counters["ratio"] = copy_seconds > 0 ? pass_seconds / copy_seconds : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * memcpy_bytes));
}

template <bool kFast>
void BM_UpscaleGrid80(benchmark::State& state) {
  const auto grid = RandomBytes(4000, 1, 16);
  std::vector<uint8_t> plane(64000);
  TimeAgainstMemcpy(state, 4000 + 64000, [&] {
    (kFast ? UpscaleGrid80 : UpscaleGrid80Plain)(grid.data(), plane.data());
  });
}

template <bool kFast>
void BM_UpscaleGrid40(benchmark::State& state) {
  const auto grid = RandomBytes(1000, 2, 16);
  std::vector<uint8_t> plane(64000);
  TimeAgainstMemcpy(state, 1000 + 64000, [&] {
    (kFast ? UpscaleGrid40 : UpscaleGrid40Plain)(grid.data(), plane.data());
  });
}

template <bool kFast>
void BM_UpscaleHalfPlane(benchmark::State& state) {
  const auto picture = RandomBytes(16000, 3, 16);
  std::vector<uint8_t> scratch(64000), plane(64000);
  TimeAgainstMemcpy(state, 16000 + 64000, [&] {
    (kFast ? UpscaleHalfPlane : UpscaleHalfPlanePlain)(picture.data(), scratch.data(), plane.data());
  });
}

template <bool kFast>
void BM_CombineLayers(benchmark::State& state) {
  const auto luma = RandomBytes(64000, 4, 64), red = RandomBytes(64000, 5, 64),
             blue = RandomBytes(64000, 6, 64);
  std::vector<uint8_t> frame(192000), cube(64 * 64 * 64);
  // Entry (a, b, k) is a blend from a towards b: a = 10, b = 42, k = 31 gives 10 + ((32 * 32) >>
  // 6) = 26. At k = 63 the result is exactly b, and it stays within 0..63 throughout.
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b)
      for (int k = 0; k < 64; ++k) cube[a * 4096 + b * 64 + k] = static_cast<uint8_t>(a + (((k + 1) * (b - a)) >> 6));
  ColourState colour;
  TimeAgainstMemcpy(state, 3 * 64000 + 192000, [&] {
    if (kFast) {
      CombineLayers(colour, 64, cube.data(), luma.data(), red.data(), blue.data(), frame.data());
    } else {
      // The plain combiner takes a finished ramp, so the ramp is rebuilt inside the timed pass;
      // both branches thus start from the cube.
      RebuildColourRamp(colour, 64, cube.data());
      CombinePixelsPlain(colour.ColourRamp.data(), luma.data(), red.data(), blue.data(), frame.data());
    }
  });
}

template <bool kFast>
void BM_AddPlaneOverBackdrop(benchmark::State& state) {
  const auto source = RandomBytes(64000, 7, 32), backdrop = RandomBytes(192000, 8, 64);
  std::vector<uint8_t> frame(192000);
  TimeAgainstMemcpy(state, 64000 + 2 * 192000, [&] {
    (kFast ? AddPlaneOverBackdrop : AddPlaneOverBackdropPlain)(source.data(), backdrop.data(), 2, frame.data());
  });
}

template <bool kFast>
void BM_AddPlaneIntoFrame(benchmark::State& state) {
  // Not const: the pass reads and writes this buffer in place and nothing refills it, so the
  // random bytes are the input of the first iteration only.
  const auto source = RandomBytes(64000, 9, 64);
  auto frame = RandomBytes(192000, 10, 64);
  TimeAgainstMemcpy(state, 64000 + 2 * 192000, [&] {
    (kFast ? AddPlaneIntoFrame : AddPlaneIntoFramePlain)(source.data(), frame.data());
  });
}

template <bool kFast>
void BM_AddPictureToLuma(benchmark::State& state) {
  const auto picture = RandomBytes(64000, 11, 64);
  auto luma = RandomBytes(64000, 12, 64);
  TimeAgainstMemcpy(state, 3 * 64000, [&] {
    (kFast ? AddPictureToLuma : AddPictureToLumaPlain)(picture.data(), 10, luma.data());
  });
}

// A picture of the built resource file, unpacked into a 64,000-byte buffer.
void BM_UnpackPicture(benchmark::State& state) {
  const int entry = static_cast<int>(state.range(0));
  std::vector<uint8_t> block(kResourceBlockSize);
  std::FILE* file = std::fopen(SWIRL_OMENA_PATH, "rb");
  // A short read counts as failure too, since the entries are located by offsets into the whole
  // block.
  const bool read = file != nullptr && std::fread(block.data(), 1, block.size(), file) == block.size();
  if (file != nullptr) std::fclose(file);
  if (!read) {
    state.SkipWithError("cannot read " SWIRL_OMENA_PATH);
    return;
  }
  const uint8_t* stream = block.data() + kResourceLayout[entry].offset;
  const size_t slot = ResourceSlotSize(entry);
  PictureCodecState codec;
  std::vector<uint8_t> out(64000);
  // An untimed first call, which finds how long the stream really is and how many bytes it yields.
  // The memcpy is sized from these two, not from the slot, which may be larger than the stream.
  const PictureResult probe = UnpackPicture(codec, stream, slot, out.data(), out.size());
  state.SetLabel("entry " + std::to_string(entry) + ", " + std::to_string(probe.stream_end) +
                 "-byte stream");
  TimeAgainstMemcpy(state, probe.stream_end + probe.bytes_written, [&] {
    benchmark::DoNotOptimize(UnpackPicture(codec, stream, slot, out.data(), out.size()));
  });
}

// Registers both forms of a case; adjacent string literals join, so BM_CombineLayers also yields
// BM_CombineLayersPlain.
#define SWIRL_PASS(name)                                                  \
  BENCHMARK_TEMPLATE(name, true)->Name(#name)->UseManualTime();           \
  BENCHMARK_TEMPLATE(name, false)->Name(#name "Plain")->UseManualTime();

SWIRL_PASS(BM_UpscaleGrid80)
SWIRL_PASS(BM_UpscaleGrid40)
SWIRL_PASS(BM_UpscaleHalfPlane)
SWIRL_PASS(BM_CombineLayers)
SWIRL_PASS(BM_AddPlaneOverBackdrop)
SWIRL_PASS(BM_AddPlaneIntoFrame)
SWIRL_PASS(BM_AddPictureToLuma)

// Entry 3: half-size, 16: colour, 21: full-size.
BENCHMARK(BM_UnpackPicture)->Arg(3)->Arg(17)->Arg(16)->Arg(48)->Arg(21)->Arg(26)->UseManualTime();

}  // namespace
}  // namespace swirl
