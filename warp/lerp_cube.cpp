#include "warp/lerp_cube.h"

namespace swirl {

void BuildLerpCube(uint8_t* cube) {
  uint8_t* out = cube;
  for (int a = 0; a < kLerpLevels; ++a) {
    for (int b = 0; b < kLerpLevels; ++b) {
      // The step (b - a) / 64 is exact in 8.8 fixed point: 4 * (b - a) in
      // 256ths. The level and its fraction live in one accumulator, so the
      // carry out of the fraction moves the level; no error builds up over
      // the 64 additions, and the arithmetic shift rounds toward minus
      // infinity. The accumulator never goes below zero (every value lies
      // between a and b).
      const int32_t step = 4 * (b - a);
      int32_t level = a * 256;
      for (int k = 0; k < kLerpLevels; ++k) {
        level += step;
        *out++ = static_cast<uint8_t>(level >> 8);
      }
    }
  }
}

}  // namespace swirl
