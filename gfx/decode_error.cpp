/*
 * Maps each decode error to a fixed English string, which callers must not free.
 */
#include "gfx/decode_error.h"

namespace swirl {

const char* DescribeDecodeError(DecodeError error) {
  // Without a default case, compilers that check enum switches can warn when a new error lacks its
  // text.
  switch (error) {
    case DecodeError::kNone: return "no error";
    case DecodeError::kSourceTruncated: return "stream ends inside an operation";
    case DecodeError::kDestinationOverflow: return "output larger than its buffer";
    case DecodeError::kRunPastEnd: return "delta runs pass the end of the grid set";
    case DecodeError::kNoSteps: return "animation has no steps";
    case DecodeError::kStepTableOutside: return "step table passes the end of the resource";
    case DecodeError::kStepOffsetOutside: return "step offset outside the resource";
    case DecodeError::kWrongSize: return "picture has the wrong size for its kind";
  }
  // Reached only by a value that matches no enumerator.
  return "unknown error";
}

}  // namespace swirl
