#pragma once
// Writes the palette image as a C++ source file or as a binary image file.
#include <cstdint>
#include <string>
#include <vector>

namespace swirl {

// The C++ source that defines PaletteImage: the header, one palette entry per
// line and one table row of 32 keys per line, each commented, so that a
// change shows up readably in review.
std::string PaletteImageSource(const std::vector<uint8_t>& image);

// Writes `bytes` to `path`; false (with `error` set) if the file cannot be
// written completely.
bool WriteFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace swirl
