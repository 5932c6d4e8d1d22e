#pragma once
// The exponential pitch curve: four 16-entry tables and three
// multiply-and-shift steps, all integer.
#include <cstdint>

namespace swirl {

// T3[a] = 6848 x 2^((8 - a) x 4 / 3), a whole octave-and-a-third per step.
extern const uint32_t kPitchT3[16];
// T2[b] = 32768 x 2^(-b / 12): semitones.
extern const uint32_t kPitchT2[16];
// T1[c] = 32768 x 2^(-c / 192): sixteenths of a semitone.
extern const uint32_t kPitchT1[16];
// T0[d] = 32768 x 2^(-d / 3072): 1/256 semitones.
extern const uint32_t kPitchT0[16];

// About 6848 x 2^(-v / 3072): the Amiga-style period of a pitch v in 1/256
// semitone below note 49, and the playback-rate factor of a linear period.
uint32_t PitchCurve(int32_t v);

}  // namespace swirl
