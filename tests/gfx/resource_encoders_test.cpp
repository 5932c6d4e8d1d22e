// The encoders of the resource tools against the production's decoders.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/grid_animation.h"
#include "gfx/picture_codec.h"
#include "tools/resource_encoders/grid_animation_encoder.h"
#include "tools/resource_encoders/picture_encoder.h"

namespace swirl {
namespace {

// Each picture is encoded, unpacked and compared; the unpacker's end position and the exact-size
// check must also agree with the encoder.
TEST(ResourceEncoders, PicturesRoundTrip) {
  uint32_t seed = 5;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 16;
  };
  struct Case {
    const char* name;
    size_t size;
    int levels;    // distinct values in busy stretches
    int run_bias;  // 0..100: how often a value repeats
  };
  const Case cases[] = {
      {"flat", 16000, 1, 100},     {"two levels", 16000, 2, 50}, {"four levels", 18000, 4, 70},
      {"sixteen levels", 16000, 16, 30}, {"noise", 64000, 256, 0}, {"pairs", 1000, 2, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels(c.size);
    uint8_t value = 0;
    for (size_t i = 0; i < c.size; ++i) {
      // On average 100 - run_bias pixels in a hundred draw a new value, so "flat" never leaves 0.
      // Levels are spaced 3 apart; with 256 levels the cast wraps, and as 3 is odd every byte
      // value can still occur.
      if (static_cast<int>(next() % 100) >= c.run_bias) value = static_cast<uint8_t>(next() % c.levels * 3);
      pixels[i] = c.name == std::string("pairs") ? static_cast<uint8_t>(i % 2 ? 9 : 4) : value;
    }
    const std::vector<uint8_t> stream = EncodePicture(pixels.data(), pixels.size());
    PictureCodecState state;
    state.RunPalette.fill(0x77);  // nothing from earlier pictures is relied on
    std::vector<uint8_t> out(c.size);
    const PictureResult r = UnpackPicture(state, stream.data(), stream.size(), out.data(), out.size());
    EXPECT_EQ(r.error, DecodeError::kNone) << c.name;
    EXPECT_EQ(r.stream_end, stream.size()) << c.name;
    EXPECT_EQ(out, pixels) << c.name;
    EXPECT_EQ(CheckPicture(stream.data(), stream.size(), c.size), DecodeError::kNone) << c.name;
  }
}

TEST(ResourceEncoders, AnimationsPlayBackTheirFrames) {
  std::vector<GridSetBytes> frames(5);
  GridSetBytes previous{};
  for (size_t s = 0; s < frames.size(); ++s) {
    GridSetBytes target;
    for (size_t i = 0; i < kGridSetBytes; ++i) target[i] = static_cast<uint8_t>((i * 7 + s * 40) % 60);
    // Each frame is what one step can reach from the frame before, not the target: at i = 8 the
    // first target is 56, more than a step can add to 0.
    frames[s] = LimitStep(previous, target);  // larger changes take several steps
    previous = frames[s];
  }
  const auto record = EncodeGridAnimation(frames);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(CheckGridAnimation(record->data(), record->size()).error, DecodeError::kNone);
  GridAnimationState state;
  // 1000 is past the five steps, so the first call restarts: it clears the grid set and applies
  // step 0. Later calls apply one delta each, so no s may be left out.
  uint32_t counter = 1000;
  for (uint32_t s = 0; s < frames.size(); ++s) {
    if (s > 0) counter = s;
    StepGridAnimation(state, counter, record->data(), record->size());
    ASSERT_EQ(state.GridSet, frames[s]) << s;
  }
  // A change beyond what one step carries is refused.
  GridSetBytes jump{};
  // Deltas are subtracted, so a rise of 16 from 0 is stored as 240, the lowest of the high values
  // a code can hold; 17 would need 239.
  jump[0] = 17;
  EXPECT_FALSE(EncodeGridAnimation({jump}).has_value());
  jump[0] = 16;
  EXPECT_TRUE(EncodeGridAnimation({jump}).has_value());
}

}  // namespace
}  // namespace swirl
