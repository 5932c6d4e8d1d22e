#pragma once
// Console output of the program: '$'-terminated text.
#include <string>

namespace swirl {

class Console {
 public:
  // Writes `text` up to, not including, its first '$'. A carriage return and
  // line feed pair, and a lone carriage return or line feed, each become one
  // host line feed.
  void PrintMessage(const char* text);

  // One line of diagnostics for the person running the program (what went
  // wrong and what to do), on standard error. As designed, the program had only its
  // two console messages; these lines are ours.
  void Error(const std::string& line);

  // Where the text goes: standard output and standard error by default;
  // tests capture it.
  void CaptureOutput(bool capture) { capture_ = capture; }
  const std::string& captured() const { return captured_; }
  const std::string& captured_errors() const { return captured_errors_; }

 private:
  bool capture_ = false;
  std::string captured_;
  std::string captured_errors_;
};

}  // namespace swirl
