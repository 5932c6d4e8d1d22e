#pragma once
// An XM (Extended Module) module in memory, close to the file's own fields.
//
// Values are kept as the file stores them (notes 1..96 and 97 for key off,
// effect numbers 0..35 for the letters 0..9 and A..Z, envelope points as
// absolute ticks), except that sample data is held decoded (the file stores
// differences) and sample lengths and loop bounds count sample values rather
// than bytes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace swirl::xm {

inline constexpr uint16_t kVersion = 0x0104;
inline constexpr uint8_t kKeyOff = 97;
inline constexpr uint32_t kMaxChannels = 32;
inline constexpr uint32_t kMaxPatterns = 256;
inline constexpr uint32_t kMaxInstruments = 128;
inline constexpr uint32_t kMaxOrders = 256;
inline constexpr uint32_t kMaxRows = 256;
inline constexpr uint32_t kMaxEnvelopePoints = 12;
inline constexpr uint32_t kKeymapNotes = 96;

// XM numbers its effect letters 0..9 and A..Z as 0..35, as the player
// numbers its own effects (music/effect_commands.h), and each letter the
// player has means the same in both. The one XM-only form is letter E: XM
// writes the extended commands as E with the sub-command (fx::ext) in the
// parameter's high nibble, where the player gives each a number of its own.
inline constexpr uint8_t kEffectExtended = 0x0E;  // Exy
inline constexpr uint8_t kEffectLetters = 36;
// The parameter of extended command `command` (fx::ext) with value y.
constexpr uint8_t ExtendedParameter(uint8_t command, uint8_t y) { return static_cast<uint8_t>(command << 4 | y); }
constexpr uint8_t ExtendedCommandOf(uint8_t parameter) { return static_cast<uint8_t>(parameter >> 4); }
// XM's vibrato and tremolo waveforms (E4y, E7y): y & kWaveformMask, where 3
// is random; bit 4 keeps the wave's position across notes.
inline constexpr uint8_t kWaveformMask = 3;
inline constexpr uint8_t kWaveformRandom = 3;
inline constexpr uint8_t kWaveformKeepsPosition = 4;

struct Cell {
  uint8_t Note = 0;        // 0 none, 1..96, 97 key off
  uint8_t Instrument = 0;  // 0 none, 1..128
  uint8_t Volume = 0;      // volume-column byte
  uint8_t Effect = 0;
  uint8_t Parameter = 0;

  bool Empty() const { return !Note && !Instrument && !Volume && !Effect && !Parameter; }
  bool operator==(const Cell&) const = default;
};

class Pattern {
 public:
  Pattern() = default;
  Pattern(uint32_t rows, uint32_t channels);

  uint32_t Rows() const { return rows_; }
  uint32_t Channels() const { return channels_; }
  Cell& At(uint32_t row, uint32_t channel);
  const Cell& At(uint32_t row, uint32_t channel) const;
  bool Empty() const;
  bool operator==(const Pattern&) const = default;

 private:
  uint32_t rows_ = 0;
  uint32_t channels_ = 0;
  std::vector<Cell> cells_;  // row by row
};

// Envelope flag bits.
inline constexpr uint8_t kEnvelopeOn = 0x01;
inline constexpr uint8_t kEnvelopeSustain = 0x02;
inline constexpr uint8_t kEnvelopeLoop = 0x04;

struct EnvelopePoint {
  uint16_t Tick = 0;   // ticks from the note start
  uint16_t Value = 0;  // 0..64 (panning: 32 centre)
  bool operator==(const EnvelopePoint&) const = default;
};

struct Envelope {
  uint8_t Flags = 0;
  uint8_t PointCount = 0;  // 0..12
  std::array<EnvelopePoint, kMaxEnvelopePoints> Points{};
  uint8_t Sustain = 0;
  uint8_t LoopStart = 0;
  uint8_t LoopEnd = 0;
  bool operator==(const Envelope&) const = default;
};

// Loop types of a sample (the low two bits of its type byte).
inline constexpr uint8_t kLoopNone = 0;
inline constexpr uint8_t kLoopForward = 1;
inline constexpr uint8_t kLoopPingPong = 2;

struct Sample {
  std::string Name;
  bool SixteenBit = false;
  std::vector<int16_t> Data;  // -128..127 for 8-bit samples
  uint8_t LoopType = kLoopNone;
  uint32_t LoopStart = 0;   // in sample values
  uint32_t LoopLength = 0;  // in sample values
  uint8_t Volume = 64;
  int8_t FineTune = 0;  // 1/128 semitone
  uint8_t Panning = 128;
  int8_t RelativeNote = 0;
  bool operator==(const Sample&) const = default;
};

struct Instrument {
  std::string Name;
  std::array<uint8_t, kKeymapNotes> Keymap{};  // sample number for notes 1..96
  Envelope Volume;
  Envelope Panning;
  uint8_t VibratoType = 0;  // 0 sine, 1 square, 2 ramp down, 3 ramp up
  uint8_t VibratoSweep = 0;
  uint8_t VibratoDepth = 0;
  uint8_t VibratoRate = 0;
  uint16_t Fadeout = 0;
  std::vector<Sample> Samples;
  bool operator==(const Instrument&) const = default;
};

struct Module {
  std::string Name;
  std::string Tracker;
  uint16_t Version = kVersion;
  uint16_t RestartPosition = 0;
  uint16_t Channels = 8;
  bool LinearFrequencies = true;
  uint16_t Speed = 6;             // ticks per row ("tempo" in the file's terms)
  uint16_t Tempo = 125;           // beats per minute
  std::vector<uint8_t> Orders;    // the played order list; its size is the song length
  std::vector<Pattern> Patterns;  // each of `Channels` channels
  std::vector<Instrument> Instruments;
  bool operator==(const Module&) const = default;
};

// The letter that names effect number `effect` (0..9, then A..Z), or '?'.
char EffectLetter(uint8_t effect);

}  // namespace swirl::xm
