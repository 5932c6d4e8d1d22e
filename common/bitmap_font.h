#pragma once
// A small 5x7 bitmap font for labels drawn into RGB pictures.
#include <cstdint>
#include <string>

namespace swirl {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = 6;

// Whether `ch` has a glyph (the capitals, digits and common punctuation).
bool HasGlyph(char ch);

// Draws `text` with its top-left corner at (x, y) into an RGB picture of
// `width` x `height`, each lit pixel a `scale` x `scale` block of `colour`.
// Characters without a glyph draw as blanks; nothing is drawn outside.
void DrawText(uint8_t* rgb, int width, int height, int x, int y, const std::string& text, const uint8_t colour[3],
              int scale = 1);

}  // namespace swirl
