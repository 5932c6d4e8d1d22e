#pragma once
// The tune written on one long sheet of rows (the whole song from row 0),
// with helpers for notes, drum lanes, phrases and chords. The sheet is cut
// into patterns afterwards, at the section starts.
#include <cstdint>
#include <string>
#include <vector>

#include "music/effect_commands.h"
#include "music/volume_commands.h"
#include "tools/xm/xm_module.h"

namespace swirl::compose {

// Channels of the tune.
enum Channel : uint32_t {
  kKickCh = 0,
  kSnareCh,
  kHatCh,
  kPercCh,
  kBassCh,
  kPadCh1,
  kPadCh2,
  kPadCh3,
  kLeadCh,
  kEchoCh,
  kArpCh,
  kBellCh,
  kStringCh1,
  kStringCh2,
  kFxCh,
  kCymbalCh,
  kChannelCount,
};

// Pitch classes and notes: note 1 is C in octave 0, note 49 middle C.
enum PitchClass : int {
  C = 0,
  Cs = 1,
  Db = 1,
  D = 2,
  Ds = 3,
  Eb = 3,
  E = 4,
  F = 5,
  Fs = 6,
  Gb = 6,
  G = 7,
  Gs = 8,
  Ab = 8,
  A = 9,
  As = 10,
  Bb = 10,
  B = 11
};
constexpr int Nt(int pitch_class, int octave) { return 12 * octave + pitch_class + 1; }
// A note written as in a tracker: "D-4", "C#5", "Bb3".
int ParseNote(const std::string& name);

// The volume-column byte that sets volume v, held to 0..64.
constexpr uint8_t SetVolume(int v) {
  return vol::SetVolumeByte(static_cast<uint8_t>(v < 0 ? 0 : v > vol::kMaxVolume ? vol::kMaxVolume : v));
}

class Score {
 public:
  explicit Score(uint32_t rows) : rows_(rows), cells_(static_cast<size_t>(rows) * kChannelCount) {}

  uint32_t Rows() const { return rows_; }
  xm::Cell& At(uint32_t row, uint32_t channel) { return cells_.at(static_cast<size_t>(row) * kChannelCount + channel); }
  const xm::Cell& At(uint32_t row, uint32_t channel) const {
    return cells_.at(static_cast<size_t>(row) * kChannelCount + channel);
  }

  // A note with its instrument and volume (0..64). Rows past the sheet's end
  // are left alone, so phrases may run over it.
  void Note(uint32_t row, uint32_t channel, int note, uint8_t instrument, int volume);
  // An effect by the player's number (fx::); the extended ones are written
  // as XM's letter E.
  void Effect(uint32_t row, uint32_t channel, uint8_t effect, uint8_t parameter);
  void Volume(uint32_t row, uint32_t channel, uint8_t volume_byte);
  void KeyOff(uint32_t row, uint32_t channel);

 private:
  uint32_t rows_;
  std::vector<xm::Cell> cells_;
};

// A drum lane: one character per row, repeated over `rows` rows from `row`.
// '.' is nothing; 'X', 'x', 'o' and 'g' are hits at full, 3/4, 1/2 and a
// ghost's 1/4 of `volume`.
void DrumLane(Score& score, uint32_t row, uint32_t rows, uint32_t channel, uint8_t instrument, int note, int volume,
              const std::string& lane);

// A melodic phrase: notes written "D5:4" (note and rows), rests "r:2", a
// slide into the note "^E5:2", a volume after '@' ("D5:4@40"). Each note
// holds until the next one; a rest releases it. Returns the rows the phrase
// takes.
struct PhraseNote {
  uint32_t Start;   // rows from the phrase's start
  uint32_t Length;  // rows
  int Note;         // 0 = rest
  int Volume;       // -1 = the phrase's volume
  bool Slide;
};
std::vector<PhraseNote> ParsePhrase(const std::string& text);
uint32_t PhraseRows(const std::vector<PhraseNote>& phrase);

struct PhraseStyle {
  uint8_t Instrument;
  int Volume;
  int Transpose = 0;
  int Pan = -1;  // 0..255 set with each note, -1 = the sample's own
  bool ReleaseAtEnd = true;
};
void PlacePhrase(Score& score, uint32_t row, uint32_t channel, const std::vector<PhraseNote>& phrase,
                 const PhraseStyle& style);

}  // namespace swirl::compose
