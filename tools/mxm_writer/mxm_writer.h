#pragma once
// Builds MXM modules in code: header, order list, patterns packed per
// channel, instruments with keymaps and envelopes, samples placed in card
// memory, optional delta coding.
//
// Used by the tests to make small modules, by the demo tune builder and by
// the XM converter. The writer lays a module out and encodes it; it does not
// judge whether the music makes sense (a test may well want a module the
// player refuses; patch the bytes through the returned layout for that).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace swirl::mxm {

inline constexpr uint8_t kNoPoint = 255;  // sustain / loop value that is never reached
inline constexpr uint8_t kKeyOff = 97;
inline constexpr uint32_t kCardMemoryBytes = 1u << 20;

struct EnvelopePoint {
  uint16_t Length = 0;  // ticks to the next point; 0 for the final point
  uint16_t Value = 0;   // 0..64 (volume: 64 full; panning: 32 centre)
};

struct Envelope {
  uint8_t FinalPoint = 0;
  uint8_t SustainPoint = kNoPoint;
  uint8_t LoopStart = kNoPoint;
  uint8_t LoopEnd = kNoPoint;
  std::array<EnvelopePoint, 12> Points{};

  // Holds one value for ever: 64 for a volume envelope and 32 for a panning
  // envelope leave the channel unchanged.
  static Envelope Constant(uint16_t value);
  // Points in order; the last one is the final point.
  static Envelope Segments(const std::vector<EnvelopePoint>& points);
};

enum class LoopMode { kNone, kForward, kBidirectional };

struct Sample {
  bool SixteenBit = false;
  // Sample values: -128..127 for 8-bit samples, -32768..32767 for 16-bit.
  std::vector<int16_t> Data;
  LoopMode Loop = LoopMode::kNone;
  uint32_t LoopStart = 0;  // in sample values from the sample's start
  uint32_t LoopEnd = 0;    // one past the last looped value; the sample ends there
  uint8_t DefaultVolume = 64;
  uint8_t DefaultPan = 128;
  int16_t PitchOffset = 0;  // 1/256 semitone
};

struct AutoVibrato {
  uint8_t Waveform = 0;  // 0 sine, 1 rising ramp, 2 square, 3 falling ramp
  uint8_t Sweep = 0;
  uint8_t Depth = 0;
  uint8_t Rate = 0;
};

struct Instrument {
  std::vector<Sample> Samples;
  std::array<uint8_t, 96> Keymap{};  // sample index for notes 1..96
  uint16_t Fadeout = 0;
  AutoVibrato Vibrato;
  Envelope Volume = Envelope::Constant(64);
  Envelope Panning = Envelope::Constant(32);
};

struct Cell {
  uint8_t Note = 0;        // 1..96, 97 key off
  uint8_t Instrument = 0;  // 1-based
  uint8_t Volume = 0;      // volume-column byte
  uint8_t Effect = 0;
  uint8_t Parameter = 0;
  // Written as an entry even when every field is 0 (an entry without a
  // volume byte ends the channel's volume-column command).
  bool Present = false;

  bool HasEntry() const {
    return Present || Note || Instrument || Volume || Effect || Parameter;
  }
};

class Pattern {
 public:
  Pattern(uint32_t rows, uint32_t channels);
  // A pattern given as packed rows (each ended by its zero byte), written as
  // they are after the row count.
  static Pattern Packed(uint32_t rows, std::vector<uint8_t> packed);

  uint32_t Rows() const { return rows_; }
  uint32_t Channels() const { return channels_; }
  Cell& At(uint32_t row, uint32_t channel);
  const Cell& At(uint32_t row, uint32_t channel) const;
  // The packed rows: entries in channel order, each row ended by a zero byte.
  std::vector<uint8_t> Pack() const;

 private:
  uint32_t rows_;
  uint32_t channels_;
  std::vector<Cell> cells_;
  std::optional<std::vector<uint8_t>> packed_;
};

struct Module {
  uint32_t ChannelCount = 4;
  uint32_t RestartPosition = 0;
  uint8_t InitialSpeed = 6;
  uint8_t InitialTempo = 125;
  bool LinearPitch = true;
  bool KeepChannelPan = false;
  bool DeltaCoded = false;
  // Default: one octave beyond notes 1 and 96 in the module's period mode.
  std::optional<int32_t> MinPeriod;
  std::optional<int32_t> MaxPeriod;
  std::array<uint8_t, 32> InitialPan = MakeCentrePan();
  std::vector<uint8_t> Orders;  // pattern numbers; the song length is their count
  std::vector<Pattern> Patterns;
  std::vector<Instrument> Instruments;
  // Header value written instead of the number of instruments.
  std::optional<uint32_t> InstrumentCount;

  static std::array<uint8_t, 32> MakeCentrePan() {
    std::array<uint8_t, 32> pan;
    pan.fill(128);
    return pan;
  }
};

// Where the parts of a written module lie, for tests that patch bytes and for
// reports.
struct SamplePlacement {
  uint32_t Start = 0;      // voice addresses as written in the sample header
  uint32_t LoopStart = 0;
  uint32_t End = 0;
  uint32_t ByteOffset = 0; // first byte in the decoded sample data
  uint32_t Bytes = 0;
};

struct Layout {
  std::vector<uint32_t> PatternOffsets;     // per pattern of Module::Patterns
  std::vector<uint32_t> InstrumentOffsets;  // per instrument
  std::vector<std::vector<SamplePlacement>> Samples;  // per instrument, per sample
  uint32_t SampleDataOffset = 0;
  uint32_t SampleBytes8 = 0;
  uint32_t SampleWords16 = 0;
};

struct WriteResult {
  std::vector<uint8_t> Bytes;
  Layout Placement;
  std::string Error;  // empty on success
  bool Ok() const { return Error.empty(); }
};

// Lays out and encodes a module. Fails (with Error set) only for what the
// format cannot hold: more than 256 orders or patterns, 128 instruments or
// 32 channels, a sample that does not fit one 256 KB bank, sample data over
// the card's 1 MB, a loop outside its sample.
WriteResult WriteModule(const Module& module);

// The periods of notes 1 and 96 with pitch offset 0, one octave further out.
int32_t DefaultMinPeriod(bool linear_pitch);
int32_t DefaultMaxPeriod(bool linear_pitch);

}  // namespace swirl::mxm
