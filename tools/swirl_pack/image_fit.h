#pragma once
// Pictures of another size made to fit an entry (swirl-pack replace --fit):
// scaled to cover the entry's size and cropped to it, centred, as a
// picture is fitted to a screen of another shape.
#include <string>

#include "tools/swirl_pack/png_io.h"

namespace swirl {

// `image` scaled by the one factor that makes it cover `width` x `height`
// (each output pixel the mean of the source pixels it covers), and cropped to that size about its centre. The
// result is true colour. Sets `said` to what was done ("scaled 500x300 by
// 0.667 to 334x200 and cut 7 columns from each side"); empty when the
// size was already right.
PngImage FitImage(const PngImage& image, int width, int height, std::string& said);

}  // namespace swirl
