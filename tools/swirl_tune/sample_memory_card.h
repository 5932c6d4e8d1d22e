#pragma once
// A stand-in sound card for the tools: it has the sample memory (1 MB) and
// its address registers, so that the loader finds a card and can upload;
// nothing else. Voices are not needed to compute the replay's values.
#include <cstdint>
#include <vector>

#include "platform/port_bus.h"

namespace swirl::tune {

class SampleMemoryCard : public PortBus {
 public:
  explicit SampleMemoryCard(uint16_t base);

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;
  uint16_t In16(uint16_t port) override;
  void Out16(uint16_t port, uint16_t value) override;
  void EnableInterrupts() override {}
  void DisableInterrupts() override {}

  const std::vector<uint8_t>& memory() const { return memory_; }

 private:
  uint16_t base_;
  uint8_t selected_register_ = 0;
  uint32_t address_ = 0;
  std::vector<uint8_t> memory_;
};

}  // namespace swirl::tune
