#include "tools/compose_tune/samples.h"

#include <cmath>
#include <cstddef>

#include "tools/compose_tune/synth_math.h"

namespace swirl::compose {
namespace {

// Rounds down: 0.42 s at the drum rate is 9376 values.
int Count(double seconds, double rate) { return static_cast<int>(seconds * rate); }

// Ramps the last `fade` values down to zero, so that a sample without a
// loop ends in silence.
void FadeTail(std::vector<double>& wave, int fade) {
  const int n = static_cast<int>(wave.size());
  // Works backwards from the last value, which becomes exactly zero; with a fade of 4 the factors
  // in playing order are 0.75, 0.5, 0.25 and 0. A wave shorter than the fade is handled by the
  // test against n.
  for (int i = 0; i < fade && i < n; ++i) wave[n - 1 - i] *= static_cast<double>(i) / fade;
}

// A first-difference high-pass: keeps the hiss, loses the rumble.
class HighPass {
 public:
  explicit HighPass(double coefficient) : low_(coefficient) {}
  // What the low-pass lets through is taken away from the input, so the values must be passed in
  // playing order, once each.
  double Run(double x) { return x - low_.Run(x); }

 private:
  OnePole low_;
};

// Six detuned partials whose ratios make no chord: the ring of cymbals.
double Metal(double t, double scale) {
  static constexpr double kPartials[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  double sum = 0;
  for (double f : kPartials) {
    const double s = Sine(f * scale * t);
    // Mostly a square wave with some sine. Each partial stays within -1 to 1, and so does the sum
    // after the division by six.
    sum += s > 0 ? 0.6 : -0.6;
    sum += 0.4 * s;
  }
  return sum / 6.0;
}

// Rounds the loudest peaks of a sustained sound, which detuned voices
// pile up now and then: its level rises against its peak, so it fills the
// mix at the volume it is given, and it gains a little warmth. `drive` is
// the gain into the curve at the peak.
void Saturate(std::vector<double>& wave, double drive) {
  double largest = 0;
  for (double v : wave) largest = std::fmax(largest, std::fabs(v));
  if (largest <= 0) return;
  for (double& v : wave) v = SoftClip(drive * v / largest);
}


}  // namespace

std::vector<double> KickDrum() {
  const double rate = kDrumRate;
  std::vector<double> wave(Count(0.42, rate));
  Noise noise(0x1234567);
  OnePole click_filter(0.35);
  double phase = 0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = i / rate;
    // The pitch falls to 60 Hz, not lower, and the body dies away sooner:
    // small speakers give nothing below 60 Hz, and a long low tail only
    // takes the headroom the rest of the mix could use.
    const double f = 60.0 + 125.0 * Exp(-t / 0.028) + 60.0 * Exp(-t / 0.005);
    phase += f / rate;
    const double attack = t < 0.0015 ? t / 0.0015 : 1.0;
    const double body = Sine(phase) * Exp(-t / 0.17) * attack;
    const double click = click_filter.Run(noise.Next()) * Exp(-t / 0.0025) * 0.5;
    wave[i] = SoftClip(1.7 * (body + click));
  }
  FadeTail(wave, Count(0.02, rate));
  return wave;
}

std::vector<double> SnareDrum() {
  const double rate = kDrumRate;
  std::vector<double> wave(Count(0.32, rate));
  Noise noise(0x2468ace);
  HighPass high(0.2);
  OnePole low(0.65);
  double phase1 = 0, phase2 = 0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = i / rate;
    phase1 += (178.0 + 30.0 * Exp(-t / 0.01)) / rate;
    phase2 += 331.0 / rate;
    const double tone = 0.6 * Sine(phase1) * Exp(-t / 0.05) + 0.25 * Sine(phase2) * Exp(-t / 0.035);
    // The two filters leave a middle band of noise. Its level starts at 1 and soon drops to 0.35,
    // a sharp crack over a longer rattle.
    const double hiss = low.Run(high.Run(noise.Next())) * (0.35 + 0.65 * Exp(-t / 0.02)) *
                        Exp(-t / 0.1);
    wave[i] = SoftClip(1.3 * (tone + 1.1 * hiss));
  }
  FadeTail(wave, Count(0.03, rate));
  return wave;
}

