/*
 * Keeps a Machine's emulated time level with the steady clock from a background thread. Start
 * launches Run, which repeatedly works out the present target and advances the machine to it until
 * Stop raises the flag and joins. Start does nothing while a thread is still joinable.
 */
#include "host/wall_clock.h"

#include <algorithm>
#include <chrono>

namespace swirl {

void WallClock::Start() {
  if (thread_.joinable()) return;
  stop_.store(false);
  thread_ = std::thread([this] { Run(); });
}

void WallClock::Stop() {
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}

void WallClock::Run() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // Targets count from the machine's time at launch, so time spent stopped is not caught up after
  // a restart.
  const uint64_t base = machine_.Now();
  while (!stop_.load(std::memory_order_acquire)) {
    uint64_t ns = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
    // Reducing to microseconds before multiplying keeps the 64-bit product a thousand times
    // smaller.
    uint64_t target = base + ns / 1000 * Machine::kTimerHz / 1000000;
    machine_.AdvanceTo(target);
    // Sleep until the next interrupt is due, but wake at least every 2 ms.
    uint64_t next = machine_.NextTimerExpiry();
    uint64_t wait_counts = next > target ? next - target : 0;
    uint64_t wait_us = std::min<uint64_t>(2000, wait_counts * 1000000 / Machine::kTimerHz);
    std::this_thread::sleep_for(std::chrono::microseconds(std::max<uint64_t>(wait_us, 200)));
  }
}

}  // namespace swirl
