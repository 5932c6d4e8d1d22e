#include "tools/xm_convert/resample.h"

#include <algorithm>
#include <cmath>

namespace swirl::xm {
namespace {

constexpr int kHalfTaps = 16;
constexpr double kKaiserBeta = 8.0;
constexpr double kPi = 3.14159265358979323846;

// Modified Bessel function of the first kind, order 0.
double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
    if (term < 1e-12 * sum) break;
  }
  return sum;
}

double Kernel(double t) {
  if (t == 0) return 1;
  const double r = t / kHalfTaps;
  if (r <= -1 || r >= 1) return 0;
  const double window = BesselI0(kKaiserBeta * std::sqrt(1 - r * r)) / BesselI0(kKaiserBeta);
  return std::sin(kPi * t) / (kPi * t) * window;
}

// The value at index i, following the loop past the sample's end.
int32_t ValueAt(const mxm::Sample& s, int64_t i) {
  const int64_t size = static_cast<int64_t>(s.Data.size());
  if (i < 0) return 0;
  if (i < size) return s.Data[static_cast<size_t>(i)];
  if (s.Loop == mxm::LoopMode::kNone) return 0;
  const int64_t start = s.LoopStart, end = s.LoopEnd;
  const int64_t length = end - start;
  if (length <= 0) return 0;
  if (s.Loop == mxm::LoopMode::kForward) return s.Data[static_cast<size_t>(start + (i - end) % length)];
  // Bidirectional: ..., end - 1, end - 2, ..., start, start + 1, ...
  if (length == 1) return s.Data[static_cast<size_t>(start)];
  const int64_t cycle = 2 * (length - 1);
  const int64_t d = (i - (end - 1)) % cycle;  // steps past the last value
  const int64_t at = d <= length - 1 ? end - 1 - d : start + (d - (length - 1));
  return s.Data[static_cast<size_t>(at)];
}

}  // namespace

void ResampleUp(mxm::Sample& sample, uint32_t factor) {
  if (factor <= 1 || sample.Data.empty()) return;
  // One set of filter weights per phase between two original values.
  std::vector<double> weights(static_cast<size_t>(factor) * 2 * kHalfTaps);
  for (uint32_t m = 0; m < factor; ++m) {
    const double phase = static_cast<double>(m) / factor;
    for (int j = 0; j < 2 * kHalfTaps; ++j) {
      const int offset = j - kHalfTaps + 1;  // original value index relative to floor(t)
      weights[m * 2 * kHalfTaps + j] = Kernel(phase - offset);
    }
  }
  const int32_t low = sample.SixteenBit ? -32768 : -128;
  const int32_t high = sample.SixteenBit ? 32767 : 127;
  const int64_t size = static_cast<int64_t>(sample.Data.size());
  std::vector<int16_t> out(static_cast<size_t>(size) * factor);
  for (int64_t i = 0; i < size; ++i) {
    out[static_cast<size_t>(i * factor)] = sample.Data[static_cast<size_t>(i)];
    for (uint32_t m = 1; m < factor; ++m) {
      double sum = 0;
      const double* w = &weights[m * 2 * kHalfTaps];
      for (int j = 0; j < 2 * kHalfTaps; ++j) sum += w[j] * ValueAt(sample, i + j - kHalfTaps + 1);
      const int32_t v = static_cast<int32_t>(std::lround(sum));
      out[static_cast<size_t>(i * factor + m)] = static_cast<int16_t>(std::clamp(v, low, high));
    }
  }
  sample.Data = std::move(out);
  sample.LoopStart *= factor;
  sample.LoopEnd *= factor;
}

}  // namespace swirl::xm
