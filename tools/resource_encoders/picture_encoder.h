#pragma once
// Encodes a picture into a picture stream: byte runs for flat stretches,
// pair runs for two-value patterns, and packed runs or literals for the rest.
//
// A stream only relies on palettes it loaded itself, so pictures decode
// correctly in any order, whatever the shared palette held before.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace swirl {

std::vector<uint8_t> EncodePicture(const uint8_t* pixels, size_t size);

}  // namespace swirl
