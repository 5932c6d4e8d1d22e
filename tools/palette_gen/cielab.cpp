#include "tools/palette_gen/cielab.h"

#include <cmath>

namespace swirl {
namespace {

// sRGB primaries to CIE XYZ, and back.
constexpr double kToXyz[3][3] = {{0.4124564, 0.3575761, 0.1804375},
                                 {0.2126729, 0.7151522, 0.0721750},
                                 {0.0193339, 0.1191920, 0.9503041}};
constexpr double kFromXyz[3][3] = {{3.2404542, -1.5371385, -0.4985314},
                                   {-0.9692660, 1.8760108, 0.0415560},
                                   {0.0556434, -0.2040259, 1.0572252}};

// The white point is the image of (1, 1, 1), summed in the same order as
// every other colour, so that white has a = b = 0 exactly.
constexpr double kWhite[3] = {kToXyz[0][0] + kToXyz[0][1] + kToXyz[0][2], kToXyz[1][0] + kToXyz[1][1] + kToXyz[1][2],
                              kToXyz[2][0] + kToXyz[2][1] + kToXyz[2][2]};

constexpr double kDelta = 6.0 / 29.0;

// CIELAB's compression: a cube root, with a straight toe near black.
double Compress(double t) {
  if (t > kDelta * kDelta * kDelta) return NthRoot(t, 3);
  return t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}

double Expand(double u) {
  if (u > kDelta) return u * u * u;
  return 3 * kDelta * kDelta * (u - 4.0 / 29.0);
}

}  // namespace

double NthRoot(double a, int n) {
  if (a <= 0) return 0;
  // Start above the root; from there every Newton step decreases until
  // rounding stops it, which ends the loop after a few dozen steps at most.
  double y = a > 1 ? a : 1;
  for (;;) {
    double power = 1;  // y^(n-1)
    for (int i = 1; i < n; ++i) power *= y;
    const double next = ((n - 1) * y + a / power) / n;
    if (!(next < y)) return y;
    y = next;
  }
}

double LinearFromLevel(int level) {
  const double s = level / 63.0;
  if (s <= 0.04045) return s / 12.92;
  // ((s + 0.055) / 1.055) ^ 2.4 = x^2 * (x^2)^(1/5)
  const double x = (s + 0.055) / 1.055;
  const double x2 = x * x;
  return x2 * NthRoot(x2, 5);
}

Lab LabFromLinear(const LinearRgb& c) {
  double f[3];
  for (int i = 0; i < 3; ++i) {
    const double v = kToXyz[i][0] * c.red + kToXyz[i][1] * c.green + kToXyz[i][2] * c.blue;
    f[i] = Compress(v / kWhite[i]);
  }
  return Lab{116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

LinearRgb LinearFromLab(const Lab& lab) {
  const double fy = (lab.l + 16) / 116;
  const double xyz[3] = {kWhite[0] * Expand(fy + lab.a / 500), kWhite[1] * Expand(fy),
                         kWhite[2] * Expand(fy - lab.b / 200)};
  double rgb[3];
  for (int i = 0; i < 3; ++i) rgb[i] = kFromXyz[i][0] * xyz[0] + kFromXyz[i][1] * xyz[1] + kFromXyz[i][2] * xyz[2];
  return LinearRgb{rgb[0], rgb[1], rgb[2]};
}

LabPoint MakeLabPoint(const Lab& lab) {
  LabPoint p;
  p.lab = lab;
  p.chroma = std::sqrt(lab.a * lab.a + lab.b * lab.b);
  const double sc = 1 + 0.045 * p.chroma;
  const double sh = 1 + 0.015 * p.chroma;
  p.chroma_weight = 1 / (sc * sc);
  p.hue_weight = 1 / (sh * sh);
  return p;
}

Lab LabFromLevels(int red, int green, int blue) {
  return LabFromLinear(LinearRgb{LinearFromLevel(red), LinearFromLevel(green), LinearFromLevel(blue)});
}

}  // namespace swirl
