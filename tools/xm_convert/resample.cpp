#include "tools/xm_convert/resample.h"

namespace swirl::xm {
namespace {

// The value played at index i, following the loop past its end.
int32_t ValueAt(const mxm::Sample& s, int64_t i) {
  const int64_t size = static_cast<int64_t>(s.Data.size());
  const int64_t start = s.LoopStart, end = s.LoopEnd;
  const bool looped = s.Loop != mxm::LoopMode::kNone && end <= size;
  if (i < 0) return 0;
  if (i < (looped ? end : size)) return s.Data[static_cast<size_t>(i)];
  if (!looped) return 0;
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

void ResampleUp(mxm::Sample& sample, uint32_t factor, bool widen) {
  if (factor <= 1 || sample.Data.empty()) return;
  if (widen && !sample.SixteenBit) {
    // The card interpolates 8-bit values at 16-bit precision; values on
    // the lines between them rounded to 8-bit steps add the noise of that
    // rounding, heard as a brighter, hissier sound on a quiet pad.
    for (int16_t& v : sample.Data) v = static_cast<int16_t>(v * 256);
    sample.SixteenBit = true;
  }
  const int64_t size = static_cast<int64_t>(sample.Data.size());
  const int64_t f = factor;
  std::vector<int16_t> out(static_cast<size_t>(size * f));
  for (int64_t i = 0; i < size; ++i) {
    const int64_t a = sample.Data[static_cast<size_t>(i)];
    const int64_t step = ValueAt(sample, i + 1) - a;
    for (int64_t m = 0; m < f; ++m) {
      // a + step * m / f, rounded half away from 0 in whole numbers; the
      // result lies between two values of the sample's range.
      const int64_t scaled = step * m;
      const int64_t q = (2 * scaled + (scaled >= 0 ? f : -f)) / (2 * f);
      out[static_cast<size_t>(i * f + m)] = static_cast<int16_t>(a + q);
    }
  }
  sample.Data = std::move(out);
  sample.LoopStart *= factor;
  sample.LoopEnd *= factor;
}

}  // namespace swirl::xm
