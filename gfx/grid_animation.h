#pragma once
// Grid keyframe animation: a GridSet animated by delta streams.
//
// A GridAnimation record (little-endian) is a step count N, N offsets of the
// steps' delta streams counted from the start of the record, and the streams.
// Each step's delta is subtracted byte by byte from the GridSet, so playing the
// steps one after another reproduces the keyframes.
//
// The routines here are plain: the caller makes the application of a step
// exclude the composer's reading of the GridSet.
#include <array>
#include <cstddef>
#include <cstdint>

#include "gfx/decode_error.h"

namespace swirl {

inline constexpr size_t kGridSetBytes = 6000;
inline constexpr size_t kGridSetRedOffset = 4000;
inline constexpr size_t kGridSetBlueOffset = 5000;

// Neither value is a step index; both mean "no step applied yet".
inline constexpr uint32_t kLastAppliedStepAtStart = 78353;
inline constexpr uint32_t kLastAppliedStepAfterRestart = 3409811;

// The animation state of the whole program: the one current GridSet, the
// scratch block a step is decoded into, and the step applied last.
struct GridAnimationState {
  std::array<uint8_t, kGridSetBytes> GridSet{};
  std::array<uint8_t, kGridSetBytes> DeltaGridSet{};
  uint32_t LastAppliedStep = kLastAppliedStepAtStart;
};

struct GridDeltaResult {
  size_t bytes_written = 0;    // destination bytes written, at most 6,000
  size_t stream_used = 0;      // source bytes consumed
  DecodeError error = DecodeError::kNone;
};

// Decodes one delta stream of `source_size` bytes into the 6,000-byte
// `destination`. Stops once 6,000 bytes are covered. A run that passes the
// 6,000th byte is cut at the end (kRunPastEnd); a stream that ends first
// leaves the rest unwritten (kSourceTruncated).
GridDeltaResult DecodeGridDelta(const uint8_t* source, size_t source_size, uint8_t* destination);

// What DecodeGridDelta would give for the stream, without writing anything:
// for checking a stream at a fraction of the cost.
GridDeltaResult MeasureGridDelta(const uint8_t* source, size_t source_size);

struct GridStepResult {
  DecodeError error = DecodeError::kNone;
  uint32_t step = 0;  // the step the error concerns
};

// Advances the animation to `StepCounter`: restarts it (cleared GridSet,
// StepCounter 0) when StepCounter is N or more, and applies the delta of
// step StepCounter unless it was the one applied last.
//
// `record` is the resource's slot of `record_size` bytes. A record that
// cannot be read safely changes nothing beyond the restart; a step whose
// stream is damaged is applied as far as it decodes, the rest of its delta
// counting as no change.
GridStepResult StepGridAnimation(GridAnimationState& state, uint32_t& StepCounter,
                                 const uint8_t* record, size_t record_size);

// Checks a whole record once: step count, table and every delta stream. The
// first problem found is returned with its step.
GridStepResult CheckGridAnimation(const uint8_t* record, size_t record_size);

}  // namespace swirl
