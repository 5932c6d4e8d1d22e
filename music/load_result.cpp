/*
 * Formats a refusal message into the result's fixed buffer, cutting off text that does not fit.
 */
#include "music/load_result.h"

#include <cstdarg>
#include <cstdio>

namespace swirl {

void RefuseLoad(LoadResult& result, const char* format, ...) {
  result.Loaded = 0;
  va_list args;
  va_start(args, format);
  std::vsnprintf(result.Message, sizeof(result.Message), format, args);
  va_end(args);
}

}  // namespace swirl
