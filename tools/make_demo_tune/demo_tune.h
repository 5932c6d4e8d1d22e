#pragma once
// The demo tune the production plays until its own tune exists: a short
// song in A minor for ten channels, with synthesised drums, bass, pads, a
// lead with its echo and a bell, written so that every effect command and
// every volume-column command takes part.
#include <vector>

#include "tools/mxm_writer/mxm_writer.h"

namespace swirl::demo_tune {

mxm::Module ComposeDemoTune();

// Effect numbers that do something; the demo tune uses every one of them.
const std::vector<int>& ActingEffects();

}  // namespace swirl::demo_tune
