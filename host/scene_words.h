#pragma once
// What each scene routine shows, in words a viewer reads: for listings and
// labels, where the routine's name alone ("Draw08") says nothing.
#include <string>

#include "core/timeline.h"

namespace swirl {

// "a colour picture wobbled, a word and the overlay": what the routine
// shows, short enough for a label under a 320-pixel frame; "?" for no
// routine.
std::string SceneDescription(DrawRoutine routine);

// The routine's name for developers, then its description: "Draw08: a
// colour picture wobbled, a word and the overlay"; "?" for no routine.
std::string SceneWords(DrawRoutine routine);

}  // namespace swirl
