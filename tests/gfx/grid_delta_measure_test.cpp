// The check-only reading of a grid delta stream gives what the decoder gives.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gfx/grid_animation.h"

namespace swirl {
namespace {

TEST(MeasureGridDelta, GivesTheDecodersResultOnAnyStream) {
  std::mt19937 random(3);
  for (int n = 0; n < 2000; ++n) {
    // Streams of every length up to well past a whole grid set, so that
    // they end early, end exactly, or run past the end.
    std::vector<uint8_t> stream(random() % 3000);
    for (uint8_t& b : stream) b = static_cast<uint8_t>(random());
    std::vector<uint8_t> out(kGridSetBytes);
    const GridDeltaResult decoded = DecodeGridDelta(stream.data(), stream.size(), out.data());
    const GridDeltaResult measured = MeasureGridDelta(stream.data(), stream.size());
    ASSERT_EQ(measured.error, decoded.error) << n;
    ASSERT_EQ(measured.bytes_written, decoded.bytes_written) << n;
    ASSERT_EQ(measured.stream_used, decoded.stream_used) << n;
  }
}

}  // namespace
}  // namespace swirl
