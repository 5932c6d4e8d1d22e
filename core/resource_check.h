#pragma once
#include "core/demo.h"

namespace swirl {

// Checks every resource of the block against its kind once, at startup, and
// reports each damaged one with its entry number. The production then goes
// on: every decoder is bounded and gives what it can decode, so a damaged
// file shows damaged pictures instead of stopping a show that may be mostly
// intact. Gives the number of damaged entries.
int CheckResources(Demo& demo);

}  // namespace swirl
