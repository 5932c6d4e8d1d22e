#pragma once
// The processor's side of the I/O bus: how production code talks to devices.
//
// The emulated PC implements it and routes each port to its device; tests use
// small fakes that record the accesses, so a routine's exact register writes
// can be checked.
#include <cstdint>

namespace swirl {

class PortBus {
 public:
  virtual ~PortBus() = default;

  virtual uint8_t In8(uint16_t port) = 0;
  virtual void Out8(uint16_t port, uint8_t value) = 0;
  virtual uint16_t In16(uint16_t port) = 0;
  virtual void Out16(uint16_t port, uint16_t value) = 0;

  // The processor's interrupt flag (sti / cli). An interrupt routine starts
  // with interrupts held off; one that lets them in may be interrupted again.
  virtual void EnableInterrupts() = 0;
  virtual void DisableInterrupts() = 0;
};

}  // namespace swirl
