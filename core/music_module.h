#pragma once
// Reading "tune.dat" into the module buffer and loading it.
#include "core/demo.h"

namespace swirl {

inline constexpr const char* kModuleFileName = "tune.dat";

// Reads the module whole into the ModuleBuffer and loads it, with the card
// the setting named. A module that cannot be read, does not fit the buffer or
// is refused by the loader is not fatal: the production then runs without
// music, and one line on standard error says why. Gives true when the music
// is on.
bool LoadMusic(Demo& demo);

}  // namespace swirl
