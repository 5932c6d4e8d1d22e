#pragma once
// What each scene routine shows, in words a viewer reads: for listings and
// labels, where the routine's name alone ("Draw08") says nothing.
#include <string>

#include "core/timeline.h"

namespace swirl {

// "Draw08: a colour picture through a wobble, a word and the overlay"
// style; "?" for no routine.
std::string SceneWords(DrawRoutine routine);

}  // namespace swirl
