/*
 * Models a card's sample memory behind its ports. A driver selects a register, writes the two
 * parts of the address through the data ports, then moves bytes through the memory data port; the
 * address stays put until it is set again. Accesses outside the card's ports are counted and
 * otherwise ignored, and memory writes are tallied by whether interrupts were on.
 */
#include "tests/music/fake_card.h"

#include "platform/gf1_registers.h"

namespace swirl::test {

FakeCard::FakeCard(uint16_t base, uint32_t memory_bytes)
    : memory(memory_bytes, 0), base_(base) {}

bool FakeCard::Mine(uint16_t port) const {
  return port == base_ + synth::kPortMixControl ||
         (port >= base_ + synth::kPortVoiceSelect && port <= base_ + synth::kPortMemoryData);
}

uint8_t FakeCard::In8(uint16_t port) {
  ++accesses;
  if (!Mine(port)) {
    ++foreign_accesses;
    return 0xFF;
  }
  if (port == base_ + synth::kPortMemoryData) {
    // Addresses without memory behind them do not hold what was written.
    return address_ < memory.size() ? memory[address_] : 0;
  }
  return 0;
}

void FakeCard::Out8(uint16_t port, uint8_t value) {
  ++accesses;
  if (!Mine(port)) {
    ++foreign_accesses;
    return;
  }
  if (port == base_ + synth::kPortRegisterSelect) {
    selected_register_ = value;
  } else if (port == base_ + synth::kPortDataHigh) {
    if (selected_register_ == synth::kRegMemoryAddressHigh) {
      address_ = synth::WithMemoryAddressHigh(address_, value);
    }
  } else if (port == base_ + synth::kPortMemoryData) {
    ++memory_writes;
    // run_ grows only while interrupts are off and restarts at each enable or disable call. The
    // longest run is updated as it grows, so one that is never closed still counts.
    if (interrupts_enabled) {
      ++writes_with_interrupts_on;
    } else if (++run_ > longest_interrupts_off_run) {
      longest_interrupts_off_run = run_;
    }
    // A write past the end has been counted by now but is dropped, so reading it back gives 0.
    if (address_ < memory.size()) memory[address_] = value;
  }
}

uint16_t FakeCard::In16(uint16_t port) {
  ++accesses;
  if (!Mine(port)) ++foreign_accesses;
  return 0;
}

void FakeCard::Out16(uint16_t port, uint16_t value) {
  ++accesses;
  if (!Mine(port)) {
    ++foreign_accesses;
    return;
  }
  if (port == base_ + synth::kPortDataLow && selected_register_ == synth::kRegMemoryAddressLow) {
    address_ = synth::WithMemoryAddressLow(address_, value);
  }
}

void FakeCard::EnableInterrupts() {
  interrupts_enabled = true;
  run_ = 0;
}

void FakeCard::DisableInterrupts() {
  interrupts_enabled = false;
  run_ = 0;
}

}  // namespace swirl::test
