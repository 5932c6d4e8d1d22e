#pragma once
// The interpolation rule of the grid upscalers: the n samples that lead from a
// sample a towards its neighbour b. It is linear interpolation whose fraction
// reaches the output one sample late, exactly what a fixed-point accumulator
// gives when the carry of each addition is added with the next one:
//
//   sample 0 = a
//   sample j = a + floor(d / n) + floor((j - 1) * e / n),   j = 1 .. n - 1
//
// with d = b - a, and e = d for d >= 0, e = d + 1 for d < 0.
namespace swirl {

// floor(value / 2^shift): right shifts of negative values round down in C++20.
constexpr int FloorShift(int value, int shift) { return value >> shift; }

// Sample j (0 .. n-1) of the rule, n = 1 << shift; not reduced to 8 bits.
constexpr int InterpolateSample(int a, int b, int shift, int j) {
  if (j == 0) return a;
  const int d = b - a;
  const int e = d >= 0 ? d : d + 1;
  return a + FloorShift(d, shift) + FloorShift((j - 1) * e, shift);
}

}  // namespace swirl
