#pragma once
// The two rich 256-colour images the swirl lens moves over: a fractal
// landscape in the morning and a sunlit courtyard at noon, each with its
// own palette, as whole ColoRIX resources (64,778 bytes).
#include <cstdint>
#include <vector>

namespace swirl::content {

std::vector<uint8_t> MakeLandscapeImage();
std::vector<uint8_t> MakeCourtyardImage();

}  // namespace swirl::content
