#pragma once
// Where the script's ticks fall in time, for the page's position display,
// its seek bar and its links to a moment (?t=1:23.5).
//
// The script's clock is the music timer: its first interrupt comes one full
// timer period (65,536 counts) after the show starts, and every later one a
// tick of tempo 125 (23,868 counts) after the one before, the tempo the tune
// keeps throughout.
#include <cstdint>

namespace swirl {

// The moment, in seconds from the start of the show, at which TickCounter
// becomes `tick`.
double SecondsOfTick(uint32_t tick);

// The tick whose moment is nearest to `seconds` (0 for a moment before the
// first interrupt or not a number). A moment written to the hundredth of a
// second comes back to its own tick: ticks are 20 ms apart.
uint32_t TickNearestSeconds(double seconds);

}  // namespace swirl
