#include "host/window_scaling.h"

#include <gtest/gtest.h>

namespace swirl {
namespace {

TEST(WindowScaling, LargestWholeFactorsCloseTo43) {
  struct Case {
    int width, height;
    bool aspect;
    IntegerScale want;
  } cases[] = {
      {1600, 1200, true, {5, 6}},   // exactly 4:3
      {1920, 1080, true, {4, 5}},   // 1280x1000
      {3840, 2160, true, {8, 10}},  // 2560x2000
      {1280, 720, true, {3, 3}},    // nothing nearer 4:3 fits
      {800, 1200, true, {2, 2}},    // narrow: the height gives way to the shape
      {300, 150, true, {1, 1}},     // smaller than the picture
      {1920, 1080, false, {5, 5}},  // square pixels
      {1600, 1200, false, {5, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseIntegerScale(c.width, c.height, c.aspect), c.want) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace swirl
