#pragma once
#include "music/player_state.h"

namespace swirl {

// Fills the WaveTable: four 256-entry waveforms (0 sine, 1 rising ramp,
// 2 square, 3 falling ramp), value at waveform x 256 + position.
void BuildWaveTables(PlayerState& state);

}  // namespace swirl
