#include "platform/interrupt_controller.h"

namespace swirl {

void InterruptController::WritePort(uint16_t port, uint8_t value) {
  if (port == kMaskPort) {
    mask_ = value;
  } else if (port == kCommandPort && value == kEndOfInterrupt) {
    // Non-specific: ends the highest-priority line in service.
    for (int line = 0; line < 8; ++line) {
      if (in_service_ & (1u << line)) {
        in_service_ = static_cast<uint8_t>(in_service_ & ~(1u << line));
        break;
      }
    }
    ++end_of_interrupts_;
  }
}

uint8_t InterruptController::ReadPort(uint16_t port) const {
  return port == kMaskPort ? mask_ : requested_;
}

int InterruptController::Pending() const {
  for (int line = 0; line < 8; ++line) {
    // Tested before the request, so a line in service also blocks its own new request.
    if (in_service_ & (1u << line)) return -1;  // this line or a higher one is being served
    if ((requested_ & ~mask_) & (1u << line)) return line;
  }
  return -1;
}

int InterruptController::Acknowledge() {
  int line = Pending();
  if (line >= 0) {
    // Clearing the request here lets another one latch while the routine runs.
    requested_ = static_cast<uint8_t>(requested_ & ~(1u << line));
    in_service_ = static_cast<uint8_t>(in_service_ | (1u << line));
  }
  return line;
}

}  // namespace swirl
