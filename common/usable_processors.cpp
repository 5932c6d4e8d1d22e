#include "common/usable_processors.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace swirl {

int UsableProcessors() {
  // A mask wide enough for the machine: a set of the default size first,
  // then wider ones while the system says it is too small.
  for (int width = CPU_SETSIZE; width <= (1 << 16); width *= 2) {
    cpu_set_t* set = CPU_ALLOC(width);
    if (set == nullptr) break;
    const size_t bytes = CPU_ALLOC_SIZE(width);
    CPU_ZERO_S(bytes, set);
    const int got = sched_getaffinity(0, bytes, set);
    const int count = got == 0 ? CPU_COUNT_S(bytes, set) : 0;
    const int why = errno;
    CPU_FREE(set);
    if (got == 0) return std::max(count, 1);
    if (why != EINVAL) break;
  }
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace swirl
