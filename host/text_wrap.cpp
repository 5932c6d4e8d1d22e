/*
 * Breaks text greedily: each line takes as many characters as fit, then backs up to the last space
 * if a word would be split.
 */
#include "host/text_wrap.h"

#include <algorithm>

namespace swirl {

std::vector<std::string> WrapText(const std::string& text, int columns) {
  std::vector<std::string> lines;
  const size_t width = static_cast<size_t>(std::max(1, columns));
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;  // a line never starts with the space it broke at
    if (at >= text.size()) break;
    size_t end = std::min(text.size(), at + width);
    if (end < text.size() && text[end] != ' ') {
      const size_t space = text.rfind(' ', end);
      // Without a space past `at` the word is cut at the width, so each pass still moves on.
      if (space != std::string::npos && space > at) end = space;
    }
    std::string line = text.substr(at, end - at);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    at = end;
  }
  return lines;
}

}  // namespace swirl
