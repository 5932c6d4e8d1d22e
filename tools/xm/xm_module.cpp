/*
 * Stores pattern cells in one flat array and turns effect numbers into letters.
 */
#include "tools/xm/xm_module.h"

namespace swirl::xm {

Pattern::Pattern(uint32_t rows, uint32_t channels)
    : rows_(rows), channels_(channels), cells_(static_cast<size_t>(rows) * channels) {}

// With 8 channels, row 2 channel 3 is cell 19; an index past the array throws.
Cell& Pattern::At(uint32_t row, uint32_t channel) { return cells_.at(static_cast<size_t>(row) * channels_ + channel); }

const Cell& Pattern::At(uint32_t row, uint32_t channel) const {
  return cells_.at(static_cast<size_t>(row) * channels_ + channel);
}

bool Pattern::Empty() const {
  for (const Cell& cell : cells_) {
    if (!cell.Empty()) return false;
  }
  return true;
}

char EffectLetter(uint8_t effect) {
  if (effect < 10) return static_cast<char>('0' + effect);
  // 10 gives A and 35 gives Z; 36 upwards gives '?'.
  if (effect < kEffectLetters) return static_cast<char>('A' + effect - 10);
  return '?';
}

}  // namespace swirl::xm
