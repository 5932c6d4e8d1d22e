/*
 * Advances the replay one tick at a time and writes a line for each channel after each tick, so 3
 * ticks of a 2-channel song give 6 lines. The caller's player state is changed and stays at the
 * last tick.
 */
#include "tools/swirl_tune/trace.h"

#include <ostream>
#include <string>

#include "music/replay.h"

namespace swirl::tune {

void WriteTrace(PlayerState& state, uint64_t ticks, std::ostream& out) {
  std::string line;
  for (uint64_t t = 0; t < ticks; ++t) {
    ReplayTick(state);
    for (uint32_t c = 0; c < state.Header.ChannelCount; ++c) {
      const ChannelState& ch = state.Channels[c];
      line.clear();
      // Widening to long long makes to_string print byte-sized values as numbers.
      const long long fields[] = {static_cast<long long>(t),
                                  c,
                                  state.OrderPosition,
                                  state.Row,
                                  ch.PeriodOut,
                                  ch.VolumeOut,
                                  ch.PanOut,
                                  ch.CardFrequency,
                                  ch.CardVolume,
                                  ch.CardPan};
      for (size_t i = 0; i < sizeof(fields) / sizeof(fields[0]); ++i) {
        if (i) line += '\t';
        line += std::to_string(fields[i]);
      }
      line += '\n';
      out << line;
    }
  }
}

}  // namespace swirl::tune
