#pragma once
// The pan law of the 16 pan positions: constant power.
//
// Position 0 is full left, 7 the centre and 15 full right. The angle runs
// evenly from 0 to a quarter turn over each half, in 7 steps on the left side
// and 8 on the right: left gain = cos(angle), right gain = sin(angle), so
// left^2 + right^2 = 1 at every position and a centred voice is 3 dB down on
// each side. The gains are fixed point with 15 fraction bits, rounded once
// from the exact cosines and kept as constants so that every build mixes the
// same numbers.
#include <cstdint>

namespace swirl::synth {

inline constexpr int kPanBits = 15;
inline constexpr int32_t kPanOne = 1 << kPanBits;

struct PanGains {
  int32_t left;
  int32_t right;
};

inline constexpr PanGains kPanLaw[16] = {
    {32768, 0},     {32562, 3669},  {31946, 7292},  {30929, 10823},
    {29523, 14218}, {27745, 17434}, {25619, 20431}, {23170, 23170},
    {20788, 25330}, {18205, 27246}, {15447, 28899}, {12540, 30274},
    {9512, 31357},  {6393, 32138},  {3212, 32610},  {0, 32768},
};

}  // namespace swirl::synth
