#pragma once
// The production's pictures, images and grid animations, as generated
// content: every entry of the resource table, ready for the encoders.
//
// Everything is computed from code (no fetched images or fonts) and is the
// same on every run. The builder encodes each entry into its slot.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/resource_layout.h"

namespace swirl::content {

struct GridKeyframes {            // for grid animation entries
  // GridSet keyframes, in play order; the last leads back to the first when
  // loop is true.
  std::vector<std::array<uint8_t, 6000>> frames;
  bool loop = true;
};

struct EntryContent {
  ResourceKind kind;              // from core/resource_layout.h
  // Picture kinds: 16,000 bytes (half: values 0..15), 18,000 (colour: 16,000
  // luminance 0..15 + two Grid40 of 1,000 around 8), 64,000 (full: 0..31).
  std::vector<uint8_t> pixels;
  GridKeyframes grid;             // grid animation kinds (luma 0..16, colour grids around 8)
  // Indexed images and colour maps: the whole resource bytes (header,
  // palette, pixels or table).
  std::vector<uint8_t> image;
  std::string name;               // a short description for listings
};

// All 50 entries, index = entry number. Deterministic.
std::vector<EntryContent> MakeProductionContent();

}  // namespace swirl::content
