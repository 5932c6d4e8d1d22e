#pragma once
// Console output of the DOS program: '$'-terminated text.
#include <string>

namespace swirl {

class Console {
 public:
  // Writes `text` up to, not including, its first '$'. A carriage return and
  // line feed pair, and a lone carriage return or line feed, each become one
  // host line feed.
  void PrintMessage(const char* text);

  // Where the text goes: standard output by default; tests capture it.
  void CaptureOutput(bool capture) { capture_ = capture; }
  const std::string& captured() const { return captured_; }

 private:
  bool capture_ = false;
  std::string captured_;
};

}  // namespace swirl
