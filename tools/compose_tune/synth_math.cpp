/*
 * Sine and Pow2 shrink their argument to a small range and sum a fixed number of Taylor terms;
 * Cosine and Exp only rescale theirs and call them. Noise advances its own state on each call, so
 * call order shapes the result. Quantise needs the whole wave, since one peak sets the scale.
 */
#include "tools/compose_tune/synth_math.h"

#include <cmath>

namespace swirl::compose {

double Sine(double cycles) {
  // Reduce to a quarter turn around 0, where the series converges fast.
  double x = cycles - std::floor(cycles + 0.5);  // [-0.5, 0.5)
  // Mirroring about the quarter turn keeps the sine: 0.4 cycles becomes 0.1.
  if (x > 0.25) x = 0.5 - x;
  if (x < -0.25) x = -0.5 - x;
  const double t = 2.0 * kPi * x;
  const double t2 = t * t;
  double term = t;
  double sum = t;
  for (int n = 1; n <= 9; ++n) {
    term = -term * t2 / ((2.0 * n) * (2.0 * n + 1.0));
    sum += term;
  }
  return sum;
}

double Cosine(double cycles) { return Sine(cycles + 0.25); }

double Pow2(double x) {
  const double k = std::floor(x);
  const double f = (x - k) * 0.69314718055994530942;  // in [0, ln 2)
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n <= 16; ++n) {
    term = term * f / n;
    sum += term;
  }
  // For x = 2.5, the series gives 2^0.5 and ldexp multiplies by 2^2.
  return std::ldexp(sum, static_cast<int>(k));
}

double Exp(double x) { return Pow2(x * 1.44269504088896340736); }

double SoftClip(double x) {
  // x / (1 + |x|^2)^(1/2) would need a root; this rational curve has the
  // same shape: slope 1 at 0 and limits of +-1.
  const double a = x < 0 ? -x : x;
  const double y = a * (27.0 + a * a) / (27.0 + 9.0 * a * a);
  // The curve reaches exactly 1 at a = 3 (3 * 36 / 108) and would grow beyond it.
  const double clipped = a >= 3.0 ? 1.0 : y;
  return x < 0 ? -clipped : clipped;
}

double Noise::Next() {
  // A zero state would stay zero, hence the constructor's replacement seed.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

std::vector<int16_t> Quantise(const std::vector<double>& wave, double peak) {
  double largest = 0;
  for (double v : wave) largest = std::fmax(largest, std::fabs(v));
  // An all-zero wave stays silent instead of dividing by zero; peak must not exceed 32767.
  const double scale = largest > 0 ? peak / largest : 0;
  std::vector<int16_t> out(wave.size());
  for (size_t i = 0; i < wave.size(); ++i) {
    out[i] = static_cast<int16_t>(std::lround(wave[i] * scale));
  }
  return out;
}

}  // namespace swirl::compose
