#pragma once
// The overlay loop: a small glowing sun turning in the upper right, six
// frames, added at half strength over many scenes. Its faint glow reaches
// every pixel, so that added frame after frame it burns the whole picture
// to white at the end.
#include <cstdint>
#include <vector>

namespace swirl::content {

inline constexpr int kOverlayFrames = 6;

// Frame `frame` (0..5) as a 160x100 intensity picture, values 0..15.
std::vector<uint8_t> MakeOverlayFrame(int frame);

}  // namespace swirl::content
