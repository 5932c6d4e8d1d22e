#pragma once
// Encodes a picture into a picture stream as small as we can make it: a
// dynamic programme over every choice of byte runs, pair runs, literals and
// packed runs (with palettes loaded in the stream or reused from an earlier
// load in the same stream).
//
// A stream only relies on palettes it loaded itself, so pictures decode
// correctly in any order, whatever the shared palette held before. Every
// stream is checked by decoding it with the production's UnpackPicture
// before it is handed out.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace swirl {

// The largest picture a stream can hold with room to spare for the operation
// count: every operation writes at least one byte, and a count of 65,536 is
// the most a stream can say.
inline constexpr size_t kMaxPictureBytes = 65536;

struct PictureEncodeStats {
  uint32_t operations = 0;
  uint32_t byte_runs = 0, pair_runs = 0, literals = 0;
  uint32_t palette_loads = 0, palette_reuses = 0;
  int passes = 0;  // how many rounds of palette candidates were tried
};

// The smallest stream we find for `pixels`. Sizes above kMaxPictureBytes
// give an empty vector.
std::vector<uint8_t> EncodePicture(const uint8_t* pixels, size_t size, PictureEncodeStats* stats = nullptr);

// The stream a plain left-to-right choice makes (the longest run, else the
// cheapest of a literal and a packed run of the next stretch). Kept as the
// reference the programme must never lose to.
std::vector<uint8_t> EncodePictureGreedy(const uint8_t* pixels, size_t size);

}  // namespace swirl
