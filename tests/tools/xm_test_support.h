#pragma once
// Small XM modules written in code, their conversion, and a player loaded
// with the result.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "music/load_result.h"
#include "music/player_state.h"
#include "tools/mxm_writer/mxm_writer.h"
#include "tools/swirl_tune/sample_memory_card.h"
#include "tools/xm/xm_module.h"
#include "tools/xm_convert/convert_xm.h"

namespace swirl::xmtest {

// A sample of `length` values of a square-ish tone.
xm::Sample ToneSample(bool sixteen_bit, uint32_t length, uint8_t loop_type = xm::kLoopNone,
                      uint32_t loop_start = 0, uint32_t loop_length = 0);
// An instrument playing `sample` on every note, without envelopes.
xm::Instrument OneSampleInstrument(xm::Sample sample);
// A module of `channels` channels with one pattern of `rows` rows (order
// list {0}) and one 8-bit instrument.
xm::Module SmallXm(uint32_t channels = 4, uint32_t rows = 16);

inline xm::Cell& At(xm::Module& m, uint32_t pattern, uint32_t row, uint32_t channel) {
  return m.Patterns.at(pattern).At(row, channel);
}

struct Converted {
  xm::ConvertResult result;
  mxm::WriteResult written;
};
// Converted with the plain pitch offsets unless `tune_pitch`, so that the
// periods read as the XM's.
// `voices` 0 keeps the XM's channel count, as the tests of single features
// expect; the tool's default gives the card 32 voices.
Converted Convert(const xm::Module& m, bool delta = false, bool tune_pitch = false, uint32_t voices = 0);

// The module loaded as the production loads it, with a card at 0x220, and
// started at order position 0.
struct LoadedPlayer {
  std::vector<uint8_t> bytes;
  std::unique_ptr<tune::SampleMemoryCard> card;
  std::unique_ptr<PlayerState> state = std::make_unique<PlayerState>();
  LoadResult result;
};
std::unique_ptr<LoadedPlayer> Load(std::vector<uint8_t> bytes);

// One line of `swirl-tune trace`.
struct TraceLine {
  long tick, channel, order, row, period, volume, pan, frequency, card_volume, card_pan;
};
// Runs `swirl-tune trace` on the converted module and returns channel
// `channel`'s lines.
std::vector<TraceLine> Trace(const xm::Module& m, uint32_t ticks, uint32_t channel);
// The same for a module already written.
std::vector<TraceLine> TraceConverted(const std::vector<uint8_t>& bytes, uint32_t ticks, uint32_t channel);

}  // namespace swirl::xmtest
