/*
 * Builds the drum, bass, lead, pad and bell waveforms as plain vectors of doubles, one value per
 * step of kRate. The drums and the bell are one-shot sounds shaped by per-value decay factors,
 * while the cycle functions repeat a 64-value period built from whole harmonics. No state is
 * shared between calls, and the noise seeds are fixed. Peaks may go beyond 1, so a caller has to
 * scale the result.
 */
#include "tools/make_demo_tune/synth.h"

#include <cstddef>
#include <cstdint>

namespace swirl::demo_tune {

std::vector<double> Kick() {
  const int n = static_cast<int>(kRate * 0.34);
  std::vector<double> out(n);
  double phase = 0;
  double amp = 1.0;
  double freq = 150.0;
  for (int i = 0; i < n; ++i) {
    out[i] = amp * Sine(phase);
    // Phase is accumulated in cycles because the frequency changes at every value; computing freq
    // * i / kRate instead would make the wave jump.
    phase += freq / kRate;
    freq = 48.0 + (freq - 48.0) * 0.9992;  // pitch falls quickly to 48 Hz
    amp *= 0.99965;
    if (i < 40) out[i] += (1.0 - i / 40.0) * 0.5 * Sine(phase * 7.0);  // click
  }
  return out;
}

std::vector<double> Snare() {
  const int n = static_cast<int>(kRate * 0.25);
  std::vector<double> out(n);
  Noise noise(0x51A2E);
  double amp_tone = 1.0;
  double amp_noise = 1.0;
  double low = 0;
  for (int i = 0; i < n; ++i) {
    const double white = noise.Next();
    low += 0.35 * (white - low);  // soften the noise a little
    out[i] = 0.55 * amp_tone * Sine(185.0 * i / kRate) + 0.8 * amp_noise * low;
    // The tone halves about every 460 values and the noise about every 1540, so the body drops
    // away first and leaves the rattle.
    amp_tone *= 0.9985;
    amp_noise *= 0.99955;
  }
  return out;
}

std::vector<double> HiHat() {
  const int n = static_cast<int>(kRate * 0.09);
  std::vector<double> out(n);
  Noise noise(0xC0FFEE);
  double amp = 1.0;
  double previous = 0;
  for (int i = 0; i < n; ++i) {
    const double white = noise.Next();
    out[i] = amp * (white - previous);  // high-passed noise
    previous = white;
    amp *= 0.9975;
  }
  return out;
}

std::vector<double> BassCycles(int cycles) {
  std::vector<double> out(64 * cycles);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i / 64.0;
    double v = 0;
    for (int h = 1; h <= 12; ++h) {
      const double rolloff = 1.0 / (1.0 + 0.25 * h * h);
      // The first harmonic gets 0.8 * 4 = 3.2 and the second 0.5 / 2 * 4 = 1.0, so the upper ones
      // fade quickly.
      v += Sine(h * t) * rolloff / h * 4.0;
    }
    out[i] = v;
  }
  return out;
}

std::vector<double> LeadCycles(int cycles) {
  std::vector<double> out(64 * cycles);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i / 64.0;
    double v = 0;
    // A pulse of width 0.3, band-limited to 14 harmonics.
    for (int h = 1; h <= 14; ++h) {
      // This is the Fourier weight of a pulse: at h = 10 the sine's argument is 1.5 cycles, so
      // that harmonic vanishes.
      const double gain = Sine(0.3 * h * 0.5) / h;
      // The 0.15 shift makes the pulse span 0 to 0.3 of the cycle, and the taper down to 1/8 at h
      // = 14 softens the ringing at its edges.
      v += gain * Cosine(h * (t - 0.15)) * (1.0 - h / 16.0);
    }
    out[i] = v;
  }
  return out;
}

std::vector<double> PadCycles(int cycles) {
  std::vector<double> out(64 * cycles);
  const double gains[] = {1.0, 0.45, 0.32, 0.18, 0.12, 0.07, 0.05};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i / 64.0;
    double v = 0;
    for (int h = 1; h <= 7; ++h) v += gains[h - 1] * Cosine(h * t);
    out[i] = v;
  }
  return out;
}

std::vector<double> Bell() {
  const int n = static_cast<int>(kRate * 0.9);
  std::vector<double> out(n);
  const double ratios[] = {1.0, 2.0, 2.76, 5.4, 8.93};
  const double gains[] = {1.0, 0.35, 0.5, 0.25, 0.12};
  const double decays[] = {0.99972, 0.99965, 0.99955, 0.9993, 0.9989};
  double amps[5] = {1, 1, 1, 1, 1};
  // With this base, partial 1 repeats every 64 values, the same pitch as the cycle waveforms.
  const double base = kRate / 64.0;
  for (int i = 0; i < n; ++i) {
    double v = 0;
    for (int p = 0; p < 5; ++p) {
      v += gains[p] * amps[p] * Sine(base * ratios[p] * i / kRate);
      amps[p] *= decays[p];
    }
    if (i < 24) v *= i / 24.0;  // no click at the start
    out[i] = v;
  }
  return out;
}

}  // namespace swirl::demo_tune
