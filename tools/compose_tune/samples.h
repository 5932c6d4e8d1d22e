#pragma once
// The tune's sample sounds, synthesised from fixed recipes. Each returns the
// waveform at its own rate, unscaled; the instruments scale and quantise it.
#include <vector>

namespace swirl::compose {

// Drum sounds at kDrumRate sample values per second, which note 49 plays
// back at their own pitch.
inline constexpr double kDrumRate = 22324.9;  // 8363 x 2^(17/12)
inline constexpr int kDrumRelativeNote = 17;

std::vector<double> KickDrum();
std::vector<double> SnareDrum();
std::vector<double> HandClap();
std::vector<double> HiHat(double decay_seconds, double length_seconds);
std::vector<double> Crash();
std::vector<double> Tom();
// Noise for risers and sweeps, meant to loop end to start.
std::vector<double> NoiseLoop();

// Tonal sounds are built on a cycle of a whole number of sample values; the
// instrument sets the sample's pitch so that each note sounds at its pitch.
inline constexpr int kBassCycle = 128;
inline constexpr int kBassCycles = 48;     // the last two are the loop
std::vector<double> SawBass();
std::vector<double> SubBass();             // one cycle of kBassCycle values
inline constexpr int kPadCycle = 64;
std::vector<double> WarmPad();             // loops back and forth after its start
std::vector<double> GlassPad();
inline constexpr int kLeadCycle = 64;
inline constexpr int kLeadCycles = 32;     // one turn of its pulse-width sweep
std::vector<double> PulseLead();
inline constexpr int kPluckCycle = 64;
std::vector<double> Pluck();
inline constexpr int kBellCycle = 32;
std::vector<double> Bell();

}  // namespace swirl::compose
