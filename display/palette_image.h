#pragma once
// The 256-colour mode's constant data: one image in the ColoRIX layout that
// holds the palette and the colour-index table. It is generated at build time
// (tools/palette_gen) and compiled into the display library.
//
//   offset 0     "RIX3", width 32 and height 1,024 (16-bit little-endian),
//                palette type 0xAF, storage type 0
//   offset 10    768 bytes: 256 palette entries of red, green, blue, 0..63;
//                entries 0..222 are the mode's colours, 223..255 are black
//   offset 778   32,768 bytes: the colour-index table, one palette index
//                (0..222) per 15-bit colour key, as 1,024 rows of 32
#include <cstddef>
#include <cstdint>

namespace swirl {

inline constexpr size_t kPaletteImageSize = 33546;
inline constexpr size_t kPaletteOffset = 10;
inline constexpr size_t kPaletteBytes = 768;
inline constexpr size_t kColourIndexTableOffset = 778;
inline constexpr size_t kColourIndexTableSize = 32768;

static_assert(kPaletteOffset + kPaletteBytes == kColourIndexTableOffset);
static_assert(kColourIndexTableOffset + kColourIndexTableSize == kPaletteImageSize);

extern const uint8_t PaletteImage[kPaletteImageSize];

}  // namespace swirl
