#pragma once
// The title and the emblems: bright symbols on black, 160x100, values
// 0..15, drawn for the wobble and swirl warps that bend them.
#include <cstdint>
#include <string>
#include <vector>

namespace swirl::content {

// The title word, large and bold, light falling from the top of the letters.
std::vector<uint8_t> MakeTitle();

// The emblem of resource entry `entry` (13, 14, 15, 31, 32, 33 or 34).
std::vector<uint8_t> MakeEmblem(int entry);

// A short description of it.
std::string EmblemName(int entry);

}  // namespace swirl::content
