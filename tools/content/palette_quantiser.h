#pragma once
// Reduces a true-colour picture to 256 colours of its own: median cut, then
// a few rounds of k-means, on 6-bit channels.
#include <array>
#include <cstdint>
#include <vector>

#include "tools/content/content_math.h"

namespace swirl::content {

struct IndexedPicture {
  std::array<uint8_t, 768> palette{};  // red, green, blue per entry, 0..63
  std::vector<uint8_t> pixels;         // one palette index per pixel
};

// `rgb` holds channels 0..1 (1 shows as 63). Deterministic.
IndexedPicture QuantiseTo256(const std::vector<Vec3>& rgb);

// A ColoRIX image's bytes: "RIX3", width, height, palette type 0xAF, storage
// type 0, the 768-byte palette, then `pixels`.
std::vector<uint8_t> ColoRixBytes(int width, int height, const std::array<uint8_t, 768>& palette,
                                  const std::vector<uint8_t>& pixels);

}  // namespace swirl::content
