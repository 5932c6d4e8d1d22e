#pragma once
// The ports, registers and register fields of the emulated wavetable
// synthesizer, and helpers that pack and unpack the fields. The card and
// the program's voice output both speak through these names.
//
// Ports, as offsets from the card's base port:
//
//   offset  port              access
//   0x000   mix control       write: line in, output, microphone, latches
//   0x102   voice select      the voice (0..31) the voice registers address
//   0x103   register select   the register the data ports reach
//   0x104   data low          a 16-bit register as a word, or its low byte
//   0x105   data high         an 8-bit register, or a 16-bit one's high byte
//   0x107   memory data       the byte of card memory at the memory address
//
// Registers, by register select. A voice register is written under its write
// number and read under the read number 0x80 above it; a global register
// reads back under its own number.
//
//   write  read  bits  register             fields
//   0x00   0x80   8    voice control        7 irq | 6 backward | 5 irq on | 4 bidirectional
//                                           3 loop | 2 16-bit | 1 stop | 0 stopped
//   0x01   0x81  16    frequency            position step: frequency / 1024 values a card frame
//   0x02   0x82  16    loop start high      12..0: address bits 19..7
//   0x03   0x83  16    loop start low       15..9: address bits 6..0 | 8..0: fraction
//   0x04   0x84  16    end high             as loop start high
//   0x05   0x85  16    end low              as loop start low
//   0x06   0x86   8    ramp rate            7..6: scale (every 8^scale card frames) | 5..0: increment
//   0x07   0x87   8    ramp start           the lower limit: a volume's high byte
//   0x08   0x88   8    ramp end             the upper limit: a volume's high byte
//   0x09   0x89  16    volume               15..12: exponent | 11..0: mantissa (gf1_volume.h)
//   0x0A   0x8A  16    position high        as loop start high
//   0x0B   0x8B  16    position low         as loop start low
//   0x0C   0x8C   8    pan                  3..0: 0 left .. 15 right
//   0x0D   0x8D   8    ramp control         7 irq | 6 downward | 5 irq on | 4 bidirectional
//                                           3 loop | 1 stop | 0 stopped
//   0x0E   0x8E   8    active voices        7..6: set | 4..0: voices - 1 (14 at the least)
//   0x43   0x43  16    memory address low   card address bits 15..0
//   0x44   0x44   8    memory address high  7..0: card address bits 23..16
//   0x4C   0x4C   8    reset                2 interrupts on | 1 output on | 0 running
//
// An address pair (loop start, end, position) holds a 20-bit address of a
// sample value and 9 bits of fraction; the card keeps a pair as one 32-bit
// value, high word << 16 | low word, so the address sits in bits 28..9.
// The interrupt bits are stored and read back; the card raises no interrupt.
#include <algorithm>
#include <cstdint>

