#pragma once
// The 256-colour mode's palette and colour-index table, and the image that
// holds them.
#include <array>
#include <cstdint>
#include <vector>

#include "tools/palette_gen/cielab.h"
#include "tools/palette_gen/colour_key.h"

namespace swirl {

inline constexpr int kPaletteColours = 223;  // entries 0..222; 223..255 stay black
inline constexpr int kWhiteIndex = 7;
inline constexpr int kMidGreyIndex = 187;
inline constexpr Rgb6 kMidGreyColour{32, 32, 28};
inline constexpr int kWhiteKey = kColourKeyCount - 1;
inline constexpr int kMidGreyKey = ColourKey(32, 32, 32);

struct PaletteDesign {
  std::array<Rgb6, kPaletteColours> colours{};
  std::array<uint8_t, kColourKeyCount> index_table{};  // palette index per key
};

// Fits the palette to the imagery model and maps every key; deterministic.
//
// Entries 0..7 are the corners of the colour cube, index bits red 4, green 2,
// blue 1 (0 black, 7 white); entry 187 is (32, 32, 28). The grey of every
// other key on the grey axis (levels 3, 5, ..., 61 except 33) and the six
// vivid mid-hues (63, 31, 0), (31, 63, 0), ... are set as they are, and the
// remaining 179 colours are found by weighted k-means under the palette's
// distance over the keys of the imagery model, snapped to 6-bit colours.
// Entries 8..222 other than 187 hold all but the corners and mid grey in
// order of lightness.
PaletteDesign DesignPalette();

// The palette index whose colour is nearest to `colour` under
// SquaredDistance; the lowest index among equals.
int NearestPaletteIndex(const std::array<LabPoint, kPaletteColours>& palette, const LabPoint& colour);

// The table for a palette: every key to the entry nearest its KeyColour,
// except the three keys whose entries are fixed (key 0 to 0, the white key to
// 7, the mid-grey key to 187).
std::array<uint8_t, kColourKeyCount> MapKeys(const std::array<Rgb6, kPaletteColours>& colours);

// The 33,546-byte ColoRIX image: header, 768-byte palette (223..255 black),
// then the table as 1,024 rows of 32.
std::vector<uint8_t> BuildPaletteImage(const PaletteDesign& design);

struct ErrorFigures {
  double mean = 0;
  double max = 0;
  int worst = 0;  // where the max lies: a key, or an 18-bit colour r * 4096 + g * 64 + b
};

// How well the table serves, as colour differences (not squared).
struct MappingReport {
  ErrorFigures keys;                // delta E 94, each key's colour against its entry
  ErrorFigures keys76;              // the same as delta E*ab 76
  double weighted_mean = 0;         // delta E 94 over keys, weighted by the imagery model
  ErrorFigures frame_colours;       // delta E 94, all 262,144 frame colours against their key's entry
  ErrorFigures frame_colours76;     // the same as delta E*ab 76
  int fixed_keys_nearest_elsewhere = 0;  // of the three fixed keys
};

MappingReport MeasureMapping(const PaletteDesign& design);

}  // namespace swirl
