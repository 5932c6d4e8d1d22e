#include "host/run_measures.h"

#include <gtest/gtest.h>

#include <vector>

namespace swirl {
namespace {

TEST(RunMeasures, JudderSeparatesSteppedMotionFromContinuousMotion) {
  // A backdrop that jumps by 16 every fourth frame and stands still between.
  std::vector<double> stepped;
  for (int i = 0; i < 200; ++i) stepped.push_back(i % 4 == 0 ? 16.0 : 0.0);
  EXPECT_DOUBLE_EQ(Judder(stepped), 16.0);
  // Fast but even motion, with a little variation.
  std::vector<double> even;
  for (int i = 0; i < 200; ++i) even.push_back(20.0 + (i % 5));
  EXPECT_LT(Judder(even), 0.0);
  EXPECT_EQ(Judder({}), 0.0);
}

TEST(RunMeasures, JudderReadsThePercentilesAtTheNearestDifference) {
  // The differences 0 .. n-1, given largest first: the 98th percentile is
  // the one nearest 0.98 (n - 1) and the median the one nearest (n - 1) / 2,
  // a half going up, so the judder is their difference less three medians.
  struct Case {
    int n;
    int at98, median;
  } cases[] = {
      {1, 0, 0},    {2, 1, 1},     {3, 2, 1},     {4, 3, 2},  // a median half-way between two goes up
      {26, 25, 13},                                            // 24.5 and 12.5: both half-way
      {50, 48, 25}, {51, 49, 25},  {76, 74, 38},  {101, 98, 50},
  };
  for (const Case& c : cases) {
    std::vector<double> d;
    for (int i = c.n - 1; i >= 0; --i) d.push_back(i);
    EXPECT_DOUBLE_EQ(Judder(d), c.at98 - 3.0 * c.median) << c.n << " differences";
  }
}

TEST(RunMeasures, AWhiteFrameIsWhiteInEveryChannel) {
  // A frame of one colour over `share` percent of it and black elsewhere:
  // white when 97 % of its pixels reach 240 in all three channels; clipped
  // pixels reach 245 in all three.
  struct Case {
    const char* what;
    uint8_t r, g, b;
    int share;
    int white_frames;
    double clipped;
  } cases[] = {
      {"white", 255, 255, 255, 100, 1, 1.0},
      {"just white enough", 240, 240, 240, 100, 1, 0.0},
      {"just clipped", 245, 245, 245, 100, 1, 1.0},
      {"red short", 239, 255, 255, 100, 0, 0.0},
      {"green short", 255, 239, 255, 100, 0, 0.0},
      {"blue short", 255, 255, 239, 100, 0, 0.0},
      {"blue short of clipped", 255, 255, 244, 100, 1, 0.0},
      {"97 % white", 255, 255, 255, 97, 1, 0.97},
      {"96 % white", 255, 255, 255, 96, 0, 0.96},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> frame(320 * 200 * 3, 0);
    const size_t pixels = 320 * 200 * static_cast<size_t>(c.share) / 100;
    for (size_t p = 0; p < pixels; ++p) {
      frame[3 * p] = c.r;
      frame[3 * p + 1] = c.g;
      frame[3 * p + 2] = c.b;
    }
    RunMeasures m;
    m.Add(frame.data());
    EXPECT_EQ(m.white_frames(), c.white_frames) << c.what;
    EXPECT_NEAR(m.ClippedShare(), c.clipped, 1e-12) << c.what;
  }
}

TEST(RunMeasures, FiguresOfPlainFrames) {
  std::vector<uint8_t> black(320 * 200 * 3, 0), red(320 * 200 * 3, 0), white(320 * 200 * 3, 255);
  for (size_t i = 0; i < red.size(); i += 3) red[i] = 200;
  RunMeasures m;
  m.Add(black.data());
  m.Add(red.data());
  m.Add(white.data());
  EXPECT_EQ(m.frames(), 3);
  EXPECT_EQ(m.black_frames(), 1);
  EXPECT_EQ(m.white_frames(), 1);
  EXPECT_NEAR(m.MeanSaturation(), 1.0 / 3, 1e-9);  // black counts as grey
  EXPECT_NEAR(m.MeanLuminance(), (0.299 * 200 + 255) / 3, 1e-6);
  EXPECT_NEAR(m.NearBlackShare(), 1.0 / 3, 1e-9);
  EXPECT_NEAR(m.LargestDifference(), (55.0 + 255 + 255) / 3, 1e-9);
  EXPECT_NEAR(m.PureBlackShare(), 1.0 / 3, 1e-9);
  EXPECT_NEAR(m.BorderBlackShare(), 1.0 / 3, 1e-9);
  EXPECT_NEAR(m.ClippedShare(), 1.0 / 3, 1e-9);
}

TEST(RunMeasures, BlackCountsOnlyExactZeroAndTheBorderIsItsOwnFigure) {
  // A grey frame with a black bottom strip of the two rows every scene
  // leaves black, a black left column, and one near-black pixel.
  std::vector<uint8_t> frame(320 * 200 * 3, 100);
  auto set = [&](int x, int y, uint8_t v) { std::fill_n(&frame[(static_cast<size_t>(y) * 320 + x) * 3], 3, v); };
  for (int x = 0; x < 320; ++x) set(x, 198, 0), set(x, 199, 0);
  for (int y = 0; y < 198; ++y) set(0, y, 0);
  set(100, 100, 1);
  RunMeasures m;
  m.Add(frame.data());
  EXPECT_NEAR(m.PureBlackShare(), 198.0 / (320 * 198), 1e-12);
  EXPECT_NEAR(m.BorderBlackShare(), 198.0 / (2 * 320 + 2 * 196), 1e-12);
}

TEST(RunMeasures, AFlashMustFallBackOnTheNextFrame) {
  struct Case {
    const char* name;
    std::vector<double> luminance;
    double flash;
  };
  const Case cases[] = {
      {"one frame lifted", {111, 111, 119, 111, 111}, 8},
      {"lifted and falling back half way", {111, 119, 115, 115}, 4},
      {"a step that stays", {100, 100, 130, 130, 130}, 0},
      {"a steady ramp", {10, 20, 30, 40, 50}, 0},
      {"a dip is no flash", {120, 90, 120}, 0},
      {"too short to tell", {0, 50}, 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LargestFlash(c.luminance), c.flash) << c.name;
}

TEST(RunMeasures, RepeatedFramesAtSixtyFramesASecond) {
  std::vector<uint8_t> a(320 * 200 * 3, 10), b(320 * 200 * 3, 20);
  RunMeasures moving, still, every_fifth;
  for (int i = 0; i < 101; ++i) {
    moving.Add(i % 2 ? a.data() : b.data());
    still.Add(a.data());
    every_fifth.Add((i / 5) % 2 ? a.data() : b.data());
  }
  // A new frame every tick still repeats one display frame in six.
  const double ticks_per_second = 1193182.0 / 23868;
  EXPECT_NEAR(moving.RepeatedShareAt60(), 1 - ticks_per_second / 60, 1e-9);
  EXPECT_DOUBLE_EQ(still.RepeatedShareAt60(), 1.0);
  EXPECT_NEAR(every_fifth.RepeatedShareAt60(), 1 - ticks_per_second / 60 / 5, 1e-9);
}

}  // namespace
}  // namespace swirl