std::vector<double> HandClap() {
  const double rate = kDrumRate;
  std::vector<double> wave(Count(0.3, rate));
  Noise noise(0x13579bd);
  HighPass high(0.12);
  OnePole low(0.45);
  static constexpr double kBursts[4] = {0.0, 0.010, 0.021, 0.033};
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = i / rate;
    double env = 0;
    // Three short bursts sound like several hands; each has fallen to about 6% when the next
    // begins. The fourth, added below, decays slowly and forms the tail.
    for (int b = 0; b < 3; ++b) {
      if (t >= kBursts[b]) env += Exp(-(t - kBursts[b]) / 0.0035);
    }
    if (t >= kBursts[3]) env += Exp(-(t - kBursts[3]) / 0.12);
    wave[i] = low.Run(high.Run(noise.Next())) * env;
  }
  FadeTail(wave, Count(0.03, rate));
  return wave;
}

std::vector<double> HiHat(double decay_seconds, double length_seconds) {
  const double rate = kDrumRate;
  std::vector<double> wave(Count(length_seconds, rate));
  Noise noise(0x55aa55a);
  // Two high-passes in series cut the lows more steeply than one.
  HighPass high1(0.5), high2(0.5);
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = i / rate;
    const double raw = 0.55 * noise.Next() + 0.45 * Metal(t, 3.1);
    const double attack = t < 0.0008 ? t / 0.0008 : 1.0;
    // Decay and length are separate, so one recipe serves short and long hats; the decay must not
    // be zero.
    wave[i] = high2.Run(high1.Run(raw)) * Exp(-t / decay_seconds) * attack;
  }
  FadeTail(wave, Count(0.01, rate));
  return wave;
}

std::vector<double> Crash() {
  const double rate = kDrumRate;
  std::vector<double> wave(Count(1.3, rate));
  Noise noise(0x7f4a7c1);
  HighPass high1(0.35), high2(0.5);
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = i / rate;
    const double raw = 0.65 * noise.Next() + 0.35 * Metal(t, 2.3);
    // The fast part makes the strike and the slow part the wash: after half a second the fast one
    // is almost gone and the slow one is near 0.15.
    const double env = 0.6 * Exp(-t / 0.09) + 0.4 * Exp(-t / 0.5);
    wave[i] = high2.Run(high1.Run(raw)) * env;
  }
  FadeTail(wave, Count(0.15, rate));
  return wave;
}

std::vector<double> Tom() {
  const double rate = kDrumRate;
  std::vector<double> wave(Count(0.5, rate));
  Noise noise(0x0badcafe);
  OnePole low(0.3);
  double phase = 0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    const double t = i / rate;
    // Drops from about 142 Hz to 98 Hz, summed as a phase as in KickDrum.
    phase += 98.0 * (1.0 + 0.45 * Exp(-t / 0.045)) / rate;
    const double body = Sine(phase) * Exp(-t / 0.2);
    const double skin = low.Run(noise.Next()) * Exp(-t / 0.012) * 0.4;
    wave[i] = SoftClip(1.4 * (body + skin));
  }
  FadeTail(wave, Count(0.03, rate));
  return wave;
}

std::vector<double> NoiseLoop() {
  std::vector<double> wave(Count(0.5, kDrumRate));
  Noise noise(0x3c6ef372);
  OnePole low(0.6);
  // No envelope and no fade here, since the wave loops and a fade would be heard as a dip on each
  // pass.
  for (double& v : wave) v = low.Run(noise.Next());
  return wave;
}

std::vector<double> SawBass() {
  const int n = kBassCycle * kBassCycles;
  const int steady = kBassCycle * (kBassCycles - 2);
  std::vector<double> wave(n);
  for (int i = 0; i < n; ++i) {
    // The brightness closes over the first cycles, then holds for the loop.
    const double k = (i < steady ? i : steady) / static_cast<double>(kBassCycle);
    const double cutoff = 2.6 + 13.0 * Exp(-k / 7.0);
    double v = 0;
    for (int h = 1; h <= 24; ++h) {
      const double r = h / cutoff;
      // The fundamental at half its share: the low notes lie near 50 Hz,
      // and the ear takes their pitch from the harmonics above it.
      const double weight = h == 1 ? 0.5 : 1.0;
      v += weight * Sine(static_cast<double>(h) * i / kBassCycle) / (h * (1.0 + r * r * r * r));
    }
    wave[i] = v;
  }
  Saturate(wave, 1.6);
  return wave;
}

std::vector<double> SubBass() {
  std::vector<double> wave(kBassCycle);
  for (int i = 0; i < kBassCycle; ++i) {
    const double x = static_cast<double>(i) / kBassCycle;
    // Its second and third harmonics carry the line where the fundamental
    // is too low for small speakers.
    wave[i] = Sine(x) + 0.55 * Sine(2 * x) + 0.3 * Sine(3 * x);
  }
  return wave;
}


