#pragma once
// Deterministic arithmetic for sample synthesis: sine and exponential made
// from IEEE additions, multiplications and divisions only (no library
// transcendental functions, whose last bits differ between libraries), and a
// small integer noise source. With floating-point contraction off, every
// machine makes the same samples.
#include <cstdint>
#include <vector>

namespace swirl::compose {

inline constexpr double kPi = 3.14159265358979323846;

// sin(2 pi x) for any x.
double Sine(double cycles);
// cos(2 pi x).
double Cosine(double cycles);
// e^x for |x| < 700.
double Exp(double x);
// 2^x.
double Pow2(double x);
// A soft limiter: x for small x, approaching +-1.
double SoftClip(double x);

// Uniform noise in [-1, 1) from a 32-bit xorshift state.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  double Next();

 private:
  uint32_t state_;
};

// A one-pole low-pass filter; `coefficient` 0..1 (1 passes everything).
class OnePole {
 public:
  explicit OnePole(double coefficient) : a_(coefficient) {}
  double Run(double x) {
    y_ += a_ * (x - y_);
    return y_;
  }
  void SetCoefficient(double a) { a_ = a; }

 private:
  double a_;
  double y_ = 0;
};

// Scales `wave` so that its largest magnitude is `peak` and rounds to whole
// sample values.
std::vector<int16_t> Quantise(const std::vector<double>& wave, double peak);

}  // namespace swirl::compose
