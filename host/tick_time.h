#pragma once
// Ticks of the script and times of the show: an option that takes a tick
// also takes a time ("1:23.5", "83.5s", "1:02:03"), as video tools' users
// give them.
#include <cstdint>
#include <string>

namespace swirl {

// The tick whose timer interrupt comes nearest `seconds` into the show, at
// the script's fixed pace (tick 0's interrupt 65,536 counts after the
// start, then one every 23,868: about 50 a second), so that a time as
// swirl --list-runs shows it, to a tenth, gives the run's first tick.
uint32_t TickAtSeconds(double seconds);

// When tick `tick`'s interrupt comes, at the same pace.
double SecondsAtTick(uint32_t tick);

// Reads a tick ("5000") or a time ("1:23.5", "83.5s", "1:02:03.25").
// Gives false, with `why` set, for anything else.
bool ParseTickOrTime(const std::string& text, uint32_t& tick, std::string* why);

}  // namespace swirl
