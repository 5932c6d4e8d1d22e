#pragma once
// Loading the module: checks, relocation into the player state, in-place
// decoding of delta-coded sample data, the upload to the card and the
// replay's tables.
#include <cstdint>

#include "music/card_setting.h"
#include "music/load_result.h"
#include "music/module_format.h"
#include "music/player_state.h"
#include "platform/port_bus.h"

namespace swirl {

// `module` holds the whole file, `size` bytes, and must stay untouched while
// the module plays: the player keeps pointers into it, and delta-coded sample
// data is decoded in place (the flag is cleared, so a second load does not
// decode again). `state` becomes the player's state. Result 1 when the module
// is loaded and the card is ready; 0 with a message otherwise. A module larger
// than `buffer_bytes` is refused: the production's module buffer, which only
// the authoring tools, not bound to it, raise.
LoadResult LoadModule(uint8_t* module, uint32_t size, PlayerState& state,
                      uint32_t max_timer_period, const CardSetting& card,
                      PortBus& bus, uint32_t buffer_bytes = kModuleBufferBytes);

}  // namespace swirl
