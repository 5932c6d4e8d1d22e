#include "music/card_memory.h"

#include "platform/gf1_registers.h"
#include "platform/machine.h"

namespace swirl {
namespace {

// What the probe writes at each step of card memory and expects back.
constexpr uint8_t kProbeByte = 0xAA;

template <typename Bus>
void SetMemoryAddressHigh(Bus& bus, uint16_t base, uint32_t address) {
  bus.Out8(base + synth::kPortRegisterSelect, synth::kRegMemoryAddressHigh);
  bus.Out8(base + synth::kPortDataHigh, synth::MemoryAddressHighByte(address));
}

template <typename Bus>
void SetMemoryAddressLow(Bus& bus, uint16_t base, uint32_t address) {
  bus.Out8(base + synth::kPortRegisterSelect, synth::kRegMemoryAddressLow);
  bus.Out16(base + synth::kPortDataLow, synth::MemoryAddressLowWord(address));
}

}  // namespace

uint32_t DetectCard(const PlayerState& state, PortBus& bus) {
  const uint16_t base = state.CardPort;
  if (base == 0) return 0;
  uint32_t found = 0;
  for (uint32_t k = 0; k < kMaxMemorySteps; ++k) {
    const uint32_t address = k * kMemoryStepBytes;
    SetMemoryAddressHigh(bus, base, address);
    SetMemoryAddressLow(bus, base, address);
    bus.Out8(base + synth::kPortMemoryData, kProbeByte);
    if (bus.In8(base + synth::kPortMemoryData) != kProbeByte) break;
    ++found;
  }
  return found;
}

namespace {

// Written once over any bus: on the emulated PC the machine's port functions
// are called directly, so that the short path of each access is inlined.
template <typename Bus>
void UploadOn(const PlayerState& state, Bus& bus, const uint8_t* block, uint32_t length) {
  const uint16_t base = state.CardPort;
  if (base == 0) return;
  const uint32_t units = length / 16;
  uint32_t address = 0;
  for (uint32_t unit = 0; unit < units; ++unit) {
    bus.DisableInterrupts();
    // A unit never crosses a 64 KB line, so the high address byte is set
    // once per unit and only the low word per byte.
    SetMemoryAddressHigh(bus, base, address);
    bus.Out8(base + synth::kPortRegisterSelect, synth::kRegMemoryAddressLow);
    for (uint32_t i = 0; i < 16; ++i) {
      bus.Out16(base + synth::kPortDataLow, synth::MemoryAddressLowWord(address));
      bus.Out8(base + synth::kPortMemoryData, block[address]);
      ++address;
    }
    bus.EnableInterrupts();
  }
}

}  // namespace

void UploadSamples(const PlayerState& state, PortBus& bus, const uint8_t* block,
                   uint32_t length) {
  if (auto* pc = dynamic_cast<Machine*>(&bus)) return UploadOn(state, *pc, block, length);
  UploadOn(state, bus, block, length);
}

}  // namespace swirl
