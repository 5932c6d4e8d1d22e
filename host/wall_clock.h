#pragma once
// A clock source that follows the wall clock: a thread that runs the
// machine's emulated time in step with real time. Used when no audio device
// sets the pace. If the process stalls (a debugger, a slow machine), the
// thread catches up by delivering every interrupt that fell due, in order.
#include <atomic>
#include <thread>

#include "platform/machine.h"

namespace swirl {

class WallClock {
 public:
  explicit WallClock(Machine& machine) : machine_(machine) {}
  ~WallClock() { Stop(); }
  WallClock(const WallClock&) = delete;
  WallClock& operator=(const WallClock&) = delete;

  void Start();
  void Stop();

 private:
  void Run();

  Machine& machine_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

}  // namespace swirl
