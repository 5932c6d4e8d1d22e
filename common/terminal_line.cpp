/*
 * Rewrites one terminal row with a carriage return, the text and an erase code, so a shorter text
 * leaves no tail.
 */
#include "common/terminal_line.h"

#include <unistd.h>

#include <ostream>

namespace swirl {

void TerminalLine::Show(const std::string& text) {
  if (!enabled_) return;
  out_ << "\r" << text << "\x1b[K" << std::flush;
  shown_ = true;
}

void TerminalLine::Clear() {
  if (!shown_) return;
  out_ << "\r\x1b[K" << std::flush;
  shown_ = false;
}

bool TerminalLine::StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace swirl
