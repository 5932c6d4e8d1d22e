#pragma once
// The one rounding step of the mesh generators.
#include <cmath>
#include <cstdint>

namespace swirl {

// round(x) to the nearest integer, ties to even (the floating-point unit's
// default mode), as a 32-bit integer. A result that does not fit (or NaN)
// gives INT32_MIN, the value the processor's own conversion yields, rather
// than undefined behaviour; the scenes' parameters never get there.
inline int32_t RoundToInt32(double x) {
  const double r = std::nearbyint(x);
  if (!(r >= -2147483648.0 && r < 2147483648.0)) {
    return INT32_MIN;
  }
  return static_cast<int32_t>(r);
}

// centre + round(offset), the integer addition wrapping at 32 bits as the
// register addition it stands for does.
inline int32_t MeshValue(int32_t centre, double offset) {
  return static_cast<int32_t>(static_cast<uint32_t>(centre) +
                              static_cast<uint32_t>(RoundToInt32(offset)));
}

// The full-precision constant pi.
inline constexpr double kPi = 3.14159265358979323846;

}  // namespace swirl
