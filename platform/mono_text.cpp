/*
 * Turns the character cells of the mono screen into plain strings, one per row, reading the
 * window's current bytes on every call.
 */
#include "platform/mono_text.h"

namespace swirl {

std::string MonoText::RowText(int row) const {
  std::string text;
  for (int col = 0; col < kColumns; ++col) {
    // Skips the attribute bytes: row 1, column 2 is cell 82, byte 164.
    uint8_t c = memory_[(row * kColumns + col) * 2];
    text += (c < 32 || c > 126) ? ' ' : static_cast<char>(c);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<std::pair<int, std::string>> MonoText::NonBlankRows() const {
  std::vector<std::pair<int, std::string>> rows;
  for (int row = 0; row < kRows; ++row) {
    std::string text = RowText(row);
    if (!text.empty()) rows.emplace_back(row, text);
  }
  return rows;
}

}  // namespace swirl
