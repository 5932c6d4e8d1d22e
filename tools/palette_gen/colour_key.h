#pragma once
// The 15-bit colour key of the 256-colour mode and the colour a key stands for.
#include <cstdint>

namespace swirl {

inline constexpr int kColourKeyCount = 32768;

// The key of a frame pixel with 6-bit channels: each channel keeps its bits
// 1..5, red highest.
inline constexpr int ColourKey(int red, int green, int blue) {
  return (red >> 1) * 1024 + (green >> 1) * 32 + (blue >> 1);
}

struct Rgb6 {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

// A key covers the channel values 2v and 2v + 1 of each of its 5-bit fields v.
// The colour it is matched by is the upper of the two, 2v + 1, so that the
// key of the brightest pixels stands for full white (63, 63, 63) exactly.
inline constexpr Rgb6 KeyColour(int key) {
  return Rgb6{static_cast<uint8_t>(((key >> 10) & 31) * 2 + 1), static_cast<uint8_t>(((key >> 5) & 31) * 2 + 1),
              static_cast<uint8_t>((key & 31) * 2 + 1)};
}

}  // namespace swirl
