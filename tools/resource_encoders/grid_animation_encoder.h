#pragma once
// Encodes grid animations: a sequence of GridSets as a step count, a table of
// stream offsets and one delta stream per step.
//
// The player subtracts each step's delta from the GridSet, so a step can move
// a byte by -15..+16 only. FitGridAnimation turns any sequence of keyframes
// into a record that plays them as closely as a byte budget allows:
//
// - A change larger than one step carries is made as far as it goes; the rest
//   stays owed and is made by the following steps (each step aims at its
//   keyframe from where the played GridSet really is).
// - Rate control: with a tolerance t, a step may leave any byte up to t away
//   from its keyframe, and picks within that freedom the deltas that take the
//   fewest code bytes (mostly: no change, so small changes are dropped and
//   their error is carried until it grows past t). The smallest t that meets
//   the budget is used, with some steps at t - 1 where the budget has room;
//   only when t = kMaxTolerance is not enough are keyframes dropped (every
//   second one, then every fourth, ...).
//
// The error bound, checked by the tests: after step k, for every byte whose
// change c = keyframe - (GridSet before the step), read as a signed byte,
// lies within -15..+16, the played byte is within the step's tolerance of the
// keyframe; for every other byte the step made the largest change allowed
// towards the keyframe (16 up or 15 down). Played bytes stay within 0..63 as
// long as the keyframes do.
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

// The largest tolerance the rate control uses before it drops keyframes.
inline constexpr int kMaxTolerance = 4;

// The delta stream that takes `from` to `to`, or nothing if a byte changes by
// more than one step can carry. Each run is as long as its form allows, which
// gives the fewest code bytes for these exact deltas.
std::optional<std::vector<uint8_t>> EncodeGridDelta(const GridSetBytes& from, const GridSetBytes& to);

// Moves `from` towards `target` as far as one step can; what a generator uses
// to turn any wanted sequence into one that encodes.
GridSetBytes LimitStep(const GridSetBytes& from, const GridSetBytes& target);

// The whole record for `frames` (frame 0 is reached from an all-zero
// GridSet), or nothing if some step changes too much. Steps whose delta
// streams are identical share one copy.
std::optional<std::vector<uint8_t>> EncodeGridAnimation(const std::vector<GridSetBytes>& frames);

struct GridFitOptions {
  size_t budget = 0;          // bytes the record may take (the slot)
  uint32_t max_steps = 0;     // the step count stays at or below this
};

struct FittedGridAnimation {
  std::vector<uint8_t> record;
  uint32_t keyframe_stride = 1;         // 1: every keyframe is a step; 2: every second; ...
  int tolerance = 0;                    // t of the steps that have the larger one
  uint32_t steps_at_lower = 0;          // steps encoded at t - 1 (0 when t is 0)
  std::vector<int> step_tolerance;      // each step's tolerance
  std::vector<GridSetBytes> targets;    // the keyframe each step aims at
  std::vector<GridSetBytes> played;     // the GridSet after each step, as the player shows it
  int largest_error = 0;                // over all steps and bytes, range lag included
  uint32_t lagging_bytes = 0;           // byte-steps that the per-step range held back
};

// The record for `keyframes` that fits `options`, or nothing when there are
// no keyframes, no budget for even one step, or a step limit of 0.
std::optional<FittedGridAnimation> FitGridAnimation(const std::vector<GridSetBytes>& keyframes,
                                                    const GridFitOptions& options);

}  // namespace swirl
