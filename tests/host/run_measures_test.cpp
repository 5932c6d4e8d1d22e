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
}

}  // namespace
}  // namespace swirl
