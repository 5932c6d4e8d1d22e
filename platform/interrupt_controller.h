#pragma once
// The interrupt controller: eight lines, line 0 (the timer) the highest.
//
// A line's request is latched until the processor takes it; a taken line is
// in service until the routine writes the non-specific end of interrupt
// (0x20 to port 0x20). While a line is in service, it and the lines below it
// wait.
#include <cstdint>

namespace swirl {

class InterruptController {
 public:
  static constexpr uint16_t kCommandPort = 0x20;
  static constexpr uint16_t kMaskPort = 0x21;
  static constexpr uint8_t kEndOfInterrupt = 0x20;

  void WritePort(uint16_t port, uint8_t value);
  uint8_t ReadPort(uint16_t port) const;

  void Request(int line) { requested_ |= static_cast<uint8_t>(1u << line); }
  // The line the processor would take now, or -1.
  int Pending() const;
  // The processor takes the pending line: it goes from requested to in service.
  int Acknowledge();

  uint8_t in_service() const { return in_service_; }
  uint8_t requested() const { return requested_; }
  int end_of_interrupts() const { return end_of_interrupts_; }

 private:
  uint8_t requested_ = 0;
  uint8_t in_service_ = 0;
  uint8_t mask_ = 0;
  int end_of_interrupts_ = 0;
};

}  // namespace swirl
