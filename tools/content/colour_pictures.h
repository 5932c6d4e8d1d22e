#pragma once
// The colour pictures: rendered scenes as a 160x100 luminance image (0..15)
// and the red and blue offset grids (40x25, 8 neutral) that the layer
// compositor turns back into colour.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/content_math.h"

namespace swirl::content {

// An RGB picture of 160x100 pixels (channels 0..1, 1 the brightest the
// display shows) as the 18,000 bytes of a colour picture. Colour lives on
// the coarse grids, so it is averaged over each grid cell's neighbourhood
// and scaled by `chroma` (1: as averaged). The offsets come from
// `colour_source` where given (a picture of the same size): a picture with
// dark letters over a coloured ground takes its colour from the ground
// alone, so the coarse grids draw no lighter boxes round the letters.
std::vector<uint8_t> ToColourPicture(const std::vector<Vec3>& rgb, double chroma = 1.0,
                                     const std::vector<Vec3>* colour_source = nullptr);

// The colour picture of resource entry `entry` (16, 18, 19, 24, 27, 35, 48).
std::vector<uint8_t> MakeColourPicture(int entry);

// A short description of it.
std::string ColourPictureName(int entry);

}  // namespace swirl::content
