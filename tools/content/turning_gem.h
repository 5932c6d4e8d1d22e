#pragma once
// The turning object: a cut gem with eight-fold symmetry, spinning about its
// upright axis. Nine frames cover one eighth of a turn, so played one frame
// per tick the loop reads as one continuous spin.
#include <cstdint>
#include <vector>

namespace swirl::content {

inline constexpr int kGemFrames = 9;

// How a frame is drawn, always with dark lines between its facets and round
// its outline: for the loop, facets flashing in levels 6..12; for the
// double image, which is shown less 8 levels, in 9..12; as an emblem added
// over a lit ground, dim (levels 1..9, mostly 4..7).
enum class GemStyle { kLoop, kPair, kEmblem };

// Frame `frame` (0..8) of the loop as a 160x100 intensity picture on black.
std::vector<uint8_t> MakeGemFrame(int frame, GemStyle style = GemStyle::kLoop);

}  // namespace swirl::content
