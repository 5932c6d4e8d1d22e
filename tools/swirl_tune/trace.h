#pragma once
// The per-tick trace: after each ReplayTick, one line per channel with the
// song position and the channel's outputs and card values.
#include <cstdint>
#include <iosfwd>

#include "music/player_state.h"

namespace swirl::tune {

// Runs `ticks` ticks of a started player and writes the trace lines:
// t c order row period_out volume_out pan_out card_frequency card_volume
// card_pan, tab-separated decimal integers (order and row after the tick).
void WriteTrace(PlayerState& state, uint64_t ticks, std::ostream& out);

}  // namespace swirl::tune
