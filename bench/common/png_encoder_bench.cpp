// PNG encoding of the show's frames: our encoder at several levels against
// libpng at zlib's level 6 with no filter, the frames' former form. Each
// case encodes the same frames, one from each scene routine's run; the
// counters give the frames a second and the size of a frame.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "common/png_encoder.h"
#include "tests/core/loaded_demo.h"

namespace swirl {
namespace {

// A tick inside the run of each scene routine (as the scene benchmarks take them).
constexpr uint32_t kTicks[] = {400,  1100, 1400, 2000, 2640, 2900, 3200,  3600,  4000,  4400,  4850,  4950,  5300,
                               5900, 6300, 6600, 6800, 7400, 8100, 8400, 8600, 9000, 10000, 12500, 13600, 13900};

// The frames in the 24-bit mode's order (blue, green, red), or none when the
// build's data is missing.
const std::vector<std::vector<uint8_t>>& Frames() {
  static const std::vector<std::vector<uint8_t>> frames = [] {
    std::vector<std::vector<uint8_t>> out;
    LoadedDemo d;
    if (!d.ok) return out;
    for (uint32_t tick : kTicks) {
      d.RunTo(tick);
      d.DrawFrame();
      const uint8_t* frame = d->buffers.FrameBuffer;
      out.emplace_back(frame, frame + 192000);
    }
    return out;
  }();
  return frames;
}

// Frames a second (items_per_second) and the size of a frame.
void Report(benchmark::State& state, size_t bytes) {
  const size_t frames = Frames().size();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * frames));
  state.counters["KB_a_frame"] = static_cast<double>(bytes) / static_cast<double>(frames) / 1000.0;
}

void BM_PngEncoder(benchmark::State& state) {
  if (Frames().empty()) {
    state.SkipWithError("no resource file in the build's data folder");
    return;
  }
  PngEncoder encoder(static_cast<int>(state.range(0)));
  std::vector<uint8_t> png;
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::vector<uint8_t>& frame : Frames()) {
      PngPicture p;
      p.width = 320;
      p.height = 200;
      p.layout = PngPixels::kBgr;
      p.pixels = frame.data();
      encoder.Encode(p, png);
      bytes += png.size();
    }
  }
  Report(state, bytes);
}
BENCHMARK(BM_PngEncoder)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(kPngLevelDefault)->Arg(5)->Arg(6)->Arg(9)
    ->Unit(benchmark::kMillisecond);

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// The former form: libpng, zlib level 6, no filter, the rows read as blue,
// green, red.
void BM_LibpngLevel6(benchmark::State& state) {
  if (Frames().empty()) {
    state.SkipWithError("no resource file in the build's data folder");
    return;
  }
  std::vector<uint8_t> out;
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::vector<uint8_t>& frame : Frames()) {
      out.clear();
      png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
      png_infop info = png_create_info_struct(png);
      png_bytep rows[200];
      png_set_write_fn(png, &out, &Append, &NoFlush);
      png_set_IHDR(png, info, 320, 200, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                   PNG_FILTER_TYPE_DEFAULT);
      png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
      png_set_compression_level(png, 6);
      png_set_bgr(png);
      for (int y = 0; y < 200; ++y) rows[y] = const_cast<png_bytep>(frame.data() + y * 960);
      png_write_info(png, info);
      png_write_image(png, rows);
      png_write_end(png, nullptr);
      png_destroy_write_struct(&png, &info);
      bytes += out.size();
    }
  }
  Report(state, bytes);
}
BENCHMARK(BM_LibpngLevel6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace swirl
