#pragma once
// Outcome of loading a module: 1 or 0 as the loader returns it, and, for a
// refused module, a message that says what is wrong and where.
#include <cstddef>

namespace swirl {

inline constexpr size_t kLoadMessageBytes = 256;

struct LoadResult {
  int Loaded = 0;                         // 1 = loaded and the card is ready
  char Message[kLoadMessageBytes] = {};   // empty when loaded
};

// Formats the message of a refusal into `result` (printf-style) and marks it
// as not loaded.
void RefuseLoad(LoadResult& result, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

}  // namespace swirl
