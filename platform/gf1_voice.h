#pragma once
// One voice of the synthesizer: where it plays in card memory, how it loops,
// and the value it sounds at its position.
//
// Addresses count sample values. In 8-bit mode address A is byte A of card
// memory. In 16-bit mode the value at address A is the little-endian word at
// byte (A & 0xC0000) + 2 x (A & 0x1FFFF), so a 16-bit sample lies inside one
// 256 KB bank. Sample values are taken at 16-bit scale: an 8-bit value v
// counts as v x 256.
//
// The loop region runs from the loop start address up to, not including, the
// end address; the end address is the first value past the sample or its
// loop. Playing forward:
//  - without loop the voice stops when its position reaches the end;
//  - with a loop it goes on at the loop start, so the value after the last one
//    of the loop is the loop's first and there is no gap;
//  - with a bidirectional loop it turns at the last value (end - 1) and plays
//    the loop backward, and turns forward again at the loop start: the
//    position is reflected at both turning values, so no value is repeated or
//    skipped. The direction bit of the voice control follows each turn.
// Playing backward the loop start takes the end's part: without loop the
// voice stops there; with a loop it goes on at the end.
// A loop region with no values (end at or before the loop start) plays as
// no loop.
//
// Between two sample values the voice interpolates linearly toward the value
// it reaches next: in a forward loop the value after the last is the loop
// start's; at the end of a sample without loop the last value is held.
//
// A stopped voice keeps sounding one value at its volume and pan, as the chip
// does: the last value of its sample when it ran off the end, or the value at
// its position when the voice control stopped it. The card's note handling
// glides a voice's volume down when it stops, so this avoids a click where a
// sample ends away from zero.
#include <cstdint>

#include "platform/gf1_mix_kernel.h"
#include "platform/gf1_registers.h"
#include "platform/gf1_volume.h"

namespace swirl::synth {

// Positions are fixed point with 32 fraction bits.
inline constexpr int kPositionBits = 32;
inline constexpr int64_t kPositionOne = int64_t{1} << kPositionBits;
// The voice's address registers keep 9 fraction bits.
inline constexpr int kRegisterFractionBits = kPairFractionBits;

// Card memory byte offset of the 16-bit value at an address.
constexpr uint32_t ByteOffset16(uint32_t address) {
  address &= kAddressMask;
  return (address & 0xC0000) + 2 * (address & 0x1FFFF);
}

// The sample value at an address, at 16-bit scale. `memory` holds the whole
// 1 MB of card memory.
inline int32_t SampleAt(const uint8_t* memory, uint32_t address, bool sixteen_bit) {
  if (sixteen_bit) {
    const uint32_t at = ByteOffset16(address);
    return static_cast<int16_t>(static_cast<uint16_t>(memory[at] | (memory[at + 1] << 8)));
  }
  return static_cast<int32_t>(static_cast<int8_t>(memory[address & kAddressMask])) * 256;
}

// Linear interpolation at a position between the value under it and the one
// it moves toward, with 14 fraction bits of the position.
inline constexpr int kInterpolationBits = 14;
inline int32_t Interpolate(int32_t here, int32_t next, int64_t position) {
  const int32_t fraction =
      static_cast<int32_t>(static_cast<uint32_t>(position) >> (kPositionBits - kInterpolationBits));
  return here + (((next - here) * fraction) >> kInterpolationBits);
}

// Position advance per host frame: frequency / 1024 sample values per card
// frame, with the card making kVoiceClock / active_voices frames per second.
constexpr int64_t StepPerHostFrame(uint16_t frequency, int active_voices, int host_rate) {
  const uint64_t numerator = (uint64_t{frequency} * kVoiceClock) << (kPositionBits - 10);
  return static_cast<int64_t>(numerator /
                              (static_cast<uint64_t>(active_voices) * static_cast<uint64_t>(host_rate)));
}

// The gains a voice is heard at. Where the card changes a voice's volume or
// pan at once (a write of its volume or pan register), the emulated card
// glides the heard gains from where they were to the new ones in a straight
// line over `length` host frames (about a millisecond, or the time since the
// last volume write where writes follow tick by tick; set by the synthesizer
// at each write), so that a volume step or a pan change does not click.
// Changes the card makes gradually, its volume ramps, are heard as they
// happen (rising ones no faster than GainLimit lets them). The glide is kept as the difference `offset` between the
// heard gains and the card's, with 16 fraction bits, shrinking to 0; with
// `length` 0 the gains change at once, as on the card itself.
struct GainGlide {
  static constexpr int kFractionBits = 16;
  int32_t offset_left = 0, offset_right = 0;
  int32_t step_left = 0, step_right = 0;  // per frame while gliding
  int32_t remaining = 0;                  // frames still to glide
  int32_t length = 0;                     // frames a glide takes; 0: none

