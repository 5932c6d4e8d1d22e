/*
 * Moves a voice's fixed-point position through card memory and reads the interpolated value there.
 * Advance adds the step and hands the result to Resolve, which wraps it, folds it back through
 * Reflect or ends play through StopAt. Advance does not test running(), so it expects a voice that
 * is still playing.
 */
#include "platform/gf1_voice.h"

namespace swirl::synth {

uint32_t Voice::PositionRegisters() const {
  const uint32_t address = static_cast<uint32_t>(position >> kPositionBits) & kAddressMask;
  // The cast keeps the 32 fraction bits and the shift leaves their top 9, so finer position bits
  // are lost in the registers.
  const uint32_t fraction = static_cast<uint32_t>(position) >> (kPositionBits - kRegisterFractionBits);
  return (address << kRegisterFractionBits) | fraction;
}

void Voice::WritePositionRegisters(uint32_t pair) {
  const int64_t address = (pair >> kRegisterFractionBits) & kAddressMask;
  const int64_t fraction = pair & ((1u << kRegisterFractionBits) - 1);
  position = (address << kPositionBits) | (fraction << (kPositionBits - kRegisterFractionBits));
}

void Voice::WriteControl(uint8_t value, const uint8_t* memory) {
  const bool was_running = running();
  // Bit 7 reports a voice interrupt, which this card never raises.
  control = static_cast<uint8_t>(value & kVoiceWritable);
  if (control & kVoiceStop) control |= kVoiceStopped;
  // Only the change from running to stopped captures a value; a repeated stop write keeps the one
  // already held.
  if (was_running && !running()) held = ValueNow(memory);
}

uint32_t Voice::Successor(uint32_t address) const {
  // An end of 0 wraps to a number that no masked address equals.
  const uint32_t last = end() - 1;
  if (address == last) {
    if (!looping()) return address;
    if (bidirectional()) return end() - loop_start() >= 2 ? last - 1 : last;
    return loop_start();
  }
  return (address + 1) & kAddressMask;
}

int32_t Voice::ValueNow(const uint8_t* memory) const {
  const uint32_t address = static_cast<uint32_t>(position >> kPositionBits) & kAddressMask;
  return Interpolate(SampleAt(memory, address, sixteen_bit()),
                     SampleAt(memory, Successor(address), sixteen_bit()), position);
}

void Voice::Advance(const uint8_t* memory) {
  position += backward() ? -step : step;
  Resolve(memory);
}

void Voice::Resolve(const uint8_t* memory) {
  const int64_t start = int64_t{loop_start()} << kPositionBits;
  const int64_t stop = int64_t{end()} << kPositionBits;
  if (!backward()) {
    if (bidirectional()) {
      if (position > stop - kPositionOne) Reflect();
    } else if (position >= stop) {
      if (looping()) {
        // The remainder keeps the overshoot, even when a step spans several loops.
        position = start + (position - start) % (stop - start);
      } else {
        StopAt(end() - 1, stop, memory);
      }
    }
    return;
  }
  if (position >= start) return;
  if (bidirectional()) {
    Reflect();
  } else if (looping()) {
    const int64_t past = (start - position) % (stop - start);
    // With loop 10 to 14, position 9.5 gives past 0.5 and lands on 13.5. A remainder of 0 must map
    // to start, as stop lies outside the loop.
    position = past == 0 ? start : stop - past;
  } else {
    StopAt(loop_start(), start, memory);
  }
}

// Folds a position that has left the loop region [loop start, end - 1] back
// into it, as if it had bounced off the two turning values.
void Voice::Reflect() {
  const int64_t start = int64_t{loop_start()} << kPositionBits;
  const int64_t span = (int64_t{end()} << kPositionBits) - kPositionOne - start;
  // A one-value loop has no span, and the remainder below would divide by zero.
  if (span == 0) {
    position = start;
    return;
  }
  // Distance travelled from the loop start along the unfolded path, in which
  // the first span goes forward and the second backward.
  int64_t unfolded = backward() ? 2 * span - (position - start) : position - start;
  // With loop 10 to 14 the span is 3: forward at 13.5 unfolds to 3.5 and becomes 12.5 going
  // backward.
  unfolded %= 2 * span;
  if (unfolded < span) {
    position = start + unfolded;
    control &= static_cast<uint8_t>(~kVoiceBackward);
  } else {
    position = start + 2 * span - unfolded;
    control |= kVoiceBackward;
  }
}

void Voice::StopAt(uint32_t address, int64_t new_position, const uint8_t* memory) {
  held = SampleAt(memory, address, sixteen_bit());
  position = new_position;
  control |= kVoiceStopped;
}

}  // namespace swirl::synth
