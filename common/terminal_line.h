#pragma once
// A line of progress redrawn in place on a terminal: each Show replaces the
// text, Clear removes it (before other messages, and at the end). swirl's
// frame counter, swirl-tune's render bar and swirl-pack's step count all
// draw through it.
#include <iosfwd>
#include <string>

namespace swirl {

class TerminalLine {
 public:
  // Draws on `out`; shows nothing when `enabled` is false (no terminal, or
  // --quiet).
  TerminalLine(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}
  ~TerminalLine() { Clear(); }
  TerminalLine(const TerminalLine&) = delete;
  TerminalLine& operator=(const TerminalLine&) = delete;

  bool enabled() const { return enabled_; }
  bool shown() const { return shown_; }
  void Show(const std::string& text);
  void Clear();

  // Whether standard error is a terminal.
  static bool StandardErrorIsTerminal();

 private:
  std::ostream& out_;
  bool enabled_;
  bool shown_ = false;
};

}  // namespace swirl
