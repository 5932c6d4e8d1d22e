#pragma once
// Sending the replay's per-channel results to the card's voices.
#include <cstdint>

#include "music/player_state.h"
#include "platform/port_bus.h"

namespace swirl {

class Machine;

// Resets the synthesizer and runs `channels` voices (at least 14): every
// voice stopped at volume 0 with the fastest ramp rate, output on.
void ResetSynth(PlayerState& state, PortBus& bus, uint32_t channels);
// The same on the emulated PC, its card accesses inlined.
void ResetSynth(PlayerState& state, Machine& pc, uint32_t channels);

// At every music tick, before ReplayTick: the values the previous tick
// computed. Nothing when there is no card.
void UpdateVoices(PlayerState& state, PortBus& bus);
void UpdateVoices(PlayerState& state, Machine& pc);

// The selected voice's volume glides down to near silence.
void FadeVoiceOut(const PlayerState& state, PortBus& bus);
// The selected voice's volume goes to `target`: at once for a small step, by
// a ramp at the fastest rate for a step of a factor of two or more.
void RampVolumeTo(const PlayerState& state, PortBus& bus, uint16_t target);

// How long step 2 of UpdateVoices waits for a voice's ramp to end, in reads
// of the ramp control register. The card's ramps end within a few
// milliseconds; the program as designed waited without limit, which would hang on a
// card whose ramp never ends. At about a microsecond a read this is 50 ms.
inline constexpr uint32_t kRampWaitLimit = 50000;

}  // namespace swirl
