/*
 * Checks the enlargement of small grids and half-size pictures to a 320 x 200 plane, first the
 * interpolation rule alone, then the upscalers on small examples. Samples are multiplied by 4 on
 * the way and stored in bytes, so several tests pin down where values wrap at 256. The half-plane
 * upscaler works in two stages, widening into a scratch picture and then spreading its rows. At
 * the end the upscalers must equal their plain forms byte for byte on random input.
 */
#include "gfx/upscalers.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/interpolation_rule.h"

namespace swirl {
namespace {

constexpr int kW = 320;

// The same seed gives the same bytes, so a failure can be repeated. A modulus of 64 keeps 4 *
// value at 252 or less, where nothing wraps.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed, int modulus = 256) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>((seed >> 16) % modulus);
  }
  return v;
}

TEST(InterpolationRule, Examples) {
  struct Case {
    int a, b;
    std::vector<int> four, eight;
  };
  // A ramp has 1 << shift samples, 4 or 8. It starts at a and stops short of b, which is left to
  // begin the next ramp.
  const Case cases[] = {
      {0, 4, {0, 1, 2, 3}, {0, 0, 0, 1, 1, 2, 2, 3}},
      {4, 0, {4, 3, 2, 1}, {4, 3, 2, 2, 1, 1, 1, 0}},
      {0, 8, {0, 2, 4, 6}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {8, 0, {8, 6, 4, 2}, {8, 7, 6, 5, 4, 3, 2, 1}},
      {0, 60, {0, 15, 30, 45}, {0, 7, 14, 22, 29, 37, 44, 52}},
      {60, 0, {60, 45, 30, 15}, {60, 52, 44, 37, 29, 22, 15, 7}},
      {10, 13, {10, 10, 10, 11}, {10, 10, 10, 10, 11, 11, 11, 12}},
      {13, 10, {13, 12, 11, 11}, {13, 12, 11, 11, 11, 11, 10, 10}},
  };
  for (const Case& c : cases) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(InterpolateSample(c.a, c.b, 2, j), c.four[j]) << c.a << ">" << c.b;
    for (int j = 0; j < 8; ++j) EXPECT_EQ(InterpolateSample(c.a, c.b, 3, j), c.eight[j]) << c.a << ">" << c.b;
  }
}

TEST(InterpolationRule, MatchesTheCarryAccumulator) {
  // The form the rule comes from: the 32-bit difference rotated right by the
  // shift, added with the carry of the previous addition, low 8 bits stored.
  for (int shift = 2; shift <= 3; ++shift) {
    // 1,020 is 4 * 255, the largest sample a grid byte can give.
    for (int a = 0; a <= 1020; a += 7) {
      for (int b = 0; b <= 1020; b += 5) {
        const uint32_t d = static_cast<uint32_t>(b - a);
        // The rotation puts whole steps in the low bits and the fraction in the top ones. For a =
        // 0, b = 4 and shift 3 the step is 0x80000000: sample 2 overflows to 0 with a carry, which
        // is added only at sample 3, giving 1. This delay is why the ramp begins 0, 0, 0, 1
        // instead of reaching 1 at sample 2.
        const uint32_t step = d >> shift | d << (32 - shift);
        uint32_t acc = static_cast<uint32_t>(a);
        uint32_t carry = 0;
        for (int j = 0; j < (1 << shift); ++j) {
          if (j > 0) {
            const uint64_t sum = static_cast<uint64_t>(acc) + step + carry;
            carry = static_cast<uint32_t>(sum >> 32);
            acc = static_cast<uint32_t>(sum);
          }
          ASSERT_EQ(acc & 255, static_cast<uint32_t>(InterpolateSample(a, b, shift, j) & 255))
              << a << " " << b << " " << j;
        }
      }
    }
  }
}

TEST(UpscaleGrid, ConstantGridsGiveConstantPlanes) {
  for (int v : {0, 1, 15, 33, 63}) {
    std::vector<uint8_t> plane(64000);
    const std::vector<uint8_t> grid80(4000, static_cast<uint8_t>(v)), grid40(1000, static_cast<uint8_t>(v));
    UpscaleGrid80(grid80.data(), plane.data());
    for (uint8_t b : plane) ASSERT_EQ(b, 4 * v);
    UpscaleGrid40(grid40.data(), plane.data());
    for (uint8_t b : plane) ASSERT_EQ(b, 4 * v);
  }
}

TEST(UpscaleGrid, Grid80CornerExample) {
  std::vector<uint8_t> grid(4000, 0), plane(64000);
  grid[0] = 15;
  UpscaleGrid80(grid.data(), plane.data());
  const int ramp[] = {60, 45, 30, 15};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(plane[i], ramp[i]);
    EXPECT_EQ(plane[i * kW], ramp[i]);
  }
  for (int i = 4; i < kW; ++i) ASSERT_EQ(plane[i], 0) << i;
  // Column 1 starts at 45 in row 0 and falls towards 0 at row 4: 45 - 11.25 * y, rounded down,
  // gives 33, 22 and 11.
  const int column1[] = {45, 33, 22, 11};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(plane[y * kW + 1], column1[y]) << y;
}

