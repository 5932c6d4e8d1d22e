#pragma once
// The full-size pictures laid over the swirled colour scenes: one bold word
// each and a little line art, 320x200, values 0..31 (the blend doubles them,
// so 31 is near white).
#include <cstdint>
#include <string>
#include <vector>

namespace swirl::content {

// The picture of resource entry `entry` (21, 22, 23, 25 or 26).
std::vector<uint8_t> MakeLineArt(int entry);

// A short description of it.
std::string LineArtName(int entry);

}  // namespace swirl::content
