#pragma once
// The turning object: a cut gem with eight-fold symmetry, spinning about its
// upright axis. Nine frames cover one eighth of a turn, so played one frame
// per tick the loop reads as one continuous spin.
#include <cstdint>
#include <vector>

namespace swirl::content {

inline constexpr int kGemFrames = 9;

// Frame `frame` (0..8) of the loop as a 160x100 intensity picture: the gem
// in levels 9..12 on black. `levels` (2..4) limits the distinct facet shades.
std::vector<uint8_t> MakeGemFrame(int frame, int levels = 16);

}  // namespace swirl::content
