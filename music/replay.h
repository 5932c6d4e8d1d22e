#pragma once
// The replay engine: one music tick at a time, it reads the pattern rows,
// starts notes, runs the effect commands, the instruments' fadeout,
// envelopes and auto-vibrato, and leaves each channel's card values.
#include <cstdint>

#include "music/player_state.h"

namespace swirl {

// The state part of starting playback at order position `start_order`:
// channels cleared, initial panning, global volume 64, speed and tick so that
// the first ReplayTick reads the first row, and the tick length from the
// initial tempo. The card reset and the timer are not touched.
void StartReplay(PlayerState& state, uint32_t start_order);

// One music tick. Does nothing on a state without a loaded module.
void ReplayTick(PlayerState& state);

// One cell of channel `channel`, taken from state.CurrentCell.
void ProcessNote(PlayerState& state, uint32_t channel);

// Player queries the production itself does not use.
void SetMasterVolume(PlayerState& state, uint8_t volume);
uint8_t GetSyncValue(const PlayerState& state);
struct SongPosition {
  uint8_t Row;
  uint8_t Order;
};
SongPosition GetSongPosition(const PlayerState& state);

// The module's period limits, applied to slides, arpeggio and vibratos.
int32_t ClampPeriod(const PlayerState& state, int32_t period);

// The period of `note` (1..96) with a sample pitch offset, in the module's
// period mode.
int32_t NotePeriod(const PlayerState& state, uint32_t note, int16_t pitch_offset);

}  // namespace swirl
