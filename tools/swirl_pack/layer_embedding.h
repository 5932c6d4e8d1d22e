#pragma once
// The stored values of a colour picture or of a grid animation step, carried
// in the lowest two bits of each channel of its true-colour drawing, where
// they do not show (the display's channels have six bits). A drawing that
// comes back unedited is read back as exactly the values it was drawn from,
// even where the tone curve's clamps make two values look alike; pixels an
// editor changed lose their values there and are fitted from their colours.
//
// The layers are a luminance grid (160x100 for a picture, 80x50 for a step)
// followed by the red and blue offset grids (40x25 each). Every 2x2 block of
// the 320x200 drawing carries the values of the cells it lies in: the
// luminance in its top-left pixel, the red offset in the top-right, the blue
// offset in the bottom-left, and a check of the three and of its place in the
// bottom-right.
#include <cstdint>
#include <vector>

namespace swirl {

// Sets the low two bits of every channel of `rgb` (320x200x3) to the values
// of `layers`; `luma_columns` is 160 or 80.
void EmbedLayerValues(const uint8_t* layers, int luma_columns, uint8_t* rgb);

struct EmbeddedLayers {
  std::vector<uint8_t> values;  // the layers, where known
  std::vector<bool> known;      // one per value: read from an intact 2x2 block
};

// The values carried by `rgb` (320x200x3) where their 2x2 blocks pass their
// check.
EmbeddedLayers ReadLayerValues(const uint8_t* rgb, int luma_columns);

}  // namespace swirl
