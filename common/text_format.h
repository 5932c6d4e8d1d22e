#pragma once
// printf-style formatting into a string, for the tools' reports and
// messages (the page's libc++ has no std::format).
#include <string>

namespace swirl {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace swirl
