#pragma once
// The card's sample memory, reached through its memory address registers and
// the memory data port.
#include <cstdint>

#include "music/player_state.h"
#include "platform/port_bus.h"

namespace swirl {

// Card memory is probed in steps of 256 KB, at most this many.
inline constexpr uint32_t kMemoryStepBytes = 0x40000;
inline constexpr uint32_t kMaxMemorySteps = 5;

// Number (0..5) of 256 KB steps of card memory that answer: writes 0xAA at
// each step and reads it back, stopping at the first that does not.
// Touches no port when the state's CardPort is 0 (and finds nothing).
uint32_t DetectCard(const PlayerState& state, PortBus& bus);

// Copies `length` bytes to card memory from address 0, in whole units of 16
// bytes; a remainder of fewer than 16 bytes is not transferred. Interrupts
// are held off during each unit.
void UploadSamples(const PlayerState& state, PortBus& bus, const uint8_t* block,
                   uint32_t length);

}  // namespace swirl
