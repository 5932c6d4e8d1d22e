#pragma once
// The four colour-map images, in the layout of the 256-colour mode's own
// colour map: a ColoRIX image 32 pixels wide and 1,024 high whose palette
// holds 223 colours (the rest black) and whose pixels are the palette index
// for every 15-bit colour key (red / 2 * 1,024 + green / 2 * 32 + blue / 2).
// No scene reads them; each is a palette for one part of the production.
#include <cstdint>
#include <string>
#include <vector>

namespace swirl::content {

// The colour map of resource entry `entry` (1, 12, 20 or 30), 33,546 bytes.
std::vector<uint8_t> MakeColourMap(int entry);

// A short description of it.
std::string ColourMapName(int entry);

}  // namespace swirl::content
