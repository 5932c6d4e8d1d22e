#pragma once
// PNG files, written through the one encoder (png_encoder.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/png_encoder.h"

namespace swirl {

// Writes `picture` as a PNG file at `level`. Gives false with `error` set
// when the file cannot be written. With `exclusive`, an existing file is
// never overwritten: the call fails.
bool WritePngFile(const std::string& path, const PngPicture& picture, std::string* error, bool exclusive = false,
                  int level = kPngLevelDefault);

// `rgb` (width x height pixels, 3 bytes each: red, green, blue) as an 8-bit
// RGB PNG.
bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb, std::string* error,
                 bool exclusive = false, int level = kPngLevelDefault);

// `indices` (width x height, one byte each) into `palette` (1 to 256
// colours) as an 8-bit palette PNG.
bool WritePngIndexed(const std::string& path, int width, int height, const uint8_t* indices,
                     const std::vector<std::array<uint8_t, 3>>& palette, std::string* error,
                     int level = kPngLevelDefault);

}  // namespace swirl
