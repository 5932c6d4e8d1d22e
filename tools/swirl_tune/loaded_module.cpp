/*
 * Turns module bytes into a replay ready for its first tick. The file variant only reads the bytes
 * and passes them on; the in-memory variant moves them into the result, loads from there through a
 * memory-only card, and starts the replay. The move comes before the load, since the player state
 * points into that buffer.
 */
#include "tools/swirl_tune/loaded_module.h"

#include "common/cli_style.h"
#include "common/setup_policy.h"
#include "music/card_setting.h"
#include "music/load_module.h"
#include "music/replay.h"
#include "tools/swirl_tune/module_file.h"

namespace swirl::tune {

std::unique_ptr<LoadedModule> LoadModuleBytes(std::vector<uint8_t> bytes, uint32_t start_order, std::string& message) {
  auto loaded = std::make_unique<LoadedModule>();
  loaded->bytes = std::move(bytes);
  const CardSetting setting = DefaultCardSetting();
  loaded->card = std::make_unique<SampleMemoryCard>(setting.CardPort);
  loaded->state = std::make_unique<PlayerState>();
  const LoadResult result = LoadModule(loaded->bytes.data(), static_cast<uint32_t>(loaded->bytes.size()),
                                       *loaded->state, 65536, setting, *loaded->card, kToolModuleBytes);
  if (!result.Loaded) {
    message = result.Message;
    return nullptr;
  }
  PlayerState& state = *loaded->state;
  // A module of 4 channels gets 14 voices, one of 20 gets 20.
  state.VoiceCount = VoiceCountFor(state.Header.ChannelCount);
  StartReplay(state, start_order);
  return loaded;
}

std::unique_ptr<LoadedModule> LoadModuleFile(const std::string& path, std::string& message) {
  std::vector<uint8_t> bytes;
  if (!ReadModuleFile(path, bytes, message)) return nullptr;
  auto loaded = LoadModuleBytes(std::move(bytes), 0, message);
  // The loader does not know the path, so it is added here; ReadModuleFile's messages already name
  // it.
  if (!loaded) message = cli::Quoted(path) + ": " + message;
  return loaded;
}

}  // namespace swirl::tune
