#pragma once
// The synthesizer's volume: a 16-bit logarithmic value and the ramp that
// glides it.
//
// Volume law: the top 4 bits are an exponent e and the low 12 bits a mantissa
// m. The gain is 2^(e - 15) x (1 + m / 4096): it doubles with each step of the
// exponent and is linear in the mantissa within each power of two. So 0x7000
// is 1/256, 0xE000 is 1/2 and 0xF000 is 1 (unity); the loudest volume 0xFFFF
// is just under 2. Exponent 0 is the one exception: there the gain runs
// linearly from exact silence at 0x0000 up to the bottom of exponent 1, so
// that volume 0 is silent.
//
// Ramp law: the ramp rate register holds an increment in its low 6 bits and a
// rate scale in its top 2 bits. Once every 8^scale output frames of the card
// (every frame, every 8, 64 or 512 frames) the volume moves by increment x 16
// toward the ramp's limit: up to ramp end x 256, or down to ramp start x 256.
// The ramp stops when it reaches or passes the limit, and the volume is then
// exactly the limit. Rate 0x3F is the fastest: a glide over the whole scale,
// 0x0400 to 0xFC00, takes 63 frames, 1.43 ms at 44.1 kHz.
#include <cstdint>

#include "platform/gf1_registers.h"

namespace swirl::synth {

// Gains are fixed point with 20 fraction bits.
inline constexpr int kGainBits = 20;
inline constexpr int32_t kGainOne = 1 << kGainBits;

// The linear gain of a logarithmic volume, in units of 2^-20.
constexpr int32_t VolumeGain(uint16_t volume) {
  const int32_t exponent = volume >> 12;
  const int32_t mantissa = volume & 0xFFF;
  if (exponent == 0) return mantissa >> 6;
  return ((4096 + mantissa) << exponent) >> 7;
}

// Output frames of the card between two updates of a ramp at this rate.
constexpr int32_t RampInterval(uint8_t rate) { return int32_t{1} << (3 * RampScaleOf(rate)); }
// How far the volume moves at each update.
constexpr int32_t RampIncrement(uint8_t rate) { return RampIncrementOf(rate) << 4; }

// The volume register of one voice with its ramp.
struct VolumeRamp {
  uint16_t volume = 0;
  uint8_t rate = 0;
  uint8_t start = 0;  // lower limit, high byte of a volume
  uint8_t end = 0;    // upper limit, high byte of a volume
  uint8_t control = kRampStopped;
  int32_t countdown = 0;  // card frames until the next update

  bool running() const { return (control & (kRampStopped | kRampStop)) == 0; }

  // A write with neither stop bit set starts a ramp from the current volume;
  // a write with the stop bit set stops it where it is.
  void WriteControl(uint8_t value);
  // One output frame of the card (inline: the mixer ticks a running ramp at
  // every frame).
  void Tick() {
    if (!running()) return;
    if (--countdown > 0) return;
    countdown = RampInterval(rate);
    const int32_t step = RampIncrement(rate);
    if (control & kRampDownward) {
      const int32_t limit = VolumeOfRampLimit(start);
      const int32_t next = int32_t{volume} - step;
      if (next <= limit) {
        volume = static_cast<uint16_t>(limit);
        control |= kRampStopped;
      } else {
        volume = static_cast<uint16_t>(next);
      }
    } else {
      const int32_t limit = VolumeOfRampLimit(end);
      const int32_t next = int32_t{volume} + step;
      if (next >= limit) {
        volume = static_cast<uint16_t>(limit);
        control |= kRampStopped;
      } else {
        volume = static_cast<uint16_t>(next);
      }
    }
  }
  // The most card frames a running ramp goes on for before it stops (it
  // stops at the update that reaches its limit); -1 for one that never
  // stops (increment 0).
  int64_t MostFramesToRun() const;
};

}  // namespace swirl::synth
