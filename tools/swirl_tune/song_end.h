#pragma once
// Where a song ends. The player never stops a song: past its last order
// position it goes on at the restart position, and a jump may lead back to
// a row already played. The song's end is the first moment it comes back to
// a row it has played in the same state, from where it can only repeat.
#include <cstdint>
#include <vector>

namespace swirl::tune {

struct SongEnd {
  bool found = false;      // false: the song did not come back within the limit
  uint64_t ticks = 0;      // music ticks run up to and including the one that read the repeated row
  uint64_t counts = 0;     // timer counts from the start of playback to the song's end (the limit when not found)
  uint32_t order = 0;      // where it comes back to
  uint32_t row = 0;
  // Per order position, the timer count at which the song first reads a row
  // of it (kNever for positions it does not reach before its end).
  static constexpr uint64_t kNever = UINT64_MAX;
  std::vector<uint64_t> order_counts;
};

// Runs the replay alone (no card, no timer) from `start_order` and finds the
// end: the start of the music tick after the one that read the repeated row,
// which is when the card would start that row's notes. The time counts as
// the music timer does: the first tick one full 65,536-count interval after
// the start, and each tick the TickLength in force when it began.
// `module` must be a module the loader accepts. Gives found = false and
// counts = `limit_counts` when the song plays on that long without repeating.
SongEnd FindSongEnd(const std::vector<uint8_t>& module, uint32_t start_order, uint64_t limit_counts);

}  // namespace swirl::tune
