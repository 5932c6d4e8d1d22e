#pragma once
// What went wrong while decoding a resource. Every decoder stops at the first
// problem, keeps what it wrote up to there, and names the problem here.
#include <cstdint>

namespace swirl {

enum class DecodeError : uint8_t {
  kNone,
  kSourceTruncated,      // the stream ended in the middle of an operation
  kDestinationOverflow,  // the output would pass the end of the destination
  kRunPastEnd,           // a grid delta's last run passes the 6,000th byte
  kNoSteps,              // a grid animation with a step count of 0
  kStepTableOutside,     // the step table does not fit in the resource
  kStepOffsetOutside,    // a step's stream starts outside the resource
  kWrongSize,            // a picture unpacks to another size than its kind has
};

// A short English description, e.g. for "entry 11: step offset outside the resource".
const char* DescribeDecodeError(DecodeError error);

}  // namespace swirl
