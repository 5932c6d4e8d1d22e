#include "tools/swirl_tune/song_end.h"

#include <string>
#include <unordered_set>

#include "music/music_timer.h"
#include "music/replay.h"
#include "tools/swirl_tune/loaded_module.h"

namespace swirl::tune {
namespace {

// What decides the rows that follow a row just read: the position, the jump
// or break the row asked for, and every channel's pattern-loop row and count.
// Two row starts with the same key are followed by the same rows for ever.
std::string RowKey(const PlayerState& state) {
  std::string key;
  key.reserve(16 + 2 * kMaxChannels);
  auto put32 = [&key](uint32_t v) {
    for (int i = 0; i < 4; ++i) key.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put32(state.OrderPosition);
  put32(state.Row);
  put32(state.PendingOrder);
  put32(state.StartRow);
  for (uint32_t c = 0; c < state.Header.ChannelCount && c < kMaxChannels; ++c) {
    key.push_back(static_cast<char>(state.Channels[c].PatternLoopRow));
    key.push_back(static_cast<char>(state.Channels[c].PatternLoopCount));
  }
  return key;
}

}  // namespace

SongEnd FindSongEnd(const std::vector<uint8_t>& module, uint32_t start_order, uint64_t limit_counts) {
  SongEnd end;
  end.counts = limit_counts;
  std::string message;
  auto loaded = LoadModuleBytes(module, start_order, message);
  if (!loaded) return end;
  PlayerState& state = *loaded->state;
  end.order_counts.assign(state.Header.SongLength, SongEnd::kNever);
  std::unordered_set<std::string> seen;
  uint64_t tick_start = kMaxTimerPeriod;  // the first interrupt after install
  for (uint64_t tick = 0; tick_start < limit_counts; ++tick) {
    const uint64_t length = state.TickLength != 0 ? state.TickLength : kFixedTickLength;
    ReplayTick(state);
    if (state.RowStart && state.OrderPosition < end.order_counts.size() &&
        end.order_counts[state.OrderPosition] == SongEnd::kNever) {
      end.order_counts[state.OrderPosition] = tick_start;
    }
    if (state.RowStart && !seen.insert(RowKey(state)).second) {
      end.found = true;
      end.ticks = tick + 1;
      end.counts = tick_start + length;
      end.order = state.OrderPosition;
      end.row = state.Row;
      return end;
    }
    tick_start += length;
  }
  return end;
}

}  // namespace swirl::tune
