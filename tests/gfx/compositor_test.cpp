#include <gtest/gtest.h>

#include <vector>

#include "gfx/colour_tables.h"
#include "gfx/combine_layers.h"
#include "gfx/compose_frame.h"
#include "gfx/upscalers.h"

namespace swirl {
namespace {

// The blend table, built here from its formula so that these tests stand on
// their own: a + floor((k + 1)(b - a) / 64).
std::vector<uint8_t> MakeLerpCube() {
  std::vector<uint8_t> cube(64 * 64 * 64);
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      for (int k = 0; k < 64; ++k) cube[a * 4096 + b * 64 + k] = static_cast<uint8_t>(a + (((k + 1) * (b - a)) >> 6));
    }
  }
  return cube;
}

const std::vector<uint8_t>& LerpCube() {
  static const std::vector<uint8_t> cube = MakeLerpCube();
  return cube;
}

TEST(ColourTables, ClampTable) {
  struct Case {
    int index, value;
  };
  const Case cases[] = {{0, 0}, {40, 40}, {63, 63}, {64, 63}, {105, 63}, {106, 0}, {224, 0},
                        {255, 0}, {361, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ClampTable[c.index], c.value) << c.index;
    EXPECT_EQ(ClampChannelIndex(c.index), c.value) << c.index;
  }
  // Green indices past the table continue its last stretch.
  for (int i = 362; i <= 765; ++i) ASSERT_EQ(ClampChannelIndex(i), 0) << i;
}

TEST(ColourTables, RampAtThePhasesThatMatter) {
  ColourState colour;
  RebuildColourRamp(colour, 128, LerpCube().data());
  EXPECT_EQ(colour.ColourMix, 63);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(colour.ColourRamp[i], i) << i;

  RebuildColourRamp(colour, 0, LerpCube().data());
  EXPECT_EQ(colour.ColourMix, 0);
  const int start[] = {0, 1, 3, 5, 7, 9, 10, 11, 12, 13, 13, 14, 14, 14, 14, 14, 13};
  for (int i = 0; i < 17; ++i) EXPECT_EQ(colour.ColourRamp[i], start[i]) << i;
  EXPECT_EQ(colour.ColourRamp[62], 49);
  EXPECT_EQ(colour.ColourRamp[63], 51);

  RebuildColourRamp(colour, 64, LerpCube().data());
  EXPECT_EQ(colour.ColourMix, 45);
  for (int i = 0; i < 64; ++i) {
    const int t = TintCurve[i];
    const int expected = t + (((45 + 1) * (i - t)) >> 6);
    ASSERT_EQ(colour.ColourRamp[i], expected) << i;
  }
  // The phase wraps with the sine: 256 is 0 again, 384 is 128 again.
  EXPECT_EQ(ColourMixForPhase(256), 0);
  EXPECT_EQ(ColourMixForPhase(384), 63);
  EXPECT_EQ(ColourMixForPhase(192), 45);
}

std::vector<uint8_t> IdentityRamp() {
  std::vector<uint8_t> ramp(64);
  for (int i = 0; i < 64; ++i) ramp[i] = static_cast<uint8_t>(i);
  return ramp;
}

TEST(CombineLayers, PixelExamples) {
  struct Case {
    const char* name;
    uint8_t y, r, b;
    int blue, green, red;
  };
  const Case cases[] = {
      {"grey", 40, 32, 32, 40, 40, 40},
      {"red clamped", 40, 60, 10, 18, 39, 63},
      {"black", 0, 32, 32, 0, 0, 0},
      {"blue below zero", 10, 32, 0, 0, 20, 10},
      {"green index 124 is 0", 60, 0, 0, 28, 0, 28},
      {"green index above 361", 200, 32, 32, 0, 0, 0},
  };
  const auto ramp = IdentityRamp();
  for (const Case& c : cases) {
    std::vector<uint8_t> luma(64000, c.y), red(64000, c.r), blue(64000, c.b), frame(192000);
    for (auto combine : {CombinePixelsPlain, CombinePixels}) {
      combine(ramp.data(), luma.data(), red.data(), blue.data(), frame.data());
      EXPECT_EQ(frame[0], c.blue) << c.name;
      EXPECT_EQ(frame[1], c.green) << c.name;
      EXPECT_EQ(frame[2], c.red) << c.name;
      EXPECT_EQ(frame[191999], c.red) << c.name;
    }
  }
}

