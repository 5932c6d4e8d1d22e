/*
 * Finds the ULTRASND string in the environment and scans its numbers from left to right, with one
 * shared index that each ReadNumber call moves past the digits it took.
 */
#include "music/ultrasnd_setting.h"

namespace swirl {

namespace {

// Skips non-digits, then takes digits 0..9 at `base`. Stops at the text's end.
uint32_t ReadNumber(const std::string& text, size_t& at, uint32_t base) {
  while (at < text.size() && (text[at] < '0' || text[at] > '9')) ++at;
  uint32_t value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // At base 16 the text 220 builds up as 2, 34 and 544, which is 0x220.
    value = value * base + static_cast<uint32_t>(text[at] - '0');
    ++at;
  }
  return value;
}

}  // namespace

bool ReadUltrasndSetting(const std::vector<std::string>& environment, CardSetting& card) {
  for (const std::string& entry : environment) {
    if (entry.compare(0, 8, "ULTRASND") != 0 || entry.size() < 8) continue;
    size_t at = 8;
    card.CardPort = static_cast<uint16_t>(ReadNumber(entry, at, 16));
    ReadNumber(entry, at, 16);
    ReadNumber(entry, at, 16);
    card.CardIrq = static_cast<uint8_t>(ReadNumber(entry, at, 10));
    return true;
  }
  card = CardSetting{};
  return false;
}

}  // namespace swirl
