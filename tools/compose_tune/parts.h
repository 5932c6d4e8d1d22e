#pragma once
// The building blocks of the arrangement: chords and the parts that play
// them (pads, strings, bass, arpeggios), drum grooves and fills, risers.
#include <array>
#include <string>
#include <vector>

#include "tools/compose_tune/score.h"

namespace swirl::compose {

struct Chord {
  int Bass;                 // the bass note, in octave 2
  std::array<int, 3> Pad;   // a close voicing around middle C
  std::array<int, 3> Tones; // the chord's three tones, ascending from its root in octave 4
  uint8_t Arpeggio;         // the 0xy parameter that spells it from its root
};
// A chord by name: "Dm", "Bb", "F", "C", "Gm", "A", "Asus4", "Dm9", "Bbmaj7",
// "Gm9", "C/E", "F/A", "A7", "Em", "G", "D", "B", "Bsus4", "B7", "E", "Eadd9",
// "Cmaj7", "Am", "D/F#".
const Chord& ChordNamed(const std::string& name);

// Chords that change on bar lines (16 rows) or every `rows_each` rows.
struct Harmony {
  std::vector<std::string> Names;
  uint32_t RowsEach = 16;
  const Chord& At(uint32_t row) const;  // row counted from the part's start
};

constexpr uint32_t kBar = 16;

struct PartRange {
  uint32_t Row;   // first row on the sheet
  uint32_t Rows;  // rows it covers
};

// Pad chords on the three pad channels, re-struck at every chord change,
// spread left, centre and right. With `release` they are let go at the end.
void Pads(Score& s, PartRange range, const Harmony& h, int volume, bool release = true);
// Two glass voices an octave above the pad voicing's top notes.
void Strings(Score& s, PartRange range, const Harmony& h, int volume, bool release = true);
// A bass line: one character per row, repeated: 'R' root, 'O' its octave,
// 'F' its fifth, 'r' a soft root, '-' release, '.' hold or rest.
void Bass(Score& s, PartRange range, const Harmony& h, uint8_t instrument, int volume,
          const std::string& line, int octave_shift = 0);
// An arpeggio on the pluck: one character per row, repeated: digits pick the
// chord's tones upward over three octaves (0..2 the first, 3..5 the next,
// 6..8 the one above), '.' rests.
void Arpeggio(Score& s, PartRange range, const Harmony& h, int volume, const std::string& line,
              int octave_shift = 0, uint32_t channel = kArpCh, uint8_t instrument = 0);

enum class Groove {
  kPulse,      // kick on the half bar, a little bass drum push
  kFourFloor,  // kick on every beat, hats on the off-beats
  kFull,       // four on the floor, clap on two and four, sixteenth hats
  kDrive,      // the full groove with ghost snares and open hats
  kLight,      // kick on one and three, soft hats
  kHalfTime,   // kick on one, clap on three
};
void Drums(Score& s, PartRange range, Groove groove, int level = 64);
void CrashAt(Score& s, uint32_t row, int volume);
// Toms falling from high to low across the range, panned across the field.
void TomFill(Score& s, PartRange range, int volume);
// A snare roll from eighths to sixteenths to retriggered thirty-seconds,
// rising from `from` to `to` in volume.
void SnareRoll(Score& s, PartRange range, int from, int to);
// Filtered noise that rises in pitch and volume.
void Riser(Score& s, PartRange range, int note, uint8_t speed, int from, int to);

}  // namespace swirl::compose