TEST(CombineLayers, BuildsTheRampOfTheGivenPhaseAndGoesThroughIt) {
  // Luminance 10 with neutral colour: blue and red are ramp[10], green is
  // ramp[30 - 2 x ramp[10]]. Phase 64 (mix 45) blends the tint curve (14 at
  // 10, 13 at 8) to ramp[10] = 11 and ramp[8] = 9; phase 0 (mix 0) gives
  // ramp[10] = 13 and ramp[4] = 7; phase 128 the identity ramp. One
  // ColourState for all calls, so each must rebuild what the last one left.
  struct Case {
    int32_t phase;
    int blue, green, red;
  };
  const Case cases[] = {{64, 11, 9, 11}, {0, 13, 7, 13}, {128, 10, 10, 10}};
  std::vector<uint8_t> luma(64000, 10), red(64000, 32), blue(64000, 32), frame(192000);
  ColourState colour;
  for (const Case& c : cases) {
    CombineLayers(colour, c.phase, LerpCube().data(), luma.data(), red.data(), blue.data(), frame.data());
    EXPECT_EQ(frame[0], c.blue) << c.phase;
    EXPECT_EQ(frame[1], c.green) << c.phase;
    EXPECT_EQ(frame[191999], c.red) << c.phase;
  }
}

TEST(CombineLayers, FastFormMatchesPlainFormOnRandomInput) {
  uint32_t seed = 99;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<uint8_t>(seed >> 24);
  };
  for (int trial = 0; trial < 6; ++trial) {
    std::vector<uint8_t> luma(64000), red(64000), blue(64000), ramp(64);
    for (auto& v : ramp) v = next() & 63;
    for (size_t p = 0; p < 64000; ++p) {
      // Half the trials over all byte values, half over the usual range.
      const uint8_t mask = trial % 2 ? 0xFF : 0x3F;
      luma[p] = next() & mask;
      red[p] = next() & mask;
      blue[p] = next() & mask;
    }
    std::vector<uint8_t> fast(192000), plain(192000);
    CombinePixels(ramp.data(), luma.data(), red.data(), blue.data(), fast.data());
    CombinePixelsPlain(ramp.data(), luma.data(), red.data(), blue.data(), plain.data());
    ASSERT_EQ(fast, plain) << trial;
  }
}

// Work buffers laid out as the work block carves them.
struct Buffers {
  std::vector<uint8_t> block = std::vector<uint8_t>(896000, 0);
  LayerBuffers layer;
  Buffers() {
    uint8_t* base = block.data();
    layer.FrameBuffer = base;
    layer.RedPlane = base + 256000;
    layer.BluePlane = base + 384000;
    layer.LumaPlane = base + 448000;
    layer.WidenScratch = base + 512000;
    layer.PictureBuffer = base + 576000;
    layer.PicturePlane = base + 768000;
  }
};

struct Recorder {
  LayerBuffers* buffers = nullptr;
  int calls = 0;
  uint8_t luma_seen = 0;
  static void Run(void* self) {
    auto* r = static_cast<Recorder*>(self);
    ++r->calls;
    r->luma_seen = r->buffers->LumaPlane[0];
    // Push the red layer far up: visible only if the colour Planes are
    // already filled when the routine runs.
    for (int p = 0; p < 64000; ++p) r->buffers->RedPlane[p] = 63;
  }
};

TEST(Compose, LayerRoutineRunsOnceAtItsPoint) {
  ColourState colour;
  const ComposeInputs inputs{&colour, 128, LerpCube().data()};

  // Grid: luminance 10 (40 after scaling), both colour grids neutral.
  std::vector<uint8_t> grid_set(6000, 8);
  for (int i = 0; i < 4000; ++i) grid_set[i] = 10;
  Buffers grid;
  Recorder grid_recorder{&grid.layer};
  ComposeGridFrame(grid.layer, grid_set.data(), {Recorder::Run, &grid_recorder}, inputs);
  EXPECT_EQ(grid_recorder.calls, 1);
  EXPECT_EQ(grid_recorder.luma_seen, 40);
  EXPECT_EQ(grid.layer.FrameBuffer[2], 40) << "red written by the routine must not show";

  // Picture: the same frame from a picture, where the routine's red shows.
  Buffers picture;
  for (int i = 0; i < 16000; ++i) picture.layer.PictureBuffer[i] = 10;
  for (int i = 16000; i < 18000; ++i) picture.layer.PictureBuffer[i] = 8;
  Recorder picture_recorder{&picture.layer};
  ComposePictureFrame(picture.layer, {Recorder::Run, &picture_recorder}, inputs);
  EXPECT_EQ(picture_recorder.calls, 1);
  EXPECT_EQ(picture_recorder.luma_seen, 40);
  EXPECT_EQ(picture.layer.FrameBuffer[2], 63) << "red written by the routine shows";

  // Without a routine both give the plain grey frame.
  Buffers none;
  for (int i = 0; i < 16000; ++i) none.layer.PictureBuffer[i] = 10;
  for (int i = 16000; i < 18000; ++i) none.layer.PictureBuffer[i] = 8;
  ComposePictureFrame(none.layer, LayerRoutine{}, inputs);
  for (int i = 0; i < 192000; ++i) ASSERT_EQ(none.layer.FrameBuffer[i], 40) << i;
  for (int i = 0; i < 192000; ++i) ASSERT_EQ(grid.layer.FrameBuffer[i], 40) << i;
}

}  // namespace
}  // namespace swirl