std::vector<double> WarmPad() {
  const int n = 26000;
  static constexpr double kDetune[3] = {1.0, 1.0046, 0.9958};
  static constexpr double kPhase[3] = {0.0, 0.33, 0.71};
  std::vector<double> wave(n);
  for (int i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / kPadCycle;
    double v = 0;
    for (int o = 0; o < 3; ++o) {
      const double p = kDetune[o] * x + kPhase[o];
      double h_gain = 1.0;
      for (int h = 1; h <= 10; ++h) {
        v += h_gain * ((h & 1) ? 1.0 : 0.8) * Sine(h * p);
        h_gain *= 0.62;
      }
    }
    v += 0.35 * Sine(2.0 * x + 0.125);
    wave[i] = v;
  }
  Saturate(wave, 2.4);
  return wave;
}

std::vector<double> GlassPad() {
  const int n = 20000;
  static constexpr double kHarmonics[5][2] = {{1, 1.0}, {2, 0.35}, {3, 0.12}, {4, 0.18}, {6, 0.06}};
  std::vector<double> wave(n);
  for (int i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / kPadCycle;
    double v = 0;
    for (double detune : {0.9977, 1.0023}) {
      for (const auto& h : kHarmonics) v += h[1] * Sine(h[0] * detune * x);
    }
    wave[i] = v;
  }
  Saturate(wave, 2.2);
  return wave;
}

std::vector<double> PulseLead() {
  const int n = kLeadCycle * kLeadCycles;
  std::vector<double> wave(n);
  for (int i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / kLeadCycle;
    // The pulse width sweeps once over the loop, so the loop closes.
    const double width = 0.5 + 0.28 * Sine(static_cast<double>(i) / n);
    double v = 0;
    for (int h = 1; h <= 14; ++h) {
      // The Fourier series of a pulse without its constant term. Shifting by half the width pins
      // the rising edge to the cycle's start, so the sweep between 0.22 and 0.78 moves only the
      // falling edge.
      v += (2.0 / (h * kPi)) * Sine(0.5 * h * width) * Cosine(h * (x - 0.5 * width));
      // A soft sawtooth on top keeps even harmonics present when the width passes 0.5, where the
      // pulse has none.
      v += 0.25 * Sine(h * x) / h;
    }
    wave[i] = v;
  }
  return wave;
}

std::vector<double> Pluck() {
  // A plucked string: a burst of filtered noise circulating through a delay
  // of one cycle with a gentle averaging loss.
  const int n = 15000;
  std::vector<double> wave(n);
  Noise noise(0x6a09e667);
  OnePole low(0.55);
  for (int i = 0; i < kPluckCycle; ++i) wave[i] = low.Run(noise.Next());
  for (int i = kPluckCycle; i < n; ++i) {
    // The first value after the burst has no neighbour before it, as the index would be -1, so
    // zero stands in.
    const double previous = i > kPluckCycle ? wave[i - kPluckCycle - 1] : 0.0;
    // Averaging two neighbours dulls high partials faster than low ones, and 0.9985 makes the
    // whole string die away.
    wave[i] = 0.5 * (wave[i - kPluckCycle] + previous) * 0.9985;
  }
  FadeTail(wave, 600);
  return wave;
}

std::vector<double> Bell() {
  const int n = 26800;
  // Times are those heard at note 61, which plays kBellCycle-value cycles at
  // twice the rate of note 49.
  const double rate = 2.0 * kBellCycle * 261.6256;
  std::vector<double> wave(n);
  for (int i = 0; i < n; ++i) {
    const double t = i / rate;
    const double x = static_cast<double>(i) / kBellCycle;
    const double index = 1.8 * Exp(-t / 0.35) + 0.35;
    // The modulator at 3.5 times the pitch gives partials off the harmonic series. Dividing by 2
    // pi turns the index from radians into cycles; it falls from 2.15 towards 0.35, so the strike
    // is bright and the ring plain.
    const double body = Sine(x + index * Sine(3.5 * x) / (2.0 * kPi)) * Exp(-t / 0.75);
    const double shimmer = 0.22 * Sine(2.76 * x) * Exp(-t / 0.3);
    const double attack = t < 0.002 ? t / 0.002 : 1.0;
    wave[i] = (body + shimmer) * attack;
  }
  // After about 1.6 s the body still has some 12% of its level, which the fade takes down to zero.
  FadeTail(wave, 2000);
  return wave;
}

}  // namespace swirl::compose
