#pragma once
// Turns PNG pictures into the content of an entry, quantised to the value
// range of its kind. The grey levels and colours are read as `extract` draws
// them, so an extracted picture comes back as the values it was drawn from:
//
// - half-size picture: 160x100, or 320x200 as drawn (every second pixel);
//   grey g gives (g + 8) / 16, 0..15;
// - full-size picture: 320x200; grey g gives (g + 4) / 8, 0..31;
// - colour picture: 160x100 or 320x200 in true colours; the values a drawing
//   by `extract` carries (layer_embedding.h) where they are intact, else the
//   luminance is the mean of the channels, each colour grid the mean offset
//   of its channel from the luminance over its 8x8 block, around 8 (0..16);
// - grid animation: one PNG per keyframe, 80x50 or 320x200, in play order;
//   read as colour pictures are, the luminance over 4x4 blocks (0..16);
// - 256-colour image: 320x200; a palette PNG keeps its colours and indices,
//   any other is reduced to 256 colours;
// - colour map: a 32x1024 palette PNG whose indices are the table (0..222).
#include <optional>
#include <string>
#include <vector>

#include "tools/content/production_content.h"
#include "tools/resource_encoders/grid_animation_encoder.h"
#include "tools/swirl_pack/png_io.h"

namespace swirl {

// Refuses a picture whose size entry `entry` does not take, from the PNG's
// header (empty when it takes it).
std::string CheckImageSize(int entry, int width, int height, const std::string& name);

// The size a picture of another size is fitted to for entry `entry` (its
// largest), or false for an entry that takes no picture or a table (a
// colour map), which no fitting makes.
bool FitSizeOf(int entry, int& width, int& height);

// Whether a picture has colour that a grey entry would drop: a pixel whose
// channels differ by more than a grey level does.
bool HasColour(const PngImage& image);

// One step of a grid animation from its picture.
GridSetBytes ImportGridStep(const PngImage& image);

std::optional<content::EntryContent> ImportImages(int entry, const std::vector<PngImage>& images,
                                                  const std::vector<std::string>& names, std::string& error);

}  // namespace swirl
