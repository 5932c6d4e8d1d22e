#pragma once
// Port offsets, register numbers and register bits of the emulated wavetable
// synthesizer. Port offsets count from the card's base port.
#include <cstdint>

namespace swirl::synth {

// Ports, as offsets from the base port.
inline constexpr uint16_t kPortMixControl = 0x000;
inline constexpr uint16_t kPortVoiceSelect = 0x102;
inline constexpr uint16_t kPortRegisterSelect = 0x103;
inline constexpr uint16_t kPortDataLow = 0x104;   // 16-bit data, or its low byte
inline constexpr uint16_t kPortDataHigh = 0x105;  // 8-bit data, or the high byte
inline constexpr uint16_t kPortMemoryData = 0x107;

// Voice registers, write numbers. The read number of each is 0x80 above it.
inline constexpr uint8_t kRegVoiceControl = 0x00;
inline constexpr uint8_t kRegFrequency = 0x01;
inline constexpr uint8_t kRegLoopStartHigh = 0x02;
inline constexpr uint8_t kRegLoopStartLow = 0x03;
inline constexpr uint8_t kRegEndHigh = 0x04;
inline constexpr uint8_t kRegEndLow = 0x05;
inline constexpr uint8_t kRegRampRate = 0x06;
inline constexpr uint8_t kRegRampStart = 0x07;
inline constexpr uint8_t kRegRampEnd = 0x08;
inline constexpr uint8_t kRegVolume = 0x09;
inline constexpr uint8_t kRegPositionHigh = 0x0A;
inline constexpr uint8_t kRegPositionLow = 0x0B;
inline constexpr uint8_t kRegPan = 0x0C;
inline constexpr uint8_t kRegRampControl = 0x0D;
inline constexpr uint8_t kRegActiveVoices = 0x0E;
inline constexpr uint8_t kReadOffset = 0x80;

// Global registers; each reads back under its own number.
inline constexpr uint8_t kRegMemoryAddressLow = 0x43;   // card address bits 0..15
inline constexpr uint8_t kRegMemoryAddressHigh = 0x44;  // card address bits 16..23
inline constexpr uint8_t kRegReset = 0x4C;

// Voice control bits.
inline constexpr uint8_t kVoiceStopped = 0x01;
inline constexpr uint8_t kVoiceStop = 0x02;
inline constexpr uint8_t kVoice16Bit = 0x04;
inline constexpr uint8_t kVoiceLoop = 0x08;
inline constexpr uint8_t kVoiceBidirectional = 0x10;
inline constexpr uint8_t kVoiceBackward = 0x40;

// Volume ramp control bits.
inline constexpr uint8_t kRampStopped = 0x01;
inline constexpr uint8_t kRampStop = 0x02;
inline constexpr uint8_t kRampDownward = 0x40;

// Reset register bits.
inline constexpr uint8_t kResetRunning = 0x01;
inline constexpr uint8_t kResetOutputOn = 0x02;
inline constexpr uint8_t kResetInterrupts = 0x04;  // stored; the card raises none

// Card geometry and clock.
inline constexpr int kVoices = 32;
inline constexpr int kMinActiveVoices = 14;
inline constexpr uint32_t kMemoryBytes = 1u << 20;  // 1 MB: four banks of 256 KB
inline constexpr uint32_t kAddressMask = kMemoryBytes - 1;
// The synthesizer mixes its active voices one after another; its output frame
// rate is this clock divided by the number of active voices (44,100 Hz at 14).
inline constexpr uint32_t kVoiceClock = 617400;

}  // namespace swirl::synth