TEST(UpscaleGrid, LastColumnAndRowAreRepeated) {
  const auto grid80 = RandomBytes(4000, 1, 64), grid40 = RandomBytes(1000, 2, 64);
  std::vector<uint8_t> plane(64000);
  struct Pass {
    void (*upscale)(const uint8_t*, uint8_t*);
    const std::vector<uint8_t>* grid;
    int n;
  };
  // The last member is the cell size in pixels, 320 / 80 or 320 / 40. The last cell has no
  // neighbour to ramp towards, so its columns or rows repeat.
  for (const Pass& pass : {Pass{UpscaleGrid80, &grid80, 4}, Pass{UpscaleGrid40, &grid40, 8}}) {
    pass.upscale(pass.grid->data(), plane.data());
    for (int y = 0; y < 200; ++y) {
      for (int x = kW - pass.n; x < kW; ++x) ASSERT_EQ(plane[y * kW + x], plane[y * kW + kW - 1]);
    }
    for (int y = 200 - pass.n; y < 200; ++y) {
      for (int x = 0; x < kW; ++x) ASSERT_EQ(plane[y * kW + x], plane[199 * kW + x]);
    }
  }
}

TEST(UpscaleGrid, Value64WrapsDifferentlyInTheTwoUpscalers) {
  std::vector<uint8_t> plane(64000);
  // Grid80: 64 is 0 before the difference is taken, so a row 64, 0 is flat 0.
  std::vector<uint8_t> grid80(4000, 0);
  grid80[0] = 64;
  UpscaleGrid80(grid80.data(), plane.data());
  for (int x = 0; x < 8; ++x) EXPECT_EQ(plane[x], 0) << x;
  // Grid40: the ramp from 256 down to 0, stored modulo 256.
  std::vector<uint8_t> grid40(1000, 0);
  grid40[0] = 64;
  UpscaleGrid40(grid40.data(), plane.data());
  // These are 256 - 32 * x, with 256 itself stored as 0.
  const int row0[] = {0, 224, 192, 160, 128, 96, 64, 32, 0};
  for (int x = 0; x < 9; ++x) EXPECT_EQ(plane[x], row0[x]) << x;
}

TEST(UpscaleHalfPlane, WidenExamples) {
  std::vector<uint8_t> picture(16000, 0), scratch(64000, 0xEE), plane(128000, 0xEE);
  picture[0] = 10;
  picture[1] = 20;
  picture[2] = 5;
  picture[158] = 0;
  picture[159] = 7;
  picture[160] = 40;  // row 1: two values of 40 wrap their sum
  picture[161] = 40;
  UpscaleHalfPlane(picture.data(), scratch.data(), plane.data());
  // Even columns are 4 * the pixel; odd ones are half the byte sum of their neighbours, (40 + 80)
  // / 2 = 60. In row 1 the sum 160 + 160 wraps to 64, so column 1 holds 32, not 160.
  const int start[] = {40, 60, 80, 50, 20};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(scratch[x], start[x]) << x;
  // The last pixel, 7, has none to its right, so 28 fills the last two columns.
  const int end[] = {0, 14, 28, 28};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(scratch[316 + x], end[x]) << x;
  EXPECT_EQ(scratch[kW], 160);
  EXPECT_EQ(scratch[kW + 1], 32);
  EXPECT_EQ(scratch[kW + 2], 160);
  EXPECT_EQ(scratch[100 * kW], 0xEE) << "wrote past 320 x 100";
  // Spread: row 0 as widened, row 1 the wrapped average of rows 0 and 1 of the
  // widened picture, rows 198 and 199 both widened row 99.
  EXPECT_EQ(plane[0], 40);
  EXPECT_EQ(plane[kW], (40 + 160) / 2);
  EXPECT_EQ(plane[kW + 2], static_cast<uint8_t>(80 + 160) / 2);
  EXPECT_EQ(plane[64000], 0xEE) << "wrote past the Plane";
}

TEST(UpscaleHalfPlane, LastRowsRepeat) {
  const auto picture = RandomBytes(16000, 3, 32);
  std::vector<uint8_t> scratch(64000), plane(64000);
  UpscaleHalfPlane(picture.data(), scratch.data(), plane.data());
  for (int x = 0; x < kW; ++x) {
    ASSERT_EQ(plane[198 * kW + x], scratch[99 * kW + x]);
    ASSERT_EQ(plane[199 * kW + x], scratch[99 * kW + x]);
  }
}

TEST(Upscalers, FastFormsMatchPlainFormsOnRandomInput) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    // The offsets of 100 and 200 give the three inputs seeds of their own, and the full byte range
    // brings in values that wrap.
    const auto grid80 = RandomBytes(4000, seed), grid40 = RandomBytes(1000, seed + 100);
    const auto picture = RandomBytes(16000, seed + 200);
    std::vector<uint8_t> fast(64000), plain(64000), scratch_fast(64000), scratch_plain(64000);
    UpscaleGrid80(grid80.data(), fast.data());
    UpscaleGrid80Plain(grid80.data(), plain.data());
    ASSERT_EQ(fast, plain) << "Grid80, seed " << seed;
    UpscaleGrid40(grid40.data(), fast.data());
    UpscaleGrid40Plain(grid40.data(), plain.data());
    ASSERT_EQ(fast, plain) << "Grid40, seed " << seed;
    UpscaleHalfPlane(picture.data(), scratch_fast.data(), fast.data());
    UpscaleHalfPlanePlain(picture.data(), scratch_plain.data(), plain.data());
    ASSERT_EQ(fast, plain) << "half plane, seed " << seed;
    ASSERT_EQ(scratch_fast, scratch_plain) << "half plane scratch, seed " << seed;
  }
}

}  // namespace
}  // namespace swirl
