#pragma once
// The pictures, images and grid animations of the synthetic resource file:
// smooth gradients, a few shapes, slowly moving plasma. Everything is
// computed from the entry number, so the file is the same on every run.
#include <cstdint>
#include <vector>

#include "tools/resource_encoders/grid_animation_encoder.h"

namespace swirl {

// A 160x100 intensity picture (values 0..15), quantised to `levels` levels.
std::vector<uint8_t> MakeHalfPicture(int entry, int levels);

// 160x100 luminance (0..15) followed by the red and blue offset grids (40x25).
std::vector<uint8_t> MakeColourPicture(int entry, int levels);

// A 320x200 Plane of line art for the additive overlays (values 0..31),
// with more lines for a larger `detail` (2..16).
std::vector<uint8_t> MakeFullPicture(int entry, int detail);

// 10-byte header, 768-byte palette, 64,000 pixel indices.
std::vector<uint8_t> MakeIndexedImage(int entry);

// 10-byte header, 768-byte palette, 32,768-entry table from 15-bit colour keys.
std::vector<uint8_t> MakeColourMap();

// `steps` GridSets of a plasma that closes its loop after the last one, each
// reachable from the one before.
std::vector<GridSetBytes> MakePlasmaFrames(int entry, int steps, int luma_amplitude);

}  // namespace swirl