  // The card's gains jump from `from` to `to` (side gains, left and right):
  // the heard gains go on from where they are (to the whole unit).
  void Jump(int32_t from_left, int32_t from_right, int32_t to_left, int32_t to_right) {
    if (length <= 1) return;
    offset_left = (Heard(from_left, offset_left) - to_left) * (1 << kFractionBits);
    offset_right = (Heard(from_right, offset_right) - to_right) * (1 << kFractionBits);
    if (offset_left == 0 && offset_right == 0) {
      remaining = 0;
      return;
    }
    step_left = -offset_left / length;
    step_right = -offset_right / length;
    remaining = length;
  }
  // One host frame of the glide; the last one lands exactly on the card's.
  void Advance() {
    if (remaining == 0) return;
    if (--remaining == 0) {
      offset_left = offset_right = 0;
    } else {
      offset_left += step_left;
      offset_right += step_right;
    }
  }
  // The heard side gain from the card's.
  static int32_t Heard(int32_t card, int32_t offset) {
    const int32_t heard = card + (offset >> kFractionBits);
    return heard < 0 ? 0 : (heard > 32767 ? 32767 : heard);
  }
};

// How fast the heard gains may rise. The card's fastest ramp takes a voice
// from silence to full volume in about a millisecond and a half, and almost
// all of the audible change happens in its last fifth, so a note started at
// that rate clicks. The emulated card lets the heard side gains climb toward
// the card's by at most `per_frame` a host frame (a unit of gain, volume
// 0xF000 at a pan edge, in 4 ms: kUnitsPerSecond), so fast rises are heard
// as short straight lines. Falling gains are heard as they fall: the card's
// note handling fades a voice out before it moves the voice's position, and
// a heard gain lagging behind that fade would click at the move. Wherever
// the card's gains rise more slowly, and once they stand, the heard gains
// are the card's, bit for bit. With `per_frame` 0 they are the card's at
// every frame.
struct GainLimit {
  static constexpr int32_t kUnit = 1 << 14;        // a side gain of 1
  static constexpr int32_t kUnitsPerSecond = 250;  // one unit in 4 ms
  int32_t heard_left = 0, heard_right = 0;
  int32_t per_frame = 0;

  // One host frame: the heard gains fall to `card`, or rise toward it as
  // far as allowed.
  SideGains Follow(SideGains card) {
    if (per_frame == 0) return card;
    heard_left = Toward(heard_left, card.left);
    heard_right = Toward(heard_right, card.right);
    return {heard_left, heard_right};
  }
  // The heard gains are the card's: nothing is left to follow.
  bool At(SideGains card) const {
    return per_frame == 0 || (heard_left == card.left && heard_right == card.right);
  }
  void Set(SideGains card) {
    heard_left = card.left;
    heard_right = card.right;
  }

 private:
  int32_t Toward(int32_t heard, int32_t card) const {
    return card - heard > per_frame ? heard + per_frame : card;
  }
};

struct Voice {
  uint8_t control = kVoiceStopped | kVoiceStop;
  uint16_t frequency = 0;
  // Address register pairs, high word << 16 | low word: the address sits in
  // bits 9..28, the fraction in bits 0..8.
  uint32_t loop_start_registers = 0;
  uint32_t end_registers = 0;
  int64_t position = 0;  // sample values, fixed point
  uint8_t pan = 7;
  VolumeRamp ramp;
  int32_t held = 0;   // what the voice sounds while stopped
  int64_t step = 0;   // position advance per host frame, set by the synthesizer
  GainGlide glide;
  GainLimit limit;
  // The host frame of the last write of the volume register.
  int64_t volume_written = -(int64_t{1} << 40);

  bool running() const { return (control & (kVoiceStopped | kVoiceStop)) == 0; }
  bool sixteen_bit() const { return (control & kVoice16Bit) != 0; }
  bool backward() const { return (control & kVoiceBackward) != 0; }
  uint32_t loop_start() const { return (loop_start_registers >> kRegisterFractionBits) & kAddressMask; }
  uint32_t end() const { return (end_registers >> kRegisterFractionBits) & kAddressMask; }
  // Looping is on and the loop holds at least one value.
  bool looping() const { return (control & kVoiceLoop) != 0 && end() > loop_start(); }
  bool bidirectional() const { return looping() && (control & kVoiceBidirectional) != 0; }

  // The current position as the register pair reads it.
  uint32_t PositionRegisters() const;
  void WritePositionRegisters(uint32_t pair);

  // Writing the voice control. A stop bit stops the voice at once; a voice
  // that stops this way keeps sounding the value at its position.
  void WriteControl(uint8_t value, const uint8_t* memory);

  // The address interpolated toward from `address`.
  uint32_t Successor(uint32_t address) const;
  // The value sounded at the current position.
  int32_t ValueNow(const uint8_t* memory) const;
  // One host frame of play: move by the step and apply the loop rules.
  void Advance(const uint8_t* memory);
  // Apply the loop rules to a position that has just moved.
  void Resolve(const uint8_t* memory);

 private:
  void Reflect();
  void StopAt(uint32_t address, int64_t new_position, const uint8_t* memory);
};

}  // namespace swirl::synth
