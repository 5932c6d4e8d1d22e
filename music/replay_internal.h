#pragma once
// Routines the replay's files share; not for use outside music/.
#include <cstdint>

#include "music/player_state.h"

namespace swirl {

// Row part and tick part of the volume-column command k with parameter n.
void VolumeColumnRowPart(PlayerState& state, ChannelState& ch, uint8_t k, uint8_t n);
void VolumeColumnTickPart(PlayerState& state, ChannelState& ch);

// Row part and tick part of an effect (0x00..0x33).
void EffectRowPart(PlayerState& state, uint32_t channel, uint8_t effect,
                   uint8_t parameter);
void EffectTickPart(PlayerState& state, uint32_t channel);

// Volume scaling, fadeout, both envelopes and auto-vibrato of a channel with
// an envelope instrument.
void RunInstrument(PlayerState& state, ChannelState& ch);

// Set both envelope positions to `ticks` ticks from their start.
void SetEnvelopePositions(ChannelState& ch, uint8_t ticks);

// Card volume, card pan and card frequency from this tick's results.
void ComputeCardValues(const PlayerState& state, ChannelState& ch);

// 32-bit two's-complement sum, as the processor's add gives it.
inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Division rounding toward minus infinity, for a positive divisor.
inline int32_t FloorDiv(int32_t a, int32_t b) {
  int32_t q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}

}  // namespace swirl
