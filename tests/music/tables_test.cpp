// The constant tables and the pitch curve.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "music/log_volume_table.h"
#include "music/pitch_curve.h"
#include "music/wave_tables.h"

namespace swirl {
namespace {

// Sixteen steps of one table span one step of the next: 16/3072 of an octave is 1/192, 16/192 is
// 1/12, and 16/12 is 4/3. Entry 8 of kPitchT3 is 6848 itself.
TEST(PitchTables, EveryEntryIsTheNearestIntegerToItsFormula) {
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(kPitchT3[i], std::llround(6848.0 * std::pow(2.0, (8 - i) * 4 / 3.0))) << i;
    EXPECT_EQ(kPitchT2[i], std::llround(32768.0 * std::pow(2.0, -i / 12.0))) << i;
    EXPECT_EQ(kPitchT1[i], std::llround(32768.0 * std::pow(2.0, -i / 192.0))) << i;
    EXPECT_EQ(kPitchT0[i], std::llround(32768.0 * std::pow(2.0, -i / 3072.0))) << i;
  }
}

TEST(PitchCurve, OctavesAroundNote49) {
  struct Case {
    int32_t v;
    uint32_t expected;
  };
  // An octave is 3072 units and a larger value is a lower pitch. 256 units are a semitone: the
  // exact result is about 6463.65, so 6463 pins rounding down.
  const Case cases[] = {
      {0, 6848}, {3072, 3424}, {-3072, 13696}, {-12288, 109568}, {256, 6463},
  };
  for (const Case& c : cases) EXPECT_EQ(PitchCurve(c.v), c.expected) << c.v;
}

TEST(PitchCurve, StaysCloseToTheExponential) {
  // The odd step of 37 varies the lowest four bits too. The fixed allowance of 2 matters at the
  // low end, where the curve is only about 428.
  for (int32_t v = -12288; v <= 12288; v += 37) {
    const double exact = 6848.0 * std::pow(2.0, -v / 3072.0);
    EXPECT_NEAR(PitchCurve(v), exact, exact * 0.003 + 2) << v;
  }
}

TEST(WaveTables, ShapesAndLandmarks) {
  auto state = std::make_unique<PlayerState>();
  BuildWaveTables(*state);
  const int8_t* w = state->WaveTable;
  for (int k = 0; k < 256; ++k) {
    EXPECT_EQ(w[k], std::lround(64.0 * std::sin(2.0 * M_PI * k / 256.0))) << k;
  }
  // Pairs of index and value: the ramp climbs to 64, drops to -63 after index 128 and climbs back
  // to 0. The wave at 768 is its negative.
  const int ramp_checks[][2] = {{0, 0}, {1, 1}, {2, 1}, {127, 64}, {128, 64},
                                {129, -63}, {130, -63}, {254, -1}, {255, 0}};
  for (const auto& rc : ramp_checks) {
    EXPECT_EQ(w[256 + rc[0]], rc[1]) << rc[0];
    EXPECT_EQ(w[768 + rc[0]], -rc[1]) << rc[0];
  }
  EXPECT_EQ(w[512 + 0], -64);
  EXPECT_EQ(w[512 + 1], 64);
  EXPECT_EQ(w[512 + 128], 64);
  EXPECT_EQ(w[512 + 129], -64);
  EXPECT_EQ(w[512 + 255], -64);
}

TEST(LogVolumeTable, EntriesAndLinearGain) {
  auto state = std::make_unique<PlayerState>();
  BuildLogVolumeTable(*state);
  const uint16_t* t = state->LogVolumeTable;
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[1], 0x7000);
  EXPECT_EQ(t[2], 0x8000);
  EXPECT_EQ(t[3], 0x8800);
  EXPECT_EQ(t[128], 0xE000);
  EXPECT_EQ(t[255], 0xEFE0);
  EXPECT_EQ(t[256], 0xEFFF);
  // Exponent above a 12-bit mantissa: the gain 2^(e-15) x (1 + m/4096) is
  // i / 256 of full scale.
  for (int i = 1; i < 256; ++i) {
    const int e = t[i] >> 12;
    const int m = t[i] & 0xFFF;
    const double gain = std::ldexp(1.0 + m / 4096.0, e - 15);
    EXPECT_DOUBLE_EQ(gain, i / 256.0) << i;
  }
}

}  // namespace
}  // namespace swirl
