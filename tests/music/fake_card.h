#pragma once
// A sound card with nothing but its sample memory: the memory address
// registers, the memory data port and 1 MB (or less) of memory. Enough to
// answer the memory probe and to receive an upload, and it records how the
// upload went.
#include <cstdint>
#include <vector>

#include "platform/port_bus.h"

namespace swirl::test {

class FakeCard : public PortBus {
 public:
  explicit FakeCard(uint16_t base = 0x220, uint32_t memory_bytes = 1u << 20);

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;
  uint16_t In16(uint16_t port) override;
  void Out16(uint16_t port, uint16_t value) override;
  void EnableInterrupts() override;
  void DisableInterrupts() override;

  std::vector<uint8_t> memory;
  uint32_t accesses = 0;           // every port access
  uint32_t foreign_accesses = 0;   // accesses outside the card's ports
  uint32_t memory_writes = 0;
  uint32_t writes_with_interrupts_on = 0;
  uint32_t longest_interrupts_off_run = 0;  // memory writes in one cli..sti
  bool interrupts_enabled = true;

 private:
  bool Mine(uint16_t port) const;

  uint16_t base_;
  uint8_t selected_register_ = 0;
  uint32_t address_ = 0;
  uint32_t run_ = 0;
};

}  // namespace swirl::test
