#pragma once
// Encodes grid animations: a sequence of GridSets as a step count, a table of
// stream offsets and one delta stream per step.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/grid_animation.h"

namespace swirl {

using GridSetBytes = std::array<uint8_t, kGridSetBytes>;

// The largest change of a GridSet byte one step can carry: -15 to +16.
inline constexpr int kMaxStepRise = 16;
inline constexpr int kMaxStepFall = -15;

// The delta stream that takes `from` to `to`, or nothing if a byte changes by
// more than one step can carry.
std::optional<std::vector<uint8_t>> EncodeGridDelta(const GridSetBytes& from, const GridSetBytes& to);

// Moves `from` towards `target` as far as one step can; what a generator uses
// to turn any wanted sequence into one that encodes.
GridSetBytes LimitStep(const GridSetBytes& from, const GridSetBytes& target);

// The whole record for `frames` (frame 0 is reached from an all-zero
// GridSet), or nothing if some step changes too much.
std::optional<std::vector<uint8_t>> EncodeGridAnimation(const std::vector<GridSetBytes>& frames);

}  // namespace swirl
