#pragma once
// Reading PNG files with libpng (they are written by common/png_file.h). A
// PNG is outside input: every file is read with size limits, and a damaged,
// truncated or unusual one gives a message naming the file and the problem.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/png_encoder.h"

namespace swirl {

// Pictures larger than this each way are refused before anything is read.
inline constexpr int kMaxPngSide = kPngMaxSide;

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width x height x 3 (red, green, blue), 8 bits each
  // For a palette PNG, its indices (width x height) and its colours as well.
  bool indexed = false;
  std::vector<uint8_t> indices;
  std::vector<std::array<uint8_t, 3>> palette;
};

// Judges a picture's size from its header before anything else is read:
// empty to go on, else why the size is refused.
using PngSizeCheck = std::function<std::string(int width, int height)>;

// Any PNG libpng reads, converted to 8-bit RGB (alpha dropped, grey spread
// over the three channels, 16-bit samples reduced). With `size_check`, a
// picture whose size it refuses is not decoded; the error is its message.
std::optional<PngImage> ReadPng(const std::string& path, std::string& error, const PngSizeCheck& size_check = {});

}  // namespace swirl
