#include "platform/gf1_mixer.h"

#include <algorithm>
#include <cstring>

#include "platform/gf1_pan.h"

namespace swirl::synth {
namespace {

// The highest address whose successor in memory is the next byte (8-bit),
// and the size of a 16-bit window, inside which the next word follows.
constexpr uint32_t kLastLinear8 = kAddressMask - 1;
constexpr uint32_t kWindow16 = 0x20000;

// Frames whose gains are worked out ahead while a ramp runs.
constexpr int kRampFrames = 256;
// Calls this short are mixed frame by frame.
constexpr int kPlainFrames = 2;
// A forward loop is laid out again and again in a copy of at most this many
// values, so the kernel runs through its ends; used where the loop would end
// at least kLoopEndsToUnroll times in the frames to mix.
constexpr int64_t kUnrolledValues = 4096;
constexpr int64_t kLoopEndsToUnroll = 4;

// A stopped voice adds one value.
void AddHeld(int32_t value, const SideGains* gains, bool varying, int frames, int32_t* sums) {
  if (varying) {
    for (int f = 0; f < frames; ++f) {
      sums[2 * f] += Share(value, gains[f].left);
      sums[2 * f + 1] += Share(value, gains[f].right);
    }
    return;
  }
  const int32_t left = Share(value, gains->left);
  const int32_t right = Share(value, gains->right);
  if (left == 0 && right == 0) return;
  for (int f = 0; f < frames; ++f) {
    sums[2 * f] += left;
    sums[2 * f + 1] += right;
  }
}

// How many frames a running voice can play in the kernel from its position:
// all positions it sounds, and the one it ends on, lie where the successor is
// the next value in memory and no loop rule applies. At most `limit`.
[[gnu::always_inline]] inline int LinearFrames(const Voice& voice, int limit) {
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
  const int64_t lowest = low * kPositionOne;
  const int64_t highest = (high + 1) * kPositionOne - 1;  // high may be below 0
  if (voice.position < lowest || voice.position > highest) return 0;
  if (voice.step == 0) return limit;
  const int64_t room = voice.backward() ? voice.position - lowest : highest - voice.position;
  // room / step further positions fit, so that many frames end inside. A
  // step is below 2^44 and the limit kept below 2^16, so the product fits.
  limit = std::min(limit, 1 << 16);
  if (int64_t{limit} * voice.step <= room) return limit;
  return static_cast<int>(room / voice.step);
}

// A running voice in a forward loop (not bidirectional, not backward), its
// position inside the loop, mixed for all of `frames` through a copy of the
// loop repeated: in the copy the value after the loop's last is the loop's
// first, which is the loop rule's successor, and a position that leaves the
// loop comes back at loop start + (position - loop start) mod length, as the
// position in the copy taken modulo the loop's length does. Gives false, and
// mixes nothing, where the loop is not short against the frames or the copy
// would not hold a few dozen frames.
[[gnu::noinline]] bool RunUnrolled(Voice& voice, const uint8_t* memory, const SideGains* gains, bool varying,
                                   int frames, int32_t* sums) {
  const int64_t loop_start = voice.loop_start();
  const int64_t length = int64_t{voice.end()} - loop_start;
  const int64_t span = length << kPositionBits;
  const int64_t offset = voice.position - (loop_start << kPositionBits);
  if (offset < 0 || offset >= span) return false;
  // A step is below 2^44, so the travel of up to 2^16 frames fits; more
  // frames than that would not fit in the copy anyway.
  const int64_t travel = voice.step * std::min(frames, 1 << 16);
  // Whole copies of the loop, enough for all the frames if they fit.
  const int64_t needed = ((offset + travel) >> kPositionBits) + 1;
  int64_t copies = std::min((needed + length - 1) / length, (kUnrolledValues - 1) / length);
  if (copies < 1) return false;
  const int64_t values = copies * length;
  const int64_t limit = (values << kPositionBits) - 1;  // last position whose successor is in the copy
  if (limit - (span - 1) < 32 * voice.step) return false;
  const bool sixteen = voice.sixteen_bit();
  const int bytes = sixteen ? 2 : 1;
  if (sixteen && (loop_start >> 17) != ((loop_start + length - 1) >> 17)) return false;  // not one window
  alignas(32) uint8_t copy[2 * kUnrolledValues];
  const uint8_t* source = memory + (sixteen ? ByteOffset16(static_cast<uint32_t>(loop_start)) : loop_start);
  std::memcpy(copy, source, static_cast<size_t>(length * bytes));
  // Doubling keeps each piece a whole number of loops; one value past the
  // last copy is the loop's first again.
  for (int64_t have = length; have < values + 1;) {
    const int64_t n = std::min(have, values + 1 - have);
    std::memcpy(copy + have * bytes, copy, static_cast<size_t>(n * bytes));
    have += n;
  }
  int64_t position = offset;
  int f = 0;
  while (f < frames) {
    const int n = static_cast<int>(std::min<int64_t>(frames - f, (limit - position) / voice.step));
    const SideGains* here = varying ? gains + f : gains;
    if (sixteen) {
      MixLinear16(copy, position, voice.step, n, here, varying, sums + 2 * f);
    } else {
      MixLinear8(copy, position, voice.step, n, here, varying, sums + 2 * f);
    }
    position = (position + voice.step * n) % span;
    f += n;
  }
  voice.position = (loop_start << kPositionBits) + position;
  return true;
}

// Whether RunUnrolled may take the voice: a forward loop that ends at least
// kLoopEndsToUnroll times in the frames (checked first, as it is cheap and
// mostly false).
[[gnu::always_inline]] inline bool MayUnroll(const Voice& voice, int frames) {
  const int64_t span = (int64_t{voice.end()} - voice.loop_start()) * kPositionOne;
  return voice.step * std::min(frames, 1 << 16) >= kLoopEndsToUnroll * span && voice.looping() &&
         !voice.bidirectional() && !voice.backward() && voice.step != 0;
}

// `frames` frames at the given gains: one entry per frame when `varying`,
// else one for all.
void Run(Voice& voice, const uint8_t* memory, const SideGains* gains, bool varying, int frames, int32_t* sums) {
  int f = 0;
  while (f < frames) {
    const SideGains* here = varying ? gains + f : gains;
    if (!voice.running()) {
      AddHeld(voice.held, here, varying, frames - f, sums + 2 * f);
      return;
    }
    if (MayUnroll(voice, frames - f) && RunUnrolled(voice, memory, here, varying, frames - f, sums + 2 * f)) return;
    const int linear = LinearFrames(voice, frames - f);
    if (linear > 0) {
      const int64_t step = voice.backward() ? -voice.step : voice.step;
      if (voice.sixteen_bit()) {
        const int64_t window = (voice.position >> kPositionBits) & ~int64_t{kWindow16 - 1};
        const uint8_t* data = memory + (static_cast<uint32_t>(window) & 0xC0000);
        MixLinear16(data, voice.position - (window << kPositionBits), step, linear, here, varying, sums + 2 * f);
      } else {
        MixLinear8(memory, voice.position, step, linear, here, varying, sums + 2 * f);
      }
      voice.position += step * linear;
      f += linear;
      continue;
    }
    const int32_t value = voice.ValueNow(memory);
    sums[2 * f] += Share(value, here->left);
    sums[2 * f + 1] += Share(value, here->right);
    voice.Advance(memory);
    ++f;
  }
}

// A voice heard at zero gains adds exactly nothing (each share rounds to 0):
// it only moves, stretch by stretch as Run moves it.
void Move(Voice& voice, const uint8_t* memory, int frames) {
  int f = 0;
  while (f < frames && voice.running()) {
    const int linear = LinearFrames(voice, frames - f);
    if (linear > 0) {
      voice.position += (voice.backward() ? -voice.step : voice.step) * linear;
      f += linear;
      continue;
    }
    voice.Advance(memory);
    ++f;
  }
}

}  // namespace

SideGains GainsOf(uint16_t volume, uint8_t pan) {
  const int64_t gain = VolumeGain(volume);
  const PanGains& sides = kPanLaw[pan & kPanMask];
  constexpr int kDrop = kGainBits + kPanBits - kSideGainBits;
  return {static_cast<int32_t>((gain * sides.left) >> kDrop), static_cast<int32_t>((gain * sides.right) >> kDrop)};
}

namespace {

// The card's side gains of the last volume seen, worked out again only when
// the volume moves (the pan stands while a voice is mixed).
struct CardGains {
  uint16_t volume;
  SideGains gains;
  explicit CardGains(const Voice& voice) : volume(voice.ramp.volume), gains(GainsOf(volume, voice.pan)) {}
  const SideGains& Of(const Voice& voice) {
    if (voice.ramp.volume != volume) {
      volume = voice.ramp.volume;
      gains = GainsOf(volume, voice.pan);
    }
    return gains;
  }
};

// One host frame of a voice's gains: the card frames that begin there move
// its ramp, and a glide under way takes its step.
SideGains FrameGains(Voice& voice, uint8_t ticks, CardGains& cache) {
  for (int t = 0; t < ticks; ++t) voice.ramp.Tick();
  const SideGains card = cache.Of(voice);
  GainGlide& glide = voice.glide;
  if (glide.remaining == 0) return voice.limit.Follow(card);
  glide.Advance();
  return voice.limit.Follow(
      {GainGlide::Heard(card.left, glide.offset_left), GainGlide::Heard(card.right, glide.offset_right)});
}

// The heard gains of up to `count` frames of a voice whose card gains stand
// at `card`: while its glide runs, and then while they climb to the card's;
// frame by frame as FrameGains does with no tick. Gives the frames worked
// out. Where the limit on rising gains cannot hold them back, the glide's
// gains are worked out ahead in vector form: a glide's gains rise by at most
// step / 2^16 + 1 from frame to frame, and by at most that + 1 onto the
// card's at its end, so with the first frame's within reach of the heard
// gains and steps that small, min(gain, heard + per_frame) is the gain.
int GlideGains(Voice& voice, SideGains card, int count, SideGains* out) {
  GainGlide& glide = voice.glide;
  GainLimit& limit = voice.limit;
  const int gliding = std::min(count, glide.remaining);
  const bool ends = gliding == glide.remaining;
  const int moving = ends ? gliding - 1 : gliding;
  const SideGains offset{glide.offset_left, glide.offset_right};
  const SideGains step{glide.step_left, glide.step_right};
  bool unlimited = limit.per_frame == 0;
  if (!unlimited && gliding > 0) {
    const int32_t rise = limit.per_frame;
    const SideGains first = moving > 0 ? SideGains{GainGlide::Heard(card.left, offset.left + step.left),
                                                   GainGlide::Heard(card.right, offset.right + step.right)}
                                       : card;
    unlimited = first.left <= limit.heard_left + rise && first.right <= limit.heard_right + rise &&
                (step.left >> 16) + 2 <= rise && (step.right >> 16) + 2 <= rise;
  }
  if (unlimited && gliding > 0) {
    if (moving > 0) {
      GlideGainsAhead(card, offset, step, moving, out);
      glide.offset_left += moving * step.left;
      glide.offset_right += moving * step.right;
    }
    if (ends) {
      glide.offset_left = glide.offset_right = 0;  // the last frame lands on the card's gains
      out[gliding - 1] = card;
    }
    glide.remaining -= gliding;
    if (limit.per_frame != 0) limit.Set(out[gliding - 1]);
    if (limit.per_frame == 0 || !ends) return gliding;
  }
  int n = unlimited ? gliding : 0;
  for (; n < count && (glide.remaining != 0 || !limit.At(card)); ++n) {
    SideGains heard = card;
    if (glide.remaining != 0) {
      glide.Advance();
      heard = {GainGlide::Heard(card.left, glide.offset_left), GainGlide::Heard(card.right, glide.offset_right)};
    }
    out[n] = limit.Follow(heard);
  }
  return n;
}

// Nothing moves the voice's gains: no ramp runs, no glide is under way and
// the heard gains have reached the card's (worked out only when that is
// the last question).
bool Settled(const Voice& voice, CardGains& cache) {
  return !voice.ramp.running() && voice.glide.remaining == 0 && voice.limit.At(cache.Of(voice));
}

}  // namespace

void MixVoice(Voice& voice, const uint8_t* memory, const uint8_t* ticks, int frames, int32_t* sums) {
  // A frame or two (a voice read between the accesses of a wait) costs less
  // frame by frame than through the set-up of the stretches.
  if (frames <= kPlainFrames) {
    MixVoicePlain(voice, memory, ticks, frames, sums);
    return;
  }
  SideGains ramp_gains[kRampFrames];
  CardGains cache(voice);
  int f = 0;
  while (f < frames && !Settled(voice, cache)) {
    // The ramp and the glide do not depend on the voice's position: work out
    // the gains of each frame until they settle, then play those frames in
    // one go.
    int n = 0;
    if (!voice.ramp.running()) {
      // Only the glide and the limit on rising gains move the heard gains:
      // the card's stand, and ticks move nothing.
      n = GlideGains(voice, cache.Of(voice), std::min(kRampFrames, frames - f), ramp_gains);
    } else {
      while (n < kRampFrames && f + n < frames && !Settled(voice, cache)) {
        ramp_gains[n] = FrameGains(voice, ticks[f + n], cache);
        ++n;
      }
    }
    Run(voice, memory, ramp_gains, true, n, sums + 2 * f);
    f += n;
  }
  if (f < frames) {
    // Settled: ticks move nothing, and the heard gains are the card's.
    const SideGains gains = cache.Of(voice);
    if (gains.left == 0 && gains.right == 0) {
      Move(voice, memory, frames - f);  // silent: nothing to add
      return;
    }
    Run(voice, memory, &gains, false, frames - f, sums + 2 * f);
  }
}

void MixVoicePlain(Voice& voice, const uint8_t* memory, const uint8_t* ticks, int frames, int32_t* sums) {
  for (int f = 0; f < frames; ++f) {
    CardGains card(voice);
    const SideGains gains = FrameGains(voice, ticks[f], card);
    const int32_t value = voice.running() ? voice.ValueNow(memory) : voice.held;
    sums[2 * f] += Share(value, gains.left);
    sums[2 * f + 1] += Share(value, gains.right);
    if (voice.running()) voice.Advance(memory);
  }
}

}  // namespace swirl::synth
