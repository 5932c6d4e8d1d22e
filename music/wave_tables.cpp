/*
 * Computes one period of each waveform at a peak of 64, deriving the later parts from entries
 * already filled, so the order of the loops matters.
 */
#include "music/wave_tables.h"

namespace swirl {
namespace {

// Nearest integers to 64 x sin(pi x i / 128), i = 0..63.
constexpr int8_t kQuarterSine[64] = {
    0,  2,  3,  5,  6,  8,  9,  11, 12, 14, 16, 17, 19, 20, 22, 23,
    24, 26, 27, 29, 30, 32, 33, 34, 36, 37, 38, 39, 41, 42, 43, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 56, 57, 58, 59,
    59, 60, 60, 61, 61, 62, 62, 62, 63, 63, 63, 64, 64, 64, 64, 64};

}  // namespace

void BuildWaveTables(PlayerState& state) {
  int8_t* sine = state.WaveTable;
  int8_t* ramp_up = state.WaveTable + 256;
  int8_t* square = state.WaveTable + 512;
  int8_t* ramp_down = state.WaveTable + 768;
  for (int k = 0; k < 64; ++k) sine[k] = kQuarterSine[k];
  sine[64] = 64;
  // Mirrors the first quarter: entry 65 takes value 63 and entry 127 takes value 1.
  for (int k = 65; k < 128; ++k) sine[k] = kQuarterSine[128 - k];
  for (int k = 128; k < 256; ++k) sine[k] = static_cast<int8_t>(-sine[k - 128]);

  for (int k = 0; k <= 128; ++k) ramp_up[k] = static_cast<int8_t>((k + 1) / 2);
  // Rises from -63 at entry 129 to 0 at entry 255, after the peak of 64 at entry 128.
  for (int k = 129; k < 256; ++k) ramp_up[k] = static_cast<int8_t>(-((256 - k) / 2));

  square[0] = -64;
  for (int k = 1; k <= 128; ++k) square[k] = 64;
  for (int k = 129; k < 256; ++k) square[k] = -64;

  for (int k = 0; k < 256; ++k) ramp_down[k] = static_cast<int8_t>(-ramp_up[k]);
}

}  // namespace swirl
