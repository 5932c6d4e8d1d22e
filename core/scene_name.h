#pragma once
// The names of the scene routines, for the overlays, the review sheet and the
// page's seek bar.
#include <string>

#include "core/timeline.h"

namespace swirl {

// The name of a scene routine ("Draw07"), or "?".
std::string SceneName(DrawRoutine routine);

}  // namespace swirl
