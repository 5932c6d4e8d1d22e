#pragma once
// Small numeric helpers shared by the content generators: vectors, easing,
// deterministic noise and quantisation to a picture's value range.
//
// Everything here is plain double arithmetic with no state, so the same
// inputs give the same bytes on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace swirl::content {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTau = 2 * kPi;

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(double s, Vec3 a) { return a * s; }
inline Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Normalise(Vec3 a) {
  const double l = Length(a);
  return l > 0 ? a * (1 / l) : a;
}
inline Vec3 Reflect(Vec3 d, Vec3 n) { return d - n * (2 * Dot(d, n)); }

inline double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
inline double Mix(double a, double b, double t) { return a + (b - a) * t; }
inline Vec3 Mix(Vec3 a, Vec3 b, double t) { return a + (b - a) * t; }

inline double SmoothStep(double edge0, double edge1, double x) {
  const double t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

// A well-mixed 32-bit hash of two integers and a seed.
inline uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
  h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h = (h ^ (h >> 13)) * 0x27D4EB2Fu;
  return h ^ (h >> 16);
}

// A hash as a value 0..1.
inline double HashUnit(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFFFF) / 16777215.0; }

inline int WrapIndex(int i, int period) {
  if (period <= 0) return i;
  const int m = i % period;
  return m < 0 ? m + period : m;
}

// Smooth value noise 0..1 on a lattice of unit cells; with a period (in
// cells) above 0 it tiles in that direction, so patterns can drift by a
// whole period and return exactly to their start.
inline double ValueNoise(double x, double y, uint32_t seed, int period_x = 0, int period_y = 0) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const double tx = x - fx, ty = y - fy;
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const int x0 = WrapIndex(ix, period_x), x1 = WrapIndex(ix + 1, period_x);
  const int y0 = WrapIndex(iy, period_y), y1 = WrapIndex(iy + 1, period_y);
  const double a = HashUnit(x0, y0, seed), b = HashUnit(x1, y0, seed);
  const double c = HashUnit(x0, y1, seed), d = HashUnit(x1, y1, seed);
  return Mix(Mix(a, b, sx), Mix(c, d, sx), sy);
}

// Fractal sum of `octaves` layers of value noise, 0..1; each octave doubles
// the frequency (and the tiling periods) and halves the weight.
inline double FractalNoise(double x, double y, uint32_t seed, int octaves, int period_x = 0, int period_y = 0) {
  double sum = 0, weight = 0.5, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * ValueNoise(x, y, seed + 101u * o, period_x, period_y);
    total += weight;
    x *= 2;
    y *= 2;
    period_x *= 2;
    period_y *= 2;
    weight *= 0.5;
  }
  return sum / total;
}

// A value 0..1 to one of `levels` evenly spaced integers 0..top.
inline uint8_t QuantiseLevels(double v, int levels, int top) {
  const int level = static_cast<int>(std::lround(Clamp01(v) * (levels - 1)));
  return static_cast<uint8_t>((level * top * 2 + (levels - 1)) / (2 * (levels - 1)));
}

}  // namespace swirl::content
