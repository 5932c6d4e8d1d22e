#include "platform/gf1_mixer.h"

#include <algorithm>

#include "platform/gf1_pan.h"

namespace swirl::gf1 {
namespace {

// The highest address whose successor in memory is the next byte (8-bit) or
// the next word of the same 128 K-value window (16-bit).
constexpr uint32_t kLastLinear8 = kAddressMask - 1;
constexpr uint32_t kWindow16 = 0x20000;

// A stopped voice adds one value at constant gain.
void AddHeld(int32_t value, const SideGains& gains, int frames, int32_t* stereo) {
  const int32_t left = Scaled(value, gains.left);
  const int32_t right = Scaled(value, gains.right);
  if (left == 0 && right == 0) return;
  for (int f = 0; f < frames; ++f) {
    stereo[2 * f] += left;
    stereo[2 * f + 1] += right;
  }
}

inline int32_t Load8(const uint8_t* data, uint32_t index) {
  return static_cast<int32_t>(static_cast<int8_t>(data[index])) * 256;
}

inline int32_t Load16(const uint8_t* data, uint32_t index) {
  return static_cast<int16_t>(static_cast<uint16_t>(data[2 * index] | (data[2 * index + 1] << 8)));
}

// The tight loop: `position` counts from the first value of `data`, and every
// position visited has its successor right after it in `data`.
template <bool kSixteen>
void RunLinear(const uint8_t* data, int64_t position, int64_t step, int frames, const SideGains& gains,
               int32_t* stereo) {
  const int64_t left_gain = gains.left;
  const int64_t right_gain = gains.right;
  for (int f = 0; f < frames; ++f) {
    const uint32_t index = static_cast<uint32_t>(position >> kPositionBits);
    const int32_t fraction = static_cast<int32_t>(static_cast<uint32_t>(position) >> 17);
    const int32_t here = kSixteen ? Load16(data, index) : Load8(data, index);
    const int32_t next = kSixteen ? Load16(data, index + 1) : Load8(data, index + 1);
    const int32_t value = here + (((next - here) * fraction) >> 15);
    stereo[2 * f] += Scaled(value, left_gain);
    stereo[2 * f + 1] += Scaled(value, right_gain);
    position += step;
  }
}

// How many frames a running voice can play in the tight loop from its
// position: all positions it sounds, and the one it ends on, lie where the
// successor is the next value in memory and no loop rule applies. At most
// `limit`.
int LinearFrames(const Voice& voice, int limit) {
  const int64_t address = voice.position >> kPositionBits;
  int64_t low, high;
  if (voice.sixteen_bit()) {
    low = address & ~int64_t{kWindow16 - 1};
    high = low + kWindow16 - 2;
  } else {
    low = 0;
    high = kLastLinear8;
  }
  // The last value of the sample has a successor of its own choosing.
  high = std::min<int64_t>(high, int64_t{voice.end()} - 2);
  if (voice.backward()) low = std::max<int64_t>(low, voice.loop_start());
  const int64_t lowest = low << kPositionBits;
  const int64_t highest = ((high + 1) << kPositionBits) - 1;
  if (voice.position < lowest || voice.position > highest) return 0;
  if (voice.step == 0) return limit;
  const int64_t room = voice.backward() ? voice.position - lowest : highest - voice.position;
  // room / step further positions fit, so that many frames end inside.
  const int64_t frames = room / voice.step;
  return static_cast<int>(std::min<int64_t>(frames, limit));
}

// `frames` frames at constant gains.
void RunAtGain(Voice& voice, const uint8_t* memory, const SideGains& gains, int frames, int32_t* stereo) {
  int f = 0;
  while (f < frames) {
    if (!voice.running()) {
      AddHeld(voice.held, gains, frames - f, stereo + 2 * f);
      return;
    }
    const int linear = LinearFrames(voice, frames - f);
    if (linear > 0) {
      const int64_t step = voice.backward() ? -voice.step : voice.step;
      const int64_t address = voice.position >> kPositionBits;
      if (voice.sixteen_bit()) {
        const int64_t window = address & ~int64_t{kWindow16 - 1};
        const uint8_t* data = memory + (static_cast<uint32_t>(window) & 0xC0000);
        RunLinear<true>(data, voice.position - (window << kPositionBits), step, linear, gains, stereo + 2 * f);
      } else {
        RunLinear<false>(memory, voice.position, step, linear, gains, stereo + 2 * f);
      }
      voice.position += step * linear;
      f += linear;
      continue;
    }
    const int32_t value = voice.ValueNow(memory);
    stereo[2 * f] += Scaled(value, gains.left);
    stereo[2 * f + 1] += Scaled(value, gains.right);
    voice.Advance(memory);
    ++f;
  }
}

}  // namespace

SideGains GainsOf(uint16_t volume, uint8_t pan) {
  const int64_t gain = VolumeGain(volume);
  const PanGains& sides = kPanLaw[pan & 0x0F];
  // Volume gain (20 fraction bits) x pan gain (15) gives 35; keep 24.
  return {(gain * sides.left) >> 11, (gain * sides.right) >> 11};
}

void MixVoice(Voice& voice, const uint8_t* memory, const uint8_t* ticks, int frames, int32_t* stereo) {
  int f = 0;
  while (f < frames) {
    int run = frames - f;
    if (voice.ramp.running()) {
      for (int t = 0; t < ticks[f]; ++t) voice.ramp.Tick();
      if (voice.ramp.running()) {
        // The volume holds until the next card frame begins.
        run = 1;
        while (f + run < frames && ticks[f + run] == 0) ++run;
      }
    }
    RunAtGain(voice, memory, GainsOf(voice.ramp.volume, voice.pan), run, stereo + 2 * f);
    f += run;
  }
}

void MixVoicePlain(Voice& voice, const uint8_t* memory, const uint8_t* ticks, int frames, int32_t* stereo) {
  for (int f = 0; f < frames; ++f) {
    for (int t = 0; t < ticks[f]; ++t) voice.ramp.Tick();
    const SideGains gains = GainsOf(voice.ramp.volume, voice.pan);
    const int32_t value = voice.running() ? voice.ValueNow(memory) : voice.held;
    stereo[2 * f] += Scaled(value, gains.left);
    stereo[2 * f + 1] += Scaled(value, gains.right);
    if (voice.running()) voice.Advance(memory);
  }
}

}  // namespace swirl::gf1
