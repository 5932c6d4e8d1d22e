#pragma once
// Deterministic sample synthesis for the demo tune: only IEEE arithmetic
// (no library transcendental functions), so every machine makes the same
// bytes.
#include <cstdint>
#include <vector>

namespace swirl::demo_tune {

// Sample values are made at this rate; a pitch offset of one octave up
// (plus a few 1/256 semitones) makes note 49 play them at their own rate
// with a 64-value cycle sounding as that note.
inline constexpr double kRate = 16726.0;
inline constexpr int16_t kNativePitchOffset = 3072 + 5;
inline constexpr double kPi = 3.14159265358979323846;

// sin(2 pi x) for any x.
double Sine(double cycles);
// cos(2 pi x).
double Cosine(double cycles);

// A small integer noise source.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  // Uniform in [-1, 1).
  double Next();

 private:
  uint32_t state_;
};

// Scales to a peak of `peak` and rounds to integers.
std::vector<int16_t> Quantise(const std::vector<double>& wave, double peak);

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
