#pragma once
// Colour science for the 256-colour palette: 6-bit display levels to linear
// light and to CIELAB, and the distance between colours.
//
// The DAC's 6-bit level v is taken as the sRGB signal v / 63, and CIELAB is
// taken against the sRGB white (D65). Every step uses only IEEE additions,
// multiplications, divisions and comparisons in double precision, with no
// library transcendentals: the roots are found by Newton iterations that stop
// at their fixed point, so the results are the same bits on every machine and
// every C library.
namespace swirl {

struct Lab {
  double l = 0;  // lightness, 0 (black) to 100 (white)
  double a = 0;  // green (negative) to red (positive)
  double b = 0;  // blue (negative) to yellow (positive)
};

struct LinearRgb {
  double red = 0;
  double green = 0;
  double blue = 0;
};

// The n-th root (n >= 2) of a >= 0, by Newton's method from above.
double NthRoot(double a, int n);

// Linear light of a 6-bit level 0..63 through the sRGB transfer curve.
double LinearFromLevel(int level);

Lab LabFromLinear(const LinearRgb& rgb);
LinearRgb LinearFromLab(const Lab& lab);

// CIELAB of a colour given as three 6-bit levels.
Lab LabFromLevels(int red, int green, int blue);

// The plain CIE 1976 colour difference delta E*ab, squared.
inline double SquaredDistance76(const Lab& x, const Lab& y) {
  const double dl = x.l - y.l;
  const double da = x.a - y.a;
  const double db = x.b - y.b;
  return dl * dl + da * da + db * db;
}

// A colour with what the palette's distance needs of it: its chroma and,
// as a reference colour, the weights of chroma and hue differences.
struct LabPoint {
  Lab lab;
  double chroma = 0;
  double chroma_weight = 1;  // 1 / S_C squared
  double hue_weight = 1;     // 1 / S_H squared
};

LabPoint MakeLabPoint(const Lab& lab);

// The palette's colour distance: the CIE 1994 colour difference of `sample`
// from `reference`, squared, with the graphic-arts weights (kL = 1,
// K1 = 0.045, K2 = 0.015). Lightness counts fully; differences of chroma and
// hue count less the more saturated the reference is, so a grey is held to
// its neutrality while a vivid colour may give a little saturation for the
// right lightness. The reference is the colour being matched.
inline double SquaredDistance(const LabPoint& reference, const LabPoint& sample) {
  const double dl = reference.lab.l - sample.lab.l;
  const double da = reference.lab.a - sample.lab.a;
  const double db = reference.lab.b - sample.lab.b;
  const double dc = reference.chroma - sample.chroma;
  // The hue difference squared; rounding can take it a hair below zero.
  double dh2 = da * da + db * db - dc * dc;
  if (dh2 < 0) dh2 = 0;
  return dl * dl + dc * dc * reference.chroma_weight + dh2 * reference.hue_weight;
}

inline double SquaredDistance(const Lab& reference, const Lab& sample) {
  return SquaredDistance(MakeLabPoint(reference), MakeLabPoint(sample));
}

}  // namespace swirl
