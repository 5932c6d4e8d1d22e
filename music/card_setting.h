#pragma once
// Where the sound card is, as the ULTRASND setting names it.
#include <cstdint>

namespace swirl {

struct CardSetting {
  uint16_t CardPort = 0;  // base I/O port; 0 = no card
  uint8_t CardIrq = 0;    // stored, not used
};

// Voices the card runs for a module of `channels` channels: the card needs
// at least 14 active voices.
inline uint32_t VoiceCountFor(uint32_t channels) {
  return channels > 14 ? channels : 14;
}

}  // namespace swirl
