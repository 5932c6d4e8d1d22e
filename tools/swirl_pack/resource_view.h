#pragma once
// Each resource as a viewer would see it, drawn with the production's own
// pipeline routines: half-size pictures doubled as the scenes double them,
// colour pictures and grid animations composed through the colour layers,
// full-size pictures as the overlay adds them onto black, 256-colour images
// and colour maps with their own palettes.
#include <array>
#include <cstdint>
#include <functional>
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

// The phase of the tone curve that shows the colour layers in true colours.
inline constexpr int32_t kTrueColourPhase = 128;

struct ViewOptions {
  // The colour phase the colour layers are combined at; 128 gives the true
  // colours `replace` reads, 64 (the scenes' value while the colour pictures
  // are on) their tinted tones.
  int32_t colour_phase = kTrueColourPhase;
  // Whether the colour pictures carry their stored values in the low bits
  // (see layer_embedding.h); only at the true-colour phase.
  bool embed_values = true;
};

// One entry drawn: `rgb` always (for an animation, its middle step),
// `indexed` too for the 256-colour images and the colour maps; `error` names
// what could not be decoded (what could is still drawn).
struct EntryView {
  RgbImage rgb;
  RgbImage thumbnail;  // 160x100, for the contact sheet
  bool has_indexed = false;
  IndexedImage indexed;
  std::string error;
};

// Draws entry `entry` from its slot (`data`, `slot` bytes).
EntryView ViewEntry(int entry, const uint8_t* data, size_t slot, const ViewOptions& options);

// A colour picture (its 18,000 stored bytes) as the scenes compose it at
// `colour_phase`, 320x200.
RgbImage DrawColourPicture(const uint8_t* picture, int32_t colour_phase);

// One step of a grid animation (its 6,000-byte GridSet) as the scenes
// compose it at `colour_phase`, 320x200.
RgbImage DrawGridStep(const uint8_t* grid_set, int32_t colour_phase);

// Calls `step(s, grid_set)` for every step of the animation in `data` (its
// slot of `slot` bytes), in play order, with the GridSet the player shows
// after it. Gives the step count, or sets `error` and gives what could be
// played.
uint32_t PlayGridAnimation(const uint8_t* data, size_t slot,
                           const std::function<void(uint32_t, const uint8_t*)>& step, std::string& error);

// One sheet of all 50 thumbnails, ten to a row, each labelled with its entry
// number and kind.
RgbImage ContactSheet(const std::vector<EntryView>& views);

}  // namespace swirl
