#include "platform/interval_timer.h"

#include <cstddef>

namespace swirl {

namespace {
constexpr size_t kHistoryLimit = 1 << 16;
}

IntervalTimer::IntervalTimer() = default;

void IntervalTimer::WritePort(uint16_t port, uint8_t value, uint64_t now) {
  if (port == kControlPort) {
    if ((value >> 6) != 0) return;  // only channel 0 is wired to anything
    if (((value >> 4) & 3) == 0) return;  // counter latch: nothing we model reads it
    control_ = value;
    running_ = false;  // the channel waits for its new count
    start_ = now;
    want_high_ = false;
    return;
  }
  if (port != kChannel0Port) return;
  unsigned access = (control_ >> 4) & 3;  // 1 = low only, 2 = high only, 3 = low then high
  uint32_t count;
  if (access == 3 && !want_high_) {
    low_ = value;
    want_high_ = true;
    return;
  }
  if (access == 3) {
    count = low_ | (uint32_t{value} << 8);
    want_high_ = false;
  } else if (access == 1) {
    count = value;
  } else {
    count = uint32_t{value} << 8;
  }
  if (count == 0) count = 65536;
  count_ = count;
  if (!running_) {
    running_ = true;
    next_expiry_ = start_ + count_;
    if (history_.size() < kHistoryLimit) history_.push_back({start_, count_, control_});
  }
  // A count written while the channel runs takes effect at the next period.
}

void IntervalTimer::Expire() {
  start_ = next_expiry_;
  next_expiry_ = start_ + count_;
}

}  // namespace swirl
