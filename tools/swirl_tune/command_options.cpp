/*
 * Turns command-line text into bounded numbers. Both parsers check the characters first, then
 * convert, then check the range, and they write `value` only on success, so a refused text leaves
 * the caller's number as it was.
 */
#include "tools/swirl_tune/command_options.h"

#include <cstdlib>

namespace swirl::tune {

bool ParseWhole(const std::string& text, uint64_t low, uint64_t high, uint64_t& value) {
  // Twelve digits stay far below the 64-bit limit, so the conversion cannot overflow.
  if (text.empty() || text.size() > 12) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const uint64_t v = std::strtoull(text.c_str(), nullptr, 10);
  if (v < low || v > high) return false;
  value = v;
  return true;
}

bool ParseSeconds(const std::string& text, double high, double& value) {
  // Digits with at most one point, so that "1e3", "inf" and "0x10" are refused.
  if (text.empty() || text.size() > 16) return false;
  int points = 0, digits = 0;
  for (char c : text) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  if (points > 1 || digits == 0) return false;
  const double v = std::strtod(text.c_str(), nullptr);
  if (!(v > 0) || v > high) return false;
  value = v;
  return true;
}

}  // namespace swirl::tune
