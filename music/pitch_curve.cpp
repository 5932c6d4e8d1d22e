/*
 * Evaluates an exponential curve with integers only: the 16-bit argument is cut into four hex
 * digits, each digit picks an entry from its own table, and the entries are multiplied together.
 */
#include "music/pitch_curve.h"

namespace swirl {

// Every entry is the nearest integer to its formula.
const uint32_t kPitchT3[16] = {11131415, 4417505, 1753088, 695713, 276094, 109568,
                               43482,    17256,   6848,    2718,   1078,   428,
                               170,      67,      27,      11};
const uint32_t kPitchT2[16] = {32768, 30929, 29193, 27554, 26008, 24548,
                               23170, 21870, 20643, 19484, 18390, 17358,
                               16384, 15464, 14596, 13777};
const uint32_t kPitchT1[16] = {32768, 32650, 32532, 32415, 32298, 32182,
                               32066, 31950, 31835, 31720, 31606, 31492,
                               31379, 31266, 31153, 31041};
const uint32_t kPitchT0[16] = {32768, 32761, 32753, 32746, 32738, 32731,
                               32724, 32716, 32709, 32702, 32694, 32687,
                               32679, 32672, 32665, 32657};

uint32_t PitchCurve(int32_t v) {
  // The bias puts v = 0 at x = 0x8000, so a = 8 picks 6848 and the other digits pick 32768, giving
  // 6848. A v outside -32768..32767 wraps.
  const uint32_t x = (static_cast<uint32_t>(v) + 0x8000u) & 0xFFFFu;
  const uint32_t a = (x >> 12) & 15;
  const uint32_t b = (x >> 8) & 15;
  const uint32_t c = (x >> 4) & 15;
  const uint32_t d = x & 15;
  // Each product at full width, each result kept as 32 bits.
  uint32_t r = kPitchT3[a];
  // 32768 stands for 1.0 and the shift removes that scale: v = 256 gives b = 1 and 6848 * 30929 >>
  // 15 = 6463.
  r = static_cast<uint32_t>((static_cast<uint64_t>(r) * kPitchT2[b]) >> 15);
  r = static_cast<uint32_t>((static_cast<uint64_t>(r) * kPitchT1[c]) >> 15);
  r = static_cast<uint32_t>((static_cast<uint64_t>(r) * kPitchT0[d]) >> 15);
  return r;
}

}  // namespace swirl
