/*
 * Sends messages and error lines to stderr, or appends them to two separate strings while capture
 * is on.
 */
#include "platform/console.h"

#include <cstdio>

namespace swirl {

void Console::PrintMessage(const char* text) {
  std::string out;
  for (const char* p = text; *p != '$' && *p != '\0'; ++p) {
    // CR LF and a lone CR each become one newline, so "A\r\nB$" gives "A\nB".
    if (*p == '\r') {
      out += '\n';
      if (p[1] == '\n') ++p;
    } else {
      out += *p;
    }
  }
  if (capture_) {
    captured_ += out;
  } else {
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
  }
}

void Console::PrintReport(const char* text) {
  if (reports_shown_) PrintMessage(text);
}

void Console::Error(const std::string& line) {
  // Errors are not subject to reports_shown_, and '$' does not end them.
  if (capture_) {
    captured_errors_ += line + "\n";
  } else {
    std::fprintf(stderr, "swirl: %s\n", line.c_str());
    std::fflush(stderr);
  }
}

}  // namespace swirl
