#pragma once
// PNG files of RGB pictures.
#include <cstdint>
#include <string>

namespace swirl {

// Writes `rgb` (width x height pixels, 3 bytes each: red, green, blue) as an
// 8-bit RGB PNG. Gives false with `error` set when the file cannot be written.
// With `exclusive`, an existing file is never overwritten: the call fails.
bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb, std::string* error,
                 bool exclusive = false);

}  // namespace swirl
