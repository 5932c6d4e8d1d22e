#pragma once
// A synthesizer driven through its ports the way the program drives it, with
// shorthands for the register accesses the tests make.
#include <cstdint>
#include <vector>

#include "platform/gf1_registers.h"
#include "platform/gf1_synth.h"

namespace swirl::synth_test {

using namespace synth;

class TestCard {
 public:
  // The card as the chip is: volume and pan changes take effect at once.
  explicit TestCard(uint32_t memory_bytes = kMemoryBytes) : synth(memory_bytes) { synth.SetExactCard(true); }

  void Select(int voice) { synth.Write8(kPortVoiceSelect, static_cast<uint8_t>(voice)); }
  void Set8(uint8_t reg, uint8_t value) {
    synth.Write8(kPortRegisterSelect, reg);
    synth.Write8(kPortDataHigh, value);
  }
  void Set16(uint8_t reg, uint16_t value) {
    synth.Write8(kPortRegisterSelect, reg);
    synth.Write16(kPortDataLow, value);
  }
  uint8_t Get8(uint8_t reg) {
    synth.Write8(kPortRegisterSelect, reg);
    return synth.Read8(kPortDataHigh);
  }
  uint16_t Get16(uint8_t reg) {
    synth.Write8(kPortRegisterSelect, reg);
    return synth.Read16(kPortDataLow);
  }

  void SetMemoryAddress(uint32_t address) {
    Set8(kRegMemoryAddressHigh, MemoryAddressHighByte(address));
    Set16(kRegMemoryAddressLow, MemoryAddressLowWord(address));
  }
  void Poke(uint32_t address, uint8_t value) {
    SetMemoryAddress(address);
    synth.Write8(kPortMemoryData, value);
  }
  uint8_t Peek(uint32_t address) {
    SetMemoryAddress(address);
    return synth.Read8(kPortMemoryData);
  }
  void Poke16(uint32_t byte_address, int16_t value) {
    Poke(byte_address, static_cast<uint8_t>(value));
    Poke(byte_address + 1, static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
  }

  // A voice address as the two registers of a pair take it.
  void SetAddress(uint8_t high_reg, uint32_t address) {
    Set16(high_reg, AddressHighWord(address));
    Set16(static_cast<uint8_t>(high_reg + 1), AddressLowWord(address));
  }
  uint32_t Position() {
    const uint16_t high = Get16(kReadOffset + kRegPositionHigh);
    return AddressOfWords(high, Get16(kReadOffset + kRegPositionLow));
  }

  void Run() { Set8(kRegReset, kResetRunning | kResetOutputOn | kResetInterrupts); }
  void SetActiveVoices(int count) { Set8(kRegActiveVoices, ActiveVoicesValue(count)); }

  // Sets up the selected voice and starts it.
  void Play(uint8_t mode, uint32_t start, uint32_t loop_start, uint32_t end, uint16_t frequency,
            uint16_t volume = 0xF000, uint8_t pan = 0) {
    Set8(kRegVoiceControl, static_cast<uint8_t>(mode | kVoiceStopped | kVoiceStop));
    SetAddress(kRegLoopStartHigh, loop_start);
    SetAddress(kRegEndHigh, end);
    SetAddress(kRegPositionHigh, start);
    Set16(kRegFrequency, frequency);
    Set16(kRegVolume, volume);
    Set8(kRegPan, pan);
    Set8(kRegVoiceControl, mode);
  }

  // Mixes `frames` frames and gives the interleaved sums.
  std::vector<int32_t> Mix(int frames, int host_rate) {
    std::vector<int32_t> out(2 * static_cast<size_t>(frames), 0);
    synth.MixInto(out.data(), frames, host_rate);
    return out;
  }
  std::vector<int32_t> Left(int frames, int host_rate) {
    const std::vector<int32_t> both = Mix(frames, host_rate);
    std::vector<int32_t> left(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) left[f] = both[2 * f];
    return left;
  }

  Gf1Synth synth;
};

// With 14 active voices the card makes 44,100 frames a second; mixed at that
// rate, frequency 1024 moves a voice by exactly one value per frame.
inline constexpr int kCardRate14 = 44100;
inline constexpr uint16_t kOneValuePerFrame = 1024;

}  // namespace swirl::synth_test
