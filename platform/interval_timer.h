#pragma once
// Channel 0 of the programmable interval timer, in mode 2 (rate generator).
//
// The timer knows only the emulated time it is told: each port write comes
// with the moment it happens. Writing the control word restarts the count, so
// a new interval runs from the moment it is programmed; once both bytes of the
// count are in, the channel fires every `count` input clocks. A count of 0
// means 65,536.
#include <cstdint>
#include <limits>
#include <vector>

namespace swirl {

class IntervalTimer {
 public:
  static constexpr uint16_t kChannel0Port = 0x40;
  static constexpr uint16_t kControlPort = 0x43;
  // The control word of channel 0 as rate generator: select channel 0 (bits
  // 7-6 = 00), count written low byte then high byte (bits 5-4 = 11), mode 2
  // (bits 3-1 = 010), binary count (bit 0 = 0).
  static constexpr uint8_t kChannel0RateGenerator = 0x34;
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

  struct Programming {
    uint64_t at;      // when the control word was written
    uint32_t count;   // 1..65,536
    uint8_t control;  // the control word
  };

  // The power-on state: counting 65,536 from time 0, as the BIOS leaves it.
  IntervalTimer();

  void WritePort(uint16_t port, uint8_t value, uint64_t now);

  // When the channel fires next; kNever while it waits for its count.
  uint64_t next_expiry() const { return running_ ? next_expiry_ : kNever; }
  // Called when the time reaches next_expiry(): starts the next period.
  void Expire();

  uint32_t count() const { return count_; }
  // Every count programmed, in order (kept for tests and diagnostics; the
  // list is bounded).
  const std::vector<Programming>& history() const { return history_; }
  void ClearHistory() { history_.clear(); }

 private:
  uint32_t count_ = 65536;
  bool running_ = true;
  uint64_t start_ = 0;
  uint64_t next_expiry_ = 65536;
  uint8_t control_ = kChannel0RateGenerator;
  bool want_high_ = false;
  uint8_t low_ = 0;
  std::vector<Programming> history_;
};

}  // namespace swirl
