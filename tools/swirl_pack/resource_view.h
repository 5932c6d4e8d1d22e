#pragma once
// Each resource as a viewer would see it, drawn with the production's own
// pipeline routines: half-size pictures doubled as the scenes double them,
// colour pictures and grid animations composed through the colour layers,
// full-size pictures as the overlay adds them onto black, 256-colour images
// and colour maps with their own palettes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/resource_layout.h"

namespace swirl {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 8 bits per channel: the 6-bit channels times 4, as the display widens them
};

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;
  std::vector<std::array<uint8_t, 3>> palette;  // 8 bits per channel
};

struct ViewOptions {
  // The colour phase the colour layers are combined at; 64, the production's
  // value while the colour pictures are on, gives its tinted tones, 128 the
  // true colours.
  int32_t colour_phase = 64;
  int strip_frames = 16;  // at most this many frames of a grid animation
};

// One entry drawn: `rgb` always (a strip for an animation), `indexed` too for
// the 256-colour images and the colour maps; `error` names what could not be
// decoded (what could is still drawn).
struct EntryView {
  RgbImage rgb;
  RgbImage thumbnail;  // 160x100, for the contact sheet
  bool has_indexed = false;
  IndexedImage indexed;
  std::string error;
};

// Draws entry `entry` from its slot (`data`, `slot` bytes).
EntryView ViewEntry(int entry, const uint8_t* data, size_t slot, const ViewOptions& options);

// One sheet of all 50 thumbnails, ten to a row, each labelled with its entry
// number and kind.
RgbImage ContactSheet(const std::vector<EntryView>& views);

}  // namespace swirl
