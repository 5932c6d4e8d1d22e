#pragma once
// Reduces an RGB picture to at most 256 colours of 6 bits per channel, for
// the 256-colour images: median cut over the colours in use, each pixel then
// mapped to its nearest palette colour.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace swirl {

struct QuantisedImage {
  std::vector<std::array<uint8_t, 3>> palette;  // 6-bit red, green, blue; at most 256
  std::vector<uint8_t> indices;                 // one per pixel
};

// `rgb` holds `pixels` pixels of 8-bit red, green, blue. A picture with 256
// or fewer 6-bit colours keeps them exactly. Deterministic.
QuantisedImage QuantiseTo256(const uint8_t* rgb, size_t pixels);

}  // namespace swirl
