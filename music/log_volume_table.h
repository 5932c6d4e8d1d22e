#pragma once
#include "music/player_state.h"

namespace swirl {

// Fills the LogVolumeTable: entry i is the card's 16-bit logarithmic volume
// whose gain is i / 256 of full scale (entry 0 silent, entry 256 = 0xEFFF).
void BuildLogVolumeTable(PlayerState& state);

}  // namespace swirl