namespace swirl::synth {

// Ports, as offsets from the base port.
inline constexpr uint16_t kPortMixControl = 0x000;
inline constexpr uint16_t kPortVoiceSelect = 0x102;
inline constexpr uint16_t kPortRegisterSelect = 0x103;
inline constexpr uint16_t kPortDataLow = 0x104;   // 16-bit data, or its low byte
inline constexpr uint16_t kPortDataHigh = 0x105;  // 8-bit data, or the high byte
inline constexpr uint16_t kPortMemoryData = 0x107;
// The span of ports the card decodes from its base.
inline constexpr uint16_t kPortSpan = 0x108;

// Mix control bits. The emulated card keeps the value; it has no line input
// or microphone to mix in, and its output is the synthesizer's alone.
inline constexpr uint8_t kMixLineInOff = 0x01;
inline constexpr uint8_t kMixOutputOff = 0x02;
inline constexpr uint8_t kMixMicrophoneOn = 0x04;
inline constexpr uint8_t kMixLatchesOn = 0x08;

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
// The first number past the voice registers' write numbers.
inline constexpr uint8_t kFirstGlobalRegister = 0x40;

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
// What a write of voice control keeps: the interrupt report is the card's.
inline constexpr uint8_t kVoiceWritable = 0x7F;

// Volume ramp control bits.
inline constexpr uint8_t kRampStopped = 0x01;
inline constexpr uint8_t kRampStop = 0x02;
inline constexpr uint8_t kRampLoop = 0x08;
inline constexpr uint8_t kRampBidirectional = 0x10;
inline constexpr uint8_t kRampDownward = 0x40;
inline constexpr uint8_t kRampWritable = 0x7F;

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

// ---- field helpers

// Whether a register is 16 bits wide (a word at the data port), by write or
// read number.
constexpr bool IsWideRegister(uint8_t reg) {
  const uint8_t voice_reg = reg >= kReadOffset ? static_cast<uint8_t>(reg - kReadOffset) : reg;
  switch (voice_reg) {
    case kRegFrequency:
    case kRegLoopStartHigh:
    case kRegLoopStartLow:
    case kRegEndHigh:
    case kRegEndLow:
    case kRegVolume:
    case kRegPositionHigh:
    case kRegPositionLow:
      return true;
    default:
      return reg == kRegMemoryAddressLow;
  }
}

// The read number of a register: 0x80 above a voice register's write number.
constexpr uint8_t ReadNumber(uint8_t reg) {
  return reg < kFirstGlobalRegister ? static_cast<uint8_t>(reg + kReadOffset) : reg;
}

// An address pair's words for a sample value's address (no fraction), and
// the address back from them.
inline constexpr uint32_t kAddressHighMask = 0x1FFF;  // the high word's 13 bits
inline constexpr int kAddressLowBits = 7;             // address bits in the low word
inline constexpr int kPairFractionBits = 9;           // fraction bits below them
constexpr uint16_t AddressHighWord(uint32_t address) {
  return static_cast<uint16_t>((address >> kAddressLowBits) & kAddressHighMask);
}
constexpr uint16_t AddressLowWord(uint32_t address) {
  return static_cast<uint16_t>((address & ((1u << kAddressLowBits) - 1)) << kPairFractionBits);
}
constexpr uint32_t AddressOfWords(uint16_t high, uint16_t low) {
  return ((high & kAddressHighMask) << kAddressLowBits) | (uint32_t{low} >> kPairFractionBits);
}
// A pair kept as one value (high word << 16 | low word) with one word
// replaced; the high word keeps its 13 bits.
constexpr uint32_t PairWithHighWord(uint32_t pair, uint16_t high) {
  return ((high & kAddressHighMask) << 16) | (pair & 0xFFFFu);
}
constexpr uint32_t PairWithLowWord(uint32_t pair, uint16_t low) { return (pair & 0xFFFF0000u) | low; }
constexpr uint16_t HighWordOf(uint32_t pair) { return static_cast<uint16_t>(pair >> 16); }
constexpr uint16_t LowWordOf(uint32_t pair) { return static_cast<uint16_t>(pair); }

// The memory address registers hold 24 bits of card address; what no memory
// or port answers reads as this.
inline constexpr uint32_t kMemoryAddressMask = 0xFFFFFF;
inline constexpr uint8_t kNothingAnswers = 0xFF;

// The memory address registers: a card address's high byte and low word,
// and an address with one of them replaced.
constexpr uint8_t MemoryAddressHighByte(uint32_t address) { return static_cast<uint8_t>(address >> 16); }
constexpr uint16_t MemoryAddressLowWord(uint32_t address) { return static_cast<uint16_t>(address); }
constexpr uint32_t WithMemoryAddressHigh(uint32_t address, uint8_t high) {
  return (address & 0xFFFFu) | (uint32_t{high} << 16);
}
constexpr uint32_t WithMemoryAddressLow(uint32_t address, uint16_t low) { return (address & 0xFF0000u) | low; }

// The active voices register for a number of voices (1..32), and the number
// the card mixes for a value of it.
inline constexpr uint8_t kActiveVoicesSet = 0xC0;  // bits 7..6, set in every write
inline constexpr uint8_t kActiveVoicesCount = 0x1F;
constexpr uint8_t ActiveVoicesValue(int voices) {
  return static_cast<uint8_t>(((voices - 1) & kActiveVoicesCount) | kActiveVoicesSet);
}
constexpr int ActiveVoicesOf(uint8_t value) { return std::max((value & kActiveVoicesCount) + 1, kMinActiveVoices); }

// The ramp rate register: a scale (0..3) and an increment (0..63).
inline constexpr int kRampIncrementMask = 0x3F;
inline constexpr int kRampScaleShift = 6;
constexpr uint8_t RampRateValue(int scale, int increment) {
  return static_cast<uint8_t>((scale << kRampScaleShift) | (increment & kRampIncrementMask));
}
constexpr int RampScaleOf(uint8_t rate) { return rate >> kRampScaleShift; }
constexpr int RampIncrementOf(uint8_t rate) { return rate & kRampIncrementMask; }

// The ramp limits hold the high byte of a volume.
constexpr uint8_t RampLimitOf(uint16_t volume) { return static_cast<uint8_t>(volume >> 8); }
constexpr uint16_t VolumeOfRampLimit(uint8_t limit) { return static_cast<uint16_t>(limit << 8); }

// The pan register's position, 0 (left) to 15 (right).
inline constexpr uint8_t kPanMask = 0x0F;

}  // namespace swirl::synth
