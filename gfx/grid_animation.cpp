/*
 * Plays and checks grid animations stored as a step table followed by delta streams. A step is
 * decoded into the scratch block and then subtracted from the current GridSet, so the result
 * depends on every step applied since the last restart. StepCounter belongs to the caller: it is
 * reset here but not incremented, and repeating the same value applies nothing twice.
 */
#include "gfx/grid_animation.h"

#include <cstring>

namespace swirl {
namespace {

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The step count, if the record has one and its whole offset table fits.
DecodeError ReadStepCount(const uint8_t* record, size_t record_size, uint32_t& steps) {
  steps = 0;
  if (record_size < 4) return DecodeError::kStepTableOutside;
  steps = ReadU32(record);
  if (steps == 0) return DecodeError::kNoSteps;
  // Dividing the space left avoids the overflow that multiplying a huge count could cause. A
  // 20-byte record has room for at most 4 steps.
  if (steps > (record_size - 4) / 4) return DecodeError::kStepTableOutside;
  return DecodeError::kNone;
}

}  // namespace

GridStepResult StepGridAnimation(GridAnimationState& state, uint32_t& StepCounter,
                                 const uint8_t* record, size_t record_size) {
  GridStepResult result;
  uint32_t steps = 0;
  const DecodeError header = ReadStepCount(record, record_size, steps);

  // A record without a usable step table counts as having no steps, so it
  // restarts on every call and never decodes anything.
  const uint32_t usable_steps = header == DecodeError::kNone ? steps : 0;
  if (StepCounter >= usable_steps) {
    state.GridSet.fill(0);
    StepCounter = 0;
    // Must differ from 0, or the comparison below would skip step 0 right after the restart.
    state.LastAppliedStep = kLastAppliedStepAfterRestart;
  }
  if (header != DecodeError::kNone) {
    result.error = header;
    return result;
  }
  if (StepCounter == state.LastAppliedStep) return result;

  const uint32_t step = StepCounter;
  result.step = step;
  const uint32_t offset = ReadU32(record + 4 + 4 * static_cast<size_t>(step));
  if (offset >= record_size) {
    // Nothing to decode: the step is taken as no change.
    result.error = DecodeError::kStepOffsetOutside;
  } else {
    const GridDeltaResult delta =
        DecodeGridDelta(record + offset, record_size - offset, state.DeltaGridSet.data());
    result.error = delta.error;
    // The scratch block still holds the previous step's bytes beyond what was decoded. Zeroing
    // them keeps that old delta from being subtracted again.
    if (delta.bytes_written < kGridSetBytes) {
      std::memset(state.DeltaGridSet.data() + delta.bytes_written, 0,
                  kGridSetBytes - delta.bytes_written);
    }
    for (size_t i = 0; i < kGridSetBytes; ++i) {
      // Works modulo 256, so a delta byte of 255 raises the value by one: 5 - 255 gives 6.
      state.GridSet[i] = static_cast<uint8_t>(state.GridSet[i] - state.DeltaGridSet[i]);
    }
  }
  // Recorded even after an error, so a damaged step is neither applied nor reported again while
  // StepCounter stays on it.
  state.LastAppliedStep = step;
  return result;
}

GridStepResult CheckGridAnimation(const uint8_t* record, size_t record_size) {
  GridStepResult result;
  uint32_t steps = 0;
  result.error = ReadStepCount(record, record_size, steps);
  if (result.error != DecodeError::kNone) return result;
  for (uint32_t step = 0; step < steps; ++step) {
    const uint32_t offset = ReadU32(record + 4 + 4 * static_cast<size_t>(step));
    result.step = step;
    if (offset >= record_size) {
      result.error = DecodeError::kStepOffsetOutside;
      return result;
    }
    const GridDeltaResult delta = MeasureGridDelta(record + offset, record_size - offset);
    if (delta.error != DecodeError::kNone) {
      result.error = delta.error;
      return result;
    }
  }
  result.step = 0;
  return result;
}

}  // namespace swirl
