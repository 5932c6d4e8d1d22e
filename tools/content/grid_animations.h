#pragma once
// The eight grid animations: keyframes of the 80x50 luminance grid and the
// two 40x25 colour grids, one keyframe per animation step.
//
// Each animation is a closed loop: every field is periodic over the step
// count, so the last keyframe leads back to the first like any other step.
// Consecutive keyframes differ by at most one level in most cells, which is
// what makes them smooth at the 6 to 10 steps a second the scenes play and
// cheap to store.
#include "tools/content/production_content.h"

namespace swirl::content {

// The animation of resource entry `entry` (0, 11, 28, 29, 42, 43, 44 or 45).
GridKeyframes MakeGridAnimation(int entry);

// A short description of that animation.
const char* GridAnimationName(int entry);

}  // namespace swirl::content
