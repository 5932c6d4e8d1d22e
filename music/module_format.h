#pragma once
// Byte layout of an MXM module and little-endian readers for it.
//
// The replay follows offsets and reads the instrument blocks, envelopes and
// sample headers straight from the module buffer, so these readers are the
// one place that knows where each field sits.
#include <cstdint>

namespace swirl {

inline constexpr uint32_t kModuleMagic = 0x004D584D;  // "MXM" and a zero byte
inline constexpr uint32_t kModuleHeaderBytes = 0x750;
// The production reads "tune.dat" whole into a buffer of this size.
inline constexpr uint32_t kModuleBufferBytes = 700000;

// Module header field offsets.
namespace mxm_header {
inline constexpr uint32_t kMagic = 0x000;
inline constexpr uint32_t kSongLength = 0x004;
inline constexpr uint32_t kRestartPosition = 0x008;
inline constexpr uint32_t kChannelCount = 0x00C;
inline constexpr uint32_t kInstrumentCount = 0x014;
inline constexpr uint32_t kInitialSpeed = 0x018;
inline constexpr uint32_t kInitialTempo = 0x019;
inline constexpr uint32_t kModuleFlags = 0x01A;
inline constexpr uint32_t kSampleDataOffset = 0x01C;
inline constexpr uint32_t kSampleBytes8 = 0x020;
inline constexpr uint32_t kSampleWords16 = 0x024;
inline constexpr uint32_t kMinPeriod = 0x028;
inline constexpr uint32_t kMaxPeriod = 0x02C;
inline constexpr uint32_t kInitialPan = 0x030;
inline constexpr uint32_t kOrderTable = 0x050;
inline constexpr uint32_t kInstrumentOffsets = 0x150;
inline constexpr uint32_t kPatternOffsets = 0x350;
}  // namespace mxm_header

// Instrument block field offsets.
namespace mxm_instrument {
inline constexpr uint32_t kSampleCount = 0x00;
inline constexpr uint32_t kKeymap = 0x04;
inline constexpr uint32_t kFadeout = 0x64;
inline constexpr uint32_t kVibratoWaveform = 0x66;
inline constexpr uint32_t kVibratoSweep = 0x67;
inline constexpr uint32_t kVibratoDepth = 0x68;
inline constexpr uint32_t kVibratoRate = 0x69;
inline constexpr uint32_t kVolumeEnvelope = 0x6A;
inline constexpr uint32_t kPanningEnvelope = 0x9E;
inline constexpr uint32_t kSampleHeaders = 0x100;
inline constexpr uint32_t kSampleHeaderBytes = 16;
inline constexpr uint32_t kKeymapNotes = 96;
}  // namespace mxm_instrument

// Envelope field offsets (52 bytes).
namespace mxm_envelope {
inline constexpr uint32_t kFinalPoint = 0;
inline constexpr uint32_t kSustainPoint = 1;
inline constexpr uint32_t kLoopStart = 2;
inline constexpr uint32_t kLoopEnd = 3;
inline constexpr uint32_t kPoints = 4;
inline constexpr uint32_t kPointCount = 12;
inline constexpr uint32_t kBytes = 52;
}  // namespace mxm_envelope

// Sample header field offsets (16 bytes).
namespace mxm_sample {
inline constexpr uint32_t kStart = 0x0;
inline constexpr uint32_t kLoopStart = 0x3;
inline constexpr uint32_t kEnd = 0x6;
inline constexpr uint32_t kMode = 0x9;
inline constexpr uint32_t kDefaultVolume = 0xA;
inline constexpr uint32_t kDefaultPan = 0xB;
inline constexpr uint32_t kPitchOffset = 0xC;
}  // namespace mxm_sample

// ModuleFlags bits.
inline constexpr uint8_t kLinearPitch = 0x01;
inline constexpr uint8_t kKeepChannelPan = 0x02;
inline constexpr uint8_t kDeltaCoded = 0x04;

// Voice mode bits of a sample, as the card's voice control register takes them.
inline constexpr uint8_t kMode16Bit = 0x04;
inline constexpr uint8_t kModeLoop = 0x08;
inline constexpr uint8_t kModeBidirectional = 0x10;

// Lead byte of a packed channel entry.
inline constexpr uint8_t kEntryChannelMask = 0x1F;
inline constexpr uint8_t kEntryHasNote = 0x20;
inline constexpr uint8_t kEntryHasVolume = 0x40;
inline constexpr uint8_t kEntryHasEffect = 0x80;

inline constexpr uint8_t kNoteKeyOff = 97;

inline uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ReadU24(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16);
}
inline uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline int16_t ReadS16(const uint8_t* p) {
  return static_cast<int16_t>(ReadU16(p));
}
inline int32_t ReadS32(const uint8_t* p) {
  return static_cast<int32_t>(ReadU32(p));
}

// Envelope point i: segment length and value.
inline uint16_t EnvelopeLength(const uint8_t* envelope, uint32_t point) {
  return ReadU16(envelope + mxm_envelope::kPoints + 4 * point);
}
inline uint16_t EnvelopeValue(const uint8_t* envelope, uint32_t point) {
  return ReadU16(envelope + mxm_envelope::kPoints + 4 * point + 2);
}

inline const uint8_t* SampleHeaderOf(const uint8_t* instrument,
                                     uint32_t index) {
  return instrument + mxm_instrument::kSampleHeaders +
         mxm_instrument::kSampleHeaderBytes * index;
}

// Byte offset in the decoded sample data of the value at voice address
// `address`: 8-bit samples address bytes; 16-bit samples count 16-bit values
// inside a 256 KB bank.
inline uint32_t SampleByteOffset(uint32_t address, bool sixteen_bit) {
  if (!sixteen_bit) return address;
  return (address & 0xC0000) + 2 * (address & 0x1FFFF);
}

}  // namespace swirl
