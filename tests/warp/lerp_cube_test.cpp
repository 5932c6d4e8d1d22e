#include "warp/lerp_cube.h"

#include <gtest/gtest.h>

#include <vector>

namespace swirl {
namespace {

class LerpCubeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cube_.assign(kLerpCubeBytes + 1, 0xAA);
    BuildLerpCube(cube_.data());
  }
  int At(int a, int b, int k) const { return cube_[LerpCubeIndex(a, b, k)]; }
  std::vector<uint8_t> cube_;
};

TEST_F(LerpCubeTest, MatchesTheFloorFormulaEverywhere) {
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      for (int k = 0; k < 64; ++k) {
        // Floor division written out so that it cannot share a mistake with
        // the accumulator: C++ division truncates toward zero.
        const int num = (k + 1) * (b - a);
        int q = num / 64;
        if (num % 64 != 0 && num < 0) --q;
        ASSERT_EQ(At(a, b, k), a + q) << a << " " << b << " " << k;
      }
    }
  }
  EXPECT_EQ(cube_[kLerpCubeBytes], 0xAA) << "wrote past the table";
}

TEST_F(LerpCubeTest, Examples) {
  struct Case {
    int a, b, k, expected;
  };
  const Case cases[] = {
      {3, 10, 0, 3},   {10, 3, 0, 9},   // a step down is taken at once
      {32, 40, 31, 36}, {40, 32, 31, 36},  // half way
      {63, 0, 63, 0},  {17, 17, 5, 17},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(At(c.a, c.b, c.k), c.expected) << c.a << " " << c.b << " " << c.k;
  }
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(At(0, 63, k), k);
    EXPECT_EQ(At(k, 50, 63), 50);
    if (k < 63) {
      EXPECT_EQ(At(63, 0, k), 62 - k);
    }
  }
}

}  // namespace
}  // namespace swirl
