/*
 * Gives the loader a sample memory to upload into. Selecting a register and writing the data ports
 * sets the two parts of the address; the memory port then reads or writes one byte there. The
 * address does not advance by itself, and past the end of memory reads give 0 and writes are
 * dropped.
 */
#include "tools/swirl_tune/sample_memory_card.h"

#include "platform/gf1_registers.h"

namespace swirl::tune {

SampleMemoryCard::SampleMemoryCard(uint16_t base) : base_(base), memory_(1u << 20, 0) {}

uint8_t SampleMemoryCard::In8(uint16_t port) {
  if (port == base_ + synth::kPortMemoryData && address_ < memory_.size()) {
    return memory_[address_];
  }
  return 0;
}

void SampleMemoryCard::Out8(uint16_t port, uint8_t value) {
  if (port == base_ + synth::kPortRegisterSelect) {
    selected_register_ = value;
  } else if (port == base_ + synth::kPortDataHigh &&
             selected_register_ == synth::kRegMemoryAddressHigh) {
    address_ = synth::WithMemoryAddressHigh(address_, value);
  } else if (port == base_ + synth::kPortMemoryData && address_ < memory_.size()) {
    memory_[address_] = value;
  }
}

uint16_t SampleMemoryCard::In16(uint16_t) { return 0; }

void SampleMemoryCard::Out16(uint16_t port, uint16_t value) {
  if (port == base_ + synth::kPortDataLow && selected_register_ == synth::kRegMemoryAddressLow) {
    address_ = synth::WithMemoryAddressLow(address_, value);
  }
}

}  // namespace swirl::tune
