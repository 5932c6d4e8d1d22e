/*
 * Decodes the run-length codes of a grid delta, or measures them without writing. Both functions
 * walk the stream in the same way and must agree on run lengths, truncation and the cut at the
 * end, or a checked stream would decode differently.
 */
#include <cstring>

#include "gfx/grid_animation.h"

namespace swirl {

GridDeltaResult DecodeGridDelta(const uint8_t* source, size_t source_size, uint8_t* destination) {
  GridDeltaResult result;
  uint32_t count = 0;
  size_t pos = 0;
  while (count < kGridSetBytes) {
    if (pos >= source_size) {
      result.error = DecodeError::kSourceTruncated;
      break;
    }
    const uint8_t code = source[pos++];
    uint32_t length;
    uint8_t value;
    switch (code >> 6) {
      case 0:
      // Codes 0 and 2 mean the same: 0x07 writes the value 1 four times.
      case 2:
        length = (code & 3u) + 1;
        value = static_cast<uint8_t>((code >> 2) & 15u);
        break;
      // Gives the values 240 to 255, which act as -16 to -1 when subtracted modulo 256.
      case 1:
        length = (code & 3u) + 1;
        value = static_cast<uint8_t>(240u + ((code >> 2) & 15u));
        break;
      // Long runs of 0 or 1 only: 0xDF writes 32 zeros.
      default:
        length = (code & 31u) + 1;
        value = static_cast<uint8_t>((code >> 5) & 1u);
        break;
    }
    // At 5998 bytes, a run of 4 is cut to 2, which also ends the loop.
    if (count + length > kGridSetBytes) {
      length = static_cast<uint32_t>(kGridSetBytes) - count;
      result.error = DecodeError::kRunPastEnd;
    }
    std::memset(destination + count, value, length);
    count += length;
  }
  result.bytes_written = count;
  result.stream_used = pos;
  return result;
}

GridDeltaResult MeasureGridDelta(const uint8_t* source, size_t source_size) {
  GridDeltaResult result;
  uint32_t count = 0;
  size_t pos = 0;
  while (count < kGridSetBytes) {
    if (pos >= source_size) {
      result.error = DecodeError::kSourceTruncated;
      break;
    }
    const uint8_t code = source[pos++];
    // The run lengths of DecodeGridDelta's codes: 1..32 for the top code, 1..4 for the others.
    uint32_t length = (code >> 6) == 3 ? (code & 31u) + 1 : (code & 3u) + 1;
    if (count + length > kGridSetBytes) {
      length = static_cast<uint32_t>(kGridSetBytes) - count;
      result.error = DecodeError::kRunPastEnd;
    }
    count += length;
  }
  result.bytes_written = count;
  result.stream_used = pos;
  return result;
}

}  // namespace swirl
