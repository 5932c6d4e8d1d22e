#pragma once
// Small modules for the tests, and a player loaded with one.
#include <cstdint>
#include <memory>
#include <vector>

#include "music/load_module.h"
#include "music/player_state.h"
#include "tests/music/fake_card.h"
#include "tools/mxm_writer/mxm_writer.h"

namespace swirl::test {

// An 8-bit sample of `length` values (a short ramp), optionally looped.
mxm::Sample RampSample(uint32_t length, mxm::LoopMode loop = mxm::LoopMode::kNone);

// An instrument with one sample for every note.
mxm::Instrument OneSampleInstrument(uint8_t default_volume = 64, uint8_t default_pan = 128);

// A module of `channels` channels with one pattern of `rows` rows (pattern 0,
// order list {0}) and one instrument.
mxm::Module SmallModule(uint32_t channels = 4, uint32_t rows = 16);

std::vector<uint8_t> Write(const mxm::Module& module);

// A player loaded with a module and started at order position 0, on a fake
// card at port 0x220 (so VoiceCount = max(channels, 14)).
struct Player {
  std::vector<uint8_t> bytes;
  FakeCard card;
  std::unique_ptr<PlayerState> state = std::make_unique<PlayerState>();
  LoadResult result;

  ChannelState& Channel(uint32_t c) { return state->Channels[c]; }
  void Tick(uint32_t n = 1);
};

std::unique_ptr<Player> StartPlayer(const mxm::Module& module);
std::unique_ptr<Player> StartPlayer(std::vector<uint8_t> bytes);

}  // namespace swirl::test

namespace swirl::test {

// Sets one cell of a module's pattern.
inline void Put(mxm::Module& m, uint32_t pattern, uint32_t row, uint32_t channel,
                uint8_t note, uint8_t instrument, uint8_t volume = 0, uint8_t effect = 0,
                uint8_t parameter = 0) {
  mxm::Cell& cell = m.Patterns.at(pattern).At(row, channel);
  cell.Note = note;
  cell.Instrument = instrument;
  cell.Volume = volume;
  cell.Effect = effect;
  cell.Parameter = parameter;
  cell.Present = true;
}

}  // namespace swirl::test
