// The presenters against a memcpy of their traffic: the FrameBuffer bytes
// read and the display memory written.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/memcpy_ratio.h"
#include "display/pixel_conversion.h"
#include "display/video_output.h"

namespace swirl {
namespace {

// Runs each presenter, and two plain converters, over one fixed synthetic frame and reports its
// time as a multiple of a memcpy. The presenters go through BM_Present, which sets the video mode
// on a fresh Machine before timing starts; the plain converters write to ordinary vectors instead.
// The byte count passed on is the bytes read plus the bytes written.
std::vector<uint8_t> Frame() {
  std::vector<uint8_t> frame(192000);
  // The mask keeps values in 0..63. 960 * 7 is a multiple of 64, so without i / 960 the pattern
  // would repeat; with it, byte 0 is 0 and byte 960 is 1.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>((i * 7 + i / 960) & 63);
  return frame;
}

template <void (*Present)(Machine&, const uint8_t*)>
void BM_Present(benchmark::State& state, uint8_t mode, size_t written) {
  Machine pc;
  VideoOutput video{mode};
  SetVideoMode(video, pc);
  const std::vector<uint8_t> frame = Frame();
  RunAgainstMemcpy(state, 192000 + written, [&] { Present(pc, frame.data()); });
}

void BM_PresentRgb24(benchmark::State& state) { BM_Present<&PresentRgb24>(state, kVideoRgb24, 190080); }
void BM_PresentRgb15(benchmark::State& state) { BM_Present<&PresentRgb15>(state, kVideoRgb15, 127360); }
void BM_PresentIndexed8(benchmark::State& state) { BM_Present<&PresentIndexed8>(state, kVideoIndexed, 64000); }
// The plain forms, kept as the references.
void BM_WidenChannelsPlain(benchmark::State& state) {
  const std::vector<uint8_t> frame = Frame();
  std::vector<uint8_t> out(190080);
  RunAgainstMemcpy(state, 2 * 190080, [&] { WidenChannelsPlain(frame.data(), out.data(), out.size()); });
}
void BM_PackRgb15Plain(benchmark::State& state) {
  const std::vector<uint8_t> frame = Frame();
  // Two bytes out for three in: 63680 pixels read 191040 bytes and write 127360.
  std::vector<uint8_t> out(2 * 63680);
  RunAgainstMemcpy(state, 3 * 63680 + out.size(), [&] { PackRgb15Plain(frame.data(), out.data(), 63680); });
}
BENCHMARK(BM_WidenChannelsPlain);
BENCHMARK(BM_PackRgb15Plain);
BENCHMARK(BM_PresentRgb24);
BENCHMARK(BM_PresentRgb15);
BENCHMARK(BM_PresentIndexed8);

}  // namespace
}  // namespace swirl
