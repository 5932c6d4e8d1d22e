#pragma once
// The mixer's inner loop: one voice over a stretch of frames where its
// position moves through plain memory, at constant gains.
//
// Number formats: a side gain (volume gain x pan gain) has 14 fraction bits,
// so it spans 0 to just under 2 in an int16. A voice's share of a frame is
// value x side gain with 8 fraction bits left, rounded to nearest; the sums of
// all voices keep those 8 bits and are rounded once to whole 16-bit units.
#include <cstdint>

namespace swirl::synth {

inline constexpr int kSideGainBits = 14;
inline constexpr int kSumBits = 8;

struct SideGains {
  int32_t left;
  int32_t right;
};

// One voice's share of a frame, at 8 fraction bits.
inline int32_t Share(int32_t value, int32_t gain) {
  constexpr int kShift = kSideGainBits - kSumBits;
  return (value * gain + (1 << (kShift - 1))) >> kShift;
}

// A frame's sum of shares, rounded to the nearest whole 16-bit unit.
inline int32_t RoundSum(int32_t sum) { return (sum + (1 << (kSumBits - 1))) >> kSumBits; }

// Adds `frames` frames of a voice to the interleaved sums. `position` counts
// from the first value of `data` (8-bit or 16-bit values); every position
// visited must have its successor right after it in `data`. `gains` holds one
// entry per frame when `varying`, else one for all.
void MixLinear8(const uint8_t* data, int64_t position, int64_t step, int frames, const SideGains* gains,
                bool varying, int32_t* sums);
void MixLinear16(const uint8_t* data, int64_t position, int64_t step, int frames, const SideGains* gains,
                 bool varying, int32_t* sums);

// The heard gains of a voice gliding toward its card gains `card`: frame k
// (from 0) is heard at card + (offset + (k + 1) x step) / 2^16, rounded down
// and kept to 0..32767 on each side, for `frames` frames.
void GlideGainsAhead(SideGains card, SideGains offset, SideGains step, int frames, SideGains* out);

// The output stage: `count` sums handed out as 16-bit values, each rounded to
// whole units, shifted right by `output_shift` and saturated; each sum is
// cleared as it goes.
void HandOutSums(int32_t* sums, int16_t* out, int count, int output_shift);

}  // namespace swirl::synth
