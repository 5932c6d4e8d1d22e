#pragma once
// A module file loaded into a player on the stand-in card, ready to play.
#include <memory>
#include <string>
#include <vector>

#include "music/player_state.h"
#include "tools/swirl_tune/sample_memory_card.h"

namespace swirl::tune {

struct LoadedModule {
  std::vector<uint8_t> bytes;  // the module buffer; the player points into it
  std::unique_ptr<SampleMemoryCard> card;
  std::unique_ptr<PlayerState> state;
};

// Reads and loads `path` with a card where kDefaultUltrasnd puts it, so
// that VoiceCount is max(ChannelCount, 14), and starts the replay at order
// position 0. On failure gives null and the reason in `message`.
std::unique_ptr<LoadedModule> LoadModuleFile(const std::string& path, std::string& message);

// The same for a module already in memory, started at `start_order`. On
// failure gives null and the loader's message.
std::unique_ptr<LoadedModule> LoadModuleBytes(std::vector<uint8_t> bytes, uint32_t start_order, std::string& message);

}  // namespace swirl::tune
