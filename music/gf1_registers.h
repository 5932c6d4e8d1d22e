/*
 * Names the port offsets and register numbers for driving the card. A register is reached by
 * writing its number to kRegisterSelect and then moving its value through kData16 or kData8; for
 * per-voice registers, kVoiceSelect must name the voice first.
 */
#pragma once
// The synthesizer's ports (offsets from the card's base port) and the
// registers the player uses.
#include <cstdint>

namespace swirl::gf1 {

inline constexpr uint16_t kMixControl = 0x000;
inline constexpr uint16_t kVoiceSelect = 0x102;
inline constexpr uint16_t kRegisterSelect = 0x103;
inline constexpr uint16_t kData16 = 0x104;
inline constexpr uint16_t kData8 = 0x105;
inline constexpr uint16_t kMemoryData = 0x107;

inline constexpr uint8_t kVoiceControl = 0x00;
inline constexpr uint8_t kFrequency = 0x01;
inline constexpr uint8_t kLoopStartHigh = 0x02;
inline constexpr uint8_t kLoopStartLow = 0x03;
inline constexpr uint8_t kEndHigh = 0x04;
inline constexpr uint8_t kEndLow = 0x05;
inline constexpr uint8_t kRampRate = 0x06;
inline constexpr uint8_t kRampStart = 0x07;
inline constexpr uint8_t kRampEnd = 0x08;
inline constexpr uint8_t kCurrentVolume = 0x09;
inline constexpr uint8_t kPositionHigh = 0x0A;
inline constexpr uint8_t kPositionLow = 0x0B;
inline constexpr uint8_t kPan = 0x0C;
inline constexpr uint8_t kRampControl = 0x0D;
inline constexpr uint8_t kActiveVoices = 0x0E;
// Reading a voice register uses its write number plus 0x80, as 0x09 becomes 0x89.
inline constexpr uint8_t kReadVoiceControl = 0x80;
inline constexpr uint8_t kReadCurrentVolume = 0x89;
inline constexpr uint8_t kReadRampControl = 0x8D;
// These two set the card address that kMemoryData accesses, one byte at a time.
inline constexpr uint8_t kMemoryAddressLow = 0x43;
inline constexpr uint8_t kMemoryAddressHigh = 0x44;
inline constexpr uint8_t kReset = 0x4C;

// Card memory is probed in steps of 256 KB.
inline constexpr uint32_t kMemoryStepBytes = 0x40000;
inline constexpr uint32_t kMaxMemorySteps = 5;

}  // namespace swirl::gf1
