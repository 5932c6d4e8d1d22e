#pragma once
// swirl --list-runs: each run of the script with its ticks, its times, its
// scene and the resource entries it shows, so that an edit to an entry can
// be watched at the run that shows it.
#include <string>

#include "core/entry_use.h"
#include "host/show.h"

namespace swirl {

// "m:ss.s" for a time in seconds.
std::string MinutesSeconds(double seconds);

// The listing, one line a run, after a line of column heads.
std::string RunListText(const EntryUse& use);

// Traces the show on a machine set up as `setup` says and prints the
// listing on standard output. Gives the exit status: 0, or 1 when the
// startup failed (its message is on standard error).
int PrintRunList(const ShowSetup& setup);

}  // namespace swirl
