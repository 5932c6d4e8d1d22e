#pragma once
// The picture codec: byte runs, pair runs, literals and bit-packed runs of
// indices into a small shared palette.
//
// A stream is a 16-bit operation count C (0 meaning 65,536) and C operations.
// The stream does not say how large its picture is; the caller knows.
#include <array>
#include <cstddef>
#include <cstdint>

#include "gfx/decode_error.h"

namespace swirl {

inline constexpr size_t kRunPaletteBytes = 128;

// The state that outlives a call: the palette of the packed runs, shared by
// all pictures, so that a run may reuse the palette an earlier picture loaded.
struct PictureCodecState {
  std::array<uint8_t, kRunPaletteBytes> RunPalette{};
};

// The index width of a packed run with a palette of `palette_size` (0..127) entries.
int PackedIndexWidth(int palette_size);

struct PictureResult {
  size_t bytes_written = 0;  // end position minus start in the destination
  size_t stream_end = 0;     // stream position after the last operation decoded
  DecodeError error = DecodeError::kNone;
};

// Unpacks the stream in `source` (its `source_size` bytes are the resource's
// slot) into `destination` of `destination_size` bytes. Never reads or writes
// outside either; at the first problem it stops and reports it, keeping the
// bytes written so far.
PictureResult UnpackPicture(PictureCodecState& state, const uint8_t* source, size_t source_size,
                            uint8_t* destination, size_t destination_size);

struct PackedRunResult {
  size_t stream_pos = 0;       // after the run's index bytes
  size_t destination_pos = 0;  // after the run's output
  DecodeError error = DecodeError::kNone;
};

// Expands one packed run of `length` bytes whose palette header is at
// `stream_pos` of `source`, writing from `destination_pos` of `destination`.
PackedRunResult UnpackPackedRun(PictureCodecState& state, int length, const uint8_t* source,
                                size_t source_size, size_t stream_pos, uint8_t* destination,
                                size_t destination_size, size_t destination_pos);

// Unpacks into a scratch buffer with a scratch palette and checks that the
// stream is sound and gives exactly `expected_bytes`.
DecodeError CheckPicture(const uint8_t* source, size_t source_size, size_t expected_bytes);

}  // namespace swirl
