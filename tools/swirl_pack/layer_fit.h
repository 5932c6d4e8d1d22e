#pragma once
// Fits the stored values of a colour picture or a grid animation step to a
// true-colour picture that no drawing of them matches exactly (an edit):
// starting from the values given, each luminance cell and each colour-offset
// block is moved a step up or down while that draws closer to the picture,
// until nothing improves or `passes` rounds are done. Values whose drawing
// already matches are left as they are, so an unedited drawing stays exact.
#include <cstdint>

#include "tools/swirl_pack/png_io.h"

namespace swirl {

// `layers` as in layer_embedding.h: a luminance grid of `luma_columns`
// (160 or 80) columns, values 0..`luma_top`, then the red and blue grids
// (40x25, 0..63). `image` is 320x200.
void RefineLayers(const PngImage& image, int luma_columns, int luma_top, uint8_t* layers, int passes);

}  // namespace swirl
