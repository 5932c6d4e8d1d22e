#pragma once
// Sample synthesis for the demo tune, on the composer's deterministic
// arithmetic (tools/compose_tune/synth_math.h), so every machine makes the
// same bytes.
#include <cstdint>
#include <vector>

#include "tools/compose_tune/synth_math.h"

namespace swirl::demo_tune {

using compose::Cosine;
using compose::Noise;
using compose::Quantise;
using compose::Sine;

// Sample values are made at this rate; a pitch offset of one octave up
// (plus a few 1/256 semitones) makes note 49 play them at their own rate
// with a 64-value cycle sounding as that note.
inline constexpr double kRate = 16726.0;
inline constexpr int16_t kNativePitchOffset = 3072 + 5;
std::vector<double> Kick();
std::vector<double> Snare();
std::vector<double> HiHat();
// One cycle is 64 values; `cycles` cycles.
std::vector<double> BassCycles(int cycles);
std::vector<double> LeadCycles(int cycles);
// An even waveform (cosines only), so that a loop may turn at cycle ends.
std::vector<double> PadCycles(int cycles);
std::vector<double> Bell();

}  // namespace swirl::demo_tune
