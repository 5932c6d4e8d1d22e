#include "gfx/picture_codec.h"

#include <cstring>
#include <vector>

namespace swirl {
namespace {

// Runs and literals are at most 63 bytes. They are written with a few
// overlapping fixed-size stores, which cost less than a loop or a library
// call per operation; every byte written belongs to the operation's output.
template <size_t kWidth>
inline void StoreOverlapping(uint8_t* out, const uint8_t* piece_source, size_t step, size_t count) {
  size_t i = 0;
  for (; i + kWidth <= count; i += kWidth) std::memcpy(out + i, piece_source + i * step, kWidth);
  if (i < count) std::memcpy(out + count - kWidth, piece_source + (count - kWidth) * step, kWidth);
}

inline void FillShort(uint8_t* out, uint8_t value, size_t count) {
  uint8_t pattern[16];
  std::memset(pattern, value, sizeof pattern);
  if (count >= 16) {
    StoreOverlapping<16>(out, pattern, 0, count);
  } else if (count >= 8) {
    StoreOverlapping<8>(out, pattern, 0, count);
  } else if (count >= 4) {
    StoreOverlapping<4>(out, pattern, 0, count);
  } else {
    for (size_t i = 0; i < count; ++i) out[i] = value;
  }
}

inline void CopyShort(uint8_t* out, const uint8_t* in, size_t count) {
  if (count >= 16) {
    StoreOverlapping<16>(out, in, 1, count);
  } else if (count >= 8) {
    StoreOverlapping<8>(out, in, 1, count);
  } else if (count >= 4) {
    StoreOverlapping<4>(out, in, 1, count);
  } else {
    for (size_t i = 0; i < count; ++i) out[i] = in[i];
  }
}

}  // namespace

int PackedIndexWidth(int palette_size) {
  int width = 1;
  while (width < 7 && (1 << width) < palette_size) ++width;
  return width;
}

PackedRunResult UnpackPackedRun(PictureCodecState& state, int length, const uint8_t* source,
                                size_t source_size, size_t stream_pos, uint8_t* destination,
                                size_t destination_size, size_t destination_pos) {
  PackedRunResult result;
  result.stream_pos = stream_pos;
  result.destination_pos = destination_pos;
  if (stream_pos >= source_size) {
    result.error = DecodeError::kSourceTruncated;
    return result;
  }
  const uint8_t header = source[stream_pos++];
  if (header < 128) {
    if (header > source_size - stream_pos) {
      result.stream_pos = source_size;
      result.error = DecodeError::kSourceTruncated;
      return result;
    }
    std::memcpy(state.RunPalette.data(), source + stream_pos, header);
    stream_pos += header;
  }
  const int width = PackedIndexWidth(header & 127);
  const uint32_t mask = (1u << width) - 1;
  const size_t index_bytes = (static_cast<size_t>(length) * width + 7) / 8;
  const size_t end = stream_pos + index_bytes;

  // How much of the run is there to decode: every index whose bits lie in the
  // stream, and no more than the destination holds.
  size_t count = static_cast<size_t>(length);
  if (index_bytes > source_size - stream_pos) {
    count = (source_size - stream_pos) * 8 / width;
    result.error = DecodeError::kSourceTruncated;
  }
  if (count > destination_size - destination_pos) {
    count = destination_size - destination_pos;
    result.error = DecodeError::kDestinationOverflow;
  }

  // The index bytes, copied with two zero bytes behind them: the 16-bit
  // window an index is read from may reach one byte past the run, and bytes
  // beyond the slot read as 0. Those look-ahead bits never reach an index of
  // this run, so the output is the same as with whatever the stream holds.
  uint8_t bits[64 * 7 / 8 + 2] = {};
  const size_t present = index_bytes < source_size - stream_pos ? index_bytes : source_size - stream_pos;
  std::memcpy(bits, source + stream_pos, present);
  uint8_t* out = destination + destination_pos;
  size_t bit = 0;
  for (size_t k = 0; k < count; ++k, bit += width) {
    const uint32_t window = bits[bit >> 3] | static_cast<uint32_t>(bits[(bit >> 3) + 1]) << 8;
    out[k] = state.RunPalette[(window >> (bit & 7)) & mask];
  }
  result.destination_pos = destination_pos + count;
  result.stream_pos = end < source_size ? end : source_size;
  return result;
}

PictureResult UnpackPicture(PictureCodecState& state, const uint8_t* source, size_t source_size,
                            uint8_t* destination, size_t destination_size) {
  PictureResult result;
  if (source_size < 2) {
    result.stream_end = source_size;
    result.error = DecodeError::kSourceTruncated;
    return result;
  }
  uint32_t operations = static_cast<uint32_t>(source[0]) | static_cast<uint32_t>(source[1]) << 8;
  if (operations == 0) operations = 65536;
  size_t pos = 2;
  size_t out = 0;
  DecodeError error = DecodeError::kNone;

  for (uint32_t op = 0; op < operations && error == DecodeError::kNone; ++op) {
    if (pos >= source_size) {
      error = DecodeError::kSourceTruncated;
      break;
    }
    const uint8_t code = source[pos++];
    const size_t n = code & 63u;
    const size_t room = destination_size - out;
    const size_t left = source_size - pos;
    switch (code >> 6) {
      case 0: {  // byte run
        if (left < 1) {
          error = DecodeError::kSourceTruncated;
          break;
        }
        const size_t count = n <= room ? n : room;
        FillShort(destination + out, source[pos], count);
        out += count;
        pos += 1;
        if (count < n) error = DecodeError::kDestinationOverflow;
        break;
      }
      case 1: {  // pair run
        if (left < 2) {
          error = DecodeError::kSourceTruncated;
          break;
        }
        const size_t count = 2 * n <= room ? 2 * n : room;
        for (size_t i = 0; i < count; ++i) destination[out + i] = source[pos + (i & 1)];
        out += count;
        pos += 2;
        if (count < 2 * n) error = DecodeError::kDestinationOverflow;
        break;
      }
      case 2: {  // literal
        size_t count = n;
        if (count > left) {
          count = left;
          error = DecodeError::kSourceTruncated;
        }
        if (count > room) {
          count = room;
          error = DecodeError::kDestinationOverflow;
        }
        CopyShort(destination + out, source + pos, count);
        out += count;
        pos += error == DecodeError::kNone ? n : count;
        break;
      }
      default: {  // packed run
        const PackedRunResult run = UnpackPackedRun(state, static_cast<int>(n), source, source_size,
                                                    pos, destination, destination_size, out);
        pos = run.stream_pos;
        out = run.destination_pos;
        error = run.error;
        break;
      }
    }
  }
  result.bytes_written = out;
  result.stream_end = pos;
  result.error = error;
  return result;
}

DecodeError CheckPicture(const uint8_t* source, size_t source_size, size_t expected_bytes) {
  PictureCodecState scratch_state;
  // One byte more than expected, so that a stream giving too much is seen.
  std::vector<uint8_t> scratch(expected_bytes + 1);
  const PictureResult result =
      UnpackPicture(scratch_state, source, source_size, scratch.data(), scratch.size());
  if (result.error != DecodeError::kNone) return result.error;
  return result.bytes_written == expected_bytes ? DecodeError::kNone : DecodeError::kWrongSize;
}

}  // namespace swirl
