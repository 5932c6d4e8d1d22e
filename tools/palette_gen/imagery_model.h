#pragma once
// A model of the colours the production's frames hold, as a weight per
// 15-bit colour key. The palette is fitted to it.
#include <vector>

namespace swirl {

// One weight per key (32,768 of them), summing to 1. Three parts:
//  - half: what the layer compositor makes of a luminance level and two
//    colour offsets near neutral, at every position of its tone curve between
//    the tinted and the true ramp;
//  - a quarter: the same for warm offsets (red raised, blue lowered);
//  - a quarter: every key alike, for true-colour pictures, additive glows and
//    anything else the model does not foresee.
std::vector<double> ImageryKeyWeights();

}  // namespace swirl
