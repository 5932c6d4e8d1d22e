#include "platform/console.h"

#include <cstdio>

namespace swirl {

void Console::PrintMessage(const char* text) {
  std::string out;
  for (const char* p = text; *p != '$' && *p != '\0'; ++p) {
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
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  }
}

}  // namespace swirl
