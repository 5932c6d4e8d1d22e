#pragma once
// Lines of text broken to a width, for the overlay the window draws at its
// own resolution.
#include <string>
#include <vector>

namespace swirl {

// `text` broken into lines of at most `columns` characters, at spaces where
// it can be, inside a word where one is longer than a line. Nothing is
// dropped; an empty text gives no lines.
std::vector<std::string> WrapText(const std::string& text, int columns);

}  // namespace swirl
