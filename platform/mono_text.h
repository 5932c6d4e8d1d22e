#pragma once
// The text memory of a secondary monochrome display at 0xB0000: a 32 KB
// window whose first 4,000 bytes are the visible 80x25 screen, two bytes per
// cell (character, attribute).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace swirl {

class MonoText {
 public:
  static constexpr uint32_t kWindowSize = 32768;
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  uint8_t* Window() { return memory_.data(); }
  const uint8_t* Window() const { return memory_.data(); }

  // The characters of one visible row, with blank and zero cells as spaces
  // and trailing spaces removed.
  std::string RowText(int row) const;
  // The visible rows that hold anything but blanks, with their row numbers.
  std::vector<std::pair<int, std::string>> NonBlankRows() const;

 private:
  std::array<uint8_t, kWindowSize> memory_{};
};

}  // namespace swirl
