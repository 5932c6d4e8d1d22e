/*
 * Writes the musical parts of the tune into a Score, cell by cell, keeping no state of its own
 * between calls. Pads, Strings, Bass and Arpeggio ask a Harmony for the chord on each row, and it
 * looks the name up in one fixed table. Bass and Arpeggio read their rhythm from a text line, one
 * character per row, while Drums hands its patterns to DrumLane. An unknown chord name or line
 * character ends the program through Fail.
 */
#include "tools/compose_tune/parts.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "tools/compose_tune/instruments.h"

namespace swirl::compose {
namespace {

// Being noreturn, it lets callers go on without a fallback value after a bad name or character.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "compose-tune: %s\n", what.c_str());
  std::abort();
}

Chord Make(int bass, std::array<int, 3> pad, std::array<int, 3> tones, uint8_t arpeggio) {
  return Chord{bass, pad, tones, arpeggio};
}

// Built on the first call and never changed, so a reference to an entry stays valid for the whole
// run and two lookups of one name give the same address. The last argument holds two semitone
// steps above the root: 0x37 is minor, 0x47 major and 0x57 a suspended fourth.
const std::map<std::string, Chord>& ChordTable() {
  static const std::map<std::string, Chord> table = {
      {"Dm", Make(Nt(D, 2), {Nt(A, 3), Nt(D, 4), Nt(F, 4)}, {Nt(D, 4), Nt(F, 4), Nt(A, 4)}, 0x37)},
      {"Dm9", Make(Nt(D, 2), {Nt(A, 3), Nt(E, 4), Nt(F, 4)}, {Nt(D, 4), Nt(F, 4), Nt(A, 4)}, 0x37)},
      {"Bb", Make(Nt(Bb, 1), {Nt(Bb, 3), Nt(D, 4), Nt(F, 4)}, {Nt(Bb, 3), Nt(D, 4), Nt(F, 4)}, 0x47)},
      {"Bbmaj7", Make(Nt(Bb, 1), {Nt(A, 3), Nt(D, 4), Nt(F, 4)}, {Nt(Bb, 3), Nt(D, 4), Nt(F, 4)}, 0x47)},
      {"F", Make(Nt(F, 2), {Nt(A, 3), Nt(C, 4), Nt(F, 4)}, {Nt(F, 4), Nt(A, 4), Nt(C, 5)}, 0x47)},
      {"F/A", Make(Nt(A, 1), {Nt(A, 3), Nt(C, 4), Nt(F, 4)}, {Nt(F, 4), Nt(A, 4), Nt(C, 5)}, 0x47)},
      {"C", Make(Nt(C, 2), {Nt(G, 3), Nt(C, 4), Nt(E, 4)}, {Nt(C, 4), Nt(E, 4), Nt(G, 4)}, 0x47)},
      {"C/E", Make(Nt(E, 2), {Nt(G, 3), Nt(C, 4), Nt(E, 4)}, {Nt(C, 4), Nt(E, 4), Nt(G, 4)}, 0x47)},
      {"Gm", Make(Nt(G, 2), {Nt(G, 3), Nt(Bb, 3), Nt(D, 4)}, {Nt(G, 3), Nt(Bb, 3), Nt(D, 4)}, 0x37)},
      {"Gm9", Make(Nt(G, 2), {Nt(Bb, 3), Nt(D, 4), Nt(A, 4)}, {Nt(G, 3), Nt(Bb, 3), Nt(D, 4)}, 0x37)},
      {"A", Make(Nt(A, 1), {Nt(A, 3), Nt(Cs, 4), Nt(E, 4)}, {Nt(A, 3), Nt(Cs, 4), Nt(E, 4)}, 0x47)},
      {"Asus4", Make(Nt(A, 1), {Nt(A, 3), Nt(D, 4), Nt(E, 4)}, {Nt(A, 3), Nt(D, 4), Nt(E, 4)}, 0x57)},
      {"A7", Make(Nt(A, 1), {Nt(G, 3), Nt(Cs, 4), Nt(E, 4)}, {Nt(A, 3), Nt(Cs, 4), Nt(E, 4)}, 0x47)},
      {"Em", Make(Nt(E, 2), {Nt(G, 3), Nt(B, 3), Nt(E, 4)}, {Nt(E, 4), Nt(G, 4), Nt(B, 4)}, 0x37)},
      {"G", Make(Nt(G, 2), {Nt(G, 3), Nt(B, 3), Nt(D, 4)}, {Nt(G, 3), Nt(B, 3), Nt(D, 4)}, 0x47)},
      {"D", Make(Nt(D, 2), {Nt(Fs, 3), Nt(A, 3), Nt(D, 4)}, {Nt(D, 4), Nt(Fs, 4), Nt(A, 4)}, 0x47)},
      {"D/F#", Make(Nt(Fs, 2), {Nt(Fs, 3), Nt(A, 3), Nt(D, 4)}, {Nt(D, 4), Nt(Fs, 4), Nt(A, 4)}, 0x47)},
      {"B", Make(Nt(B, 1), {Nt(Fs, 3), Nt(B, 3), Nt(Ds, 4)}, {Nt(B, 3), Nt(Ds, 4), Nt(Fs, 4)}, 0x47)},
      {"Bsus4", Make(Nt(B, 1), {Nt(Fs, 3), Nt(B, 3), Nt(E, 4)}, {Nt(B, 3), Nt(E, 4), Nt(Fs, 4)}, 0x57)},
      {"B7", Make(Nt(B, 1), {Nt(A, 3), Nt(Ds, 4), Nt(Fs, 4)}, {Nt(B, 3), Nt(Ds, 4), Nt(Fs, 4)}, 0x47)},
      {"E", Make(Nt(E, 2), {Nt(Gs, 3), Nt(B, 3), Nt(E, 4)}, {Nt(E, 4), Nt(Gs, 4), Nt(B, 4)}, 0x47)},
      {"Eadd9", Make(Nt(E, 2), {Nt(Gs, 3), Nt(B, 3), Nt(Fs, 4)}, {Nt(E, 4), Nt(Gs, 4), Nt(B, 4)}, 0x47)},
      {"Cmaj7", Make(Nt(C, 2), {Nt(G, 3), Nt(B, 3), Nt(E, 4)}, {Nt(C, 4), Nt(E, 4), Nt(G, 4)}, 0x47)},
      {"Am", Make(Nt(A, 1), {Nt(A, 3), Nt(C, 4), Nt(E, 4)}, {Nt(A, 3), Nt(C, 4), Nt(E, 4)}, 0x37)},
  };
  return table;
}

// Both sets of pans lie evenly around 120, the centre the mix widens from: the pads 64 to each
// side, the strings 32.
constexpr uint8_t kPadPans[3] = {56, 120, 184};
constexpr uint8_t kStringPans[2] = {88, 152};

// A level of 64 leaves the volume as it is. Multiplying before dividing keeps the precision: 56 at
// level 48 gives 42.
int Scaled(int volume, int level) { return volume * level / 64; }

}  // namespace

const Chord& ChordNamed(const std::string& name) {
  const auto& table = ChordTable();
  const auto it = table.find(name);
  if (it == table.end()) Fail("unknown chord '" + name + "'");
  return it->second;
}

const Chord& Harmony::At(uint32_t row) const {
  // Rows past the last name stay on the last chord: with four names of 16 rows each, row 40 gives
  // index 2 and row 70 gives 4, which is held to 3. RowsEach must not be 0, and an empty list
  // makes at() throw.
  const size_t index = row / RowsEach;
  return ChordNamed(Names.at(index < Names.size() ? index : Names.size() - 1));
}

// Writes only where a voice changes. From Dm (A3 D4 F4) to Bb (Bb3 D4 F4) just the first voice is
// struck again, and the other two ring on.
void Pads(Score& s, PartRange range, const Harmony& h, int volume, bool release) {
  const Chord* previous = nullptr;
  for (uint32_t r = 0; r < range.Rows; ++r) {
    const Chord& chord = h.At(r);
    // Comparing addresses is enough because equal names share one table entry, so a chord repeated
    // over several bars is not struck again.
    if (previous == &chord) continue;
    for (int v = 0; v < 3; ++v) {
      // Common tones are held; the others move.
      if (previous && previous->Pad[v] == chord.Pad[v]) continue;
      s.Note(range.Row + r, kPadCh1 + v, chord.Pad[v], kWarmPad, volume);
      s.Effect(range.Row + r, kPadCh1 + v, fx::kSetPan, kPadPans[v]);
    }
    previous = &chord;
  }
  if (release) {
    // The key-off goes on the first row after the range, where the next part may begin.
    for (int v = 0; v < 3; ++v) s.KeyOff(range.Row + range.Rows, kPadCh1 + v);
  }
}

// Works as Pads does, on the pad's upper two voices only: for Dm, D4 and F4 become D5 and F5.
void Strings(Score& s, PartRange range, const Harmony& h, int volume, bool release) {
  const Chord* previous = nullptr;
  for (uint32_t r = 0; r < range.Rows; ++r) {
    const Chord& chord = h.At(r);
    if (previous == &chord) continue;
    for (int v = 0; v < 2; ++v) {
      const int note = chord.Pad[v + 1] + 12;
      // Both chords get the same 12 semitones, so comparing the pad notes tells whether the string
      // note changes.
      if (previous && previous->Pad[v + 1] == chord.Pad[v + 1]) continue;
      s.Note(range.Row + r, kStringCh1 + v, note, kGlassPad, volume);
      s.Effect(range.Row + r, kStringCh1 + v, fx::kSetPan, kStringPans[v]);
    }
    previous = &chord;
  }
  if (release) {
    for (int v = 0; v < 2; ++v) s.KeyOff(range.Row + range.Rows, kStringCh1 + v);
  }
}

void Bass(Score& s, PartRange range, const Harmony& h, uint8_t instrument, int volume,
          const std::string& line, int octave_shift) {
  for (uint32_t r = 0; r < range.Rows; ++r) {
    // The root is looked up on every row, but a new chord is heard only when the line next strikes
    // a note.
    const int root = h.At(r).Bass + 12 * octave_shift;
    const uint32_t row = range.Row + r;
    // The line repeats from the start of the range, not of the sheet, so a length that does not
    // divide 16 drifts against the bars. It must not be empty, as the remainder would divide by 0.
    switch (line[r % line.size()]) {
      case 'R': s.Note(row, kBassCh, root, instrument, volume); break;
      // The weaker strokes are fractions of `volume`: at 40 a soft root plays at 25, an octave or
      // a fifth at 35.
      case 'r': s.Note(row, kBassCh, root, instrument, volume * 5 / 8); break;
      case 'O': s.Note(row, kBassCh, root + 12, instrument, volume * 7 / 8); break;
      case 'F': s.Note(row, kBassCh, root + 7, instrument, volume * 7 / 8); break;
      case '-': s.KeyOff(row, kBassCh); break;
      // Writes nothing, so a note struck earlier keeps sounding.
      case '.': break;
      default: Fail("bad bass line character");
    }
  }
}

void Arpeggio(Score& s, PartRange range, const Harmony& h, int volume, const std::string& line,
              int octave_shift, uint32_t channel, uint8_t instrument) {
  for (uint32_t r = 0; r < range.Rows; ++r) {
    const char ch = line[r % line.size()];
    // A rest leaves the cell alone and does not cut the note before it.
    if (ch == '.') continue;
    int index = 0;
    if (ch >= '0' && ch <= '9') {
      index = ch - '0';
    } else if (ch >= 'a' && ch <= 'c') {
      // The letters continue the digits: 'a' is 10 and 'c' is 12, the first tone four octaves up.
      index = 10 + ch - 'a';
    } else {
      Fail("bad arpeggio character");
    }
    const Chord& chord = h.At(r);
    // The remainder picks the tone and the quotient the octave. On Dm, '7' gives tone 1 (F4)
    // raised by 7 / 3 = 2 octaves, so F6.
    const int note = chord.Tones[index % 3] + 12 * (index / 3 + octave_shift);
    // Instrument numbers start at 1, which leaves 0 free to mean the pluck.
    s.Note(range.Row + r, channel, note, instrument ? instrument : static_cast<uint8_t>(kPluck), volume);
  }
}

void Drums(Score& s, PartRange range, Groove groove, int level) {
  // These are the volumes at level 64; a lower level shrinks them all in proportion, so the
  // balance of the kit holds apart from rounding.
  const int kick = Scaled(56, level), clap = Scaled(60, level), snare = Scaled(40, level);
  const int hat = Scaled(44, level), open = Scaled(34, level);
  const uint32_t row = range.Row, rows = range.Rows;
  const int note = Nt(C, 4);
  switch (groove) {
    case Groove::kPulse:
      DrumLane(s, row, rows, kKickCh, kKick, note, kick, "X.......x.o.....");
      break;
    case Groove::kFourFloor:
      DrumLane(s, row, rows, kKickCh, kKick, note, kick, "X...x...X...x...");
      DrumLane(s, row, rows, kHatCh, kClosedHat, note, hat, "..x...x...x...x.");
      break;
    case Groove::kFull:
      DrumLane(s, row, rows, kKickCh, kKick, note, kick, "X...X...X...X...");
      DrumLane(s, row, rows, kSnareCh, kClap, note, clap, "....X.......X...");
      // The snare doubles the clap from the percussion channel, which TomFill writes to as well.
      DrumLane(s, row, rows, kPercCh, kSnare, note, snare, "....x.......x...");
      DrumLane(s, row, rows, kHatCh, kClosedHat, note, hat, "g.x.g.X.g.x.g.Xg");
      break;
    case Groove::kDrive:
      DrumLane(s, row, rows, kKickCh, kKick, note, kick, "X...X...X...X.x.");
      DrumLane(s, row, rows, kSnareCh, kClap, note, clap, "....X.......X...");
      DrumLane(s, row, rows, kPercCh, kSnare, note, snare, "....x..g.g..x.g.");
      DrumLane(s, row, rows, kHatCh, kClosedHat, note, hat, "x.X.x.X.x.X.x...");
      // Shares the channel with the closed hat, whose pattern is blank at step 14, where the open
      // hat falls.
      DrumLane(s, row, rows, kHatCh, kOpenHat, note, open, "..............X.");
      break;
    case Groove::kLight:
      DrumLane(s, row, rows, kKickCh, kKick, note, kick * 3 / 4, "X.......X.......");
      DrumLane(s, row, rows, kHatCh, kClosedHat, note, hat * 3 / 4, "..o...o...o...o.");
      break;
    case Groove::kHalfTime:
      DrumLane(s, row, rows, kKickCh, kKick, note, kick, "X.........x.....");
      DrumLane(s, row, rows, kSnareCh, kClap, note, clap, "........X.......");
      DrumLane(s, row, rows, kHatCh, kClosedHat, note, hat, "x.o.x.o.x.o.x.o.");
      break;
  }
}

void CrashAt(Score& s, uint32_t row, int volume) {
  s.Note(row, kCymbalCh, Nt(C, 4), kCrash, volume);
}

// Strikes every second row. Sixteen rows give 8 hits, whose tom indexes run 0 0 1 2 3 3 4 5, while
// the volume climbs from 48/64 to 62/64 of `volume`.
void TomFill(Score& s, PartRange range, int volume) {
  static constexpr int kToms[6] = {Nt(G, 4), Nt(E, 4), Nt(C, 4), Nt(A, 3), Nt(F, 3), Nt(D, 3)};
  const uint32_t hits = (range.Rows + 1) / 2;
  for (uint32_t k = 0; k < hits; ++k) {
    const uint32_t row = range.Row + 2 * k;
    const int tom = kToms[k * 6 / (hits > 0 ? hits : 1)];
    // Dividing by hits - 1 puts the last hit exactly at 50; a single hit stays at 200 and avoids a
    // division by 0.
    const int pan = 200 - static_cast<int>(k * 150 / (hits > 1 ? hits - 1 : 1));
    s.Note(row, kPercCh, tom, kTom, volume * (48 + static_cast<int>(k * 16 / hits)) / 64);
    s.Effect(row, kPercCh, fx::kSetPan, static_cast<uint8_t>(pan));
  }
}

// Over 16 rows, rows 0 to 7 strike on even rows only, 8 to 11 on each row, and 12 to 15 add the
// retrigger effect.
void SnareRoll(Score& s, PartRange range, int from, int to) {
  const uint32_t n = range.Rows;
  for (uint32_t r = 0; r < n; ++r) {
    const bool eighths = r < n / 2;
    if (eighths && (r & 1)) continue;
    // The ramp reaches `to` on the last row. The casts to int keep a falling ramp from wrapping in
    // unsigned arithmetic.
    const int v = from + (to - from) * static_cast<int>(r) / static_cast<int>(n > 1 ? n - 1 : 1);
    s.Note(range.Row + r, kSnareCh, Nt(C, 4), kSnare, v);
    if (r >= n * 3 / 4) s.Effect(range.Row + r, kSnareCh, fx::kRetrigger, 3);
  }
}

void Riser(Score& s, PartRange range, int note, uint8_t speed, int from, int to) {
  // The note is struck once; later rows change only its volume and pitch, so the noise runs on
  // unbroken.
  s.Note(range.Row, kFxCh, note, kNoise, from);
  for (uint32_t r = 0; r < range.Rows; ++r) {
    // Divides by the full row count, so the ramp stops just short of `to`: from 0 to 64 over 16
    // rows the last row has 60.
    const int v = from + (to - from) * static_cast<int>(r) / static_cast<int>(range.Rows);
    if (r > 0) s.Volume(range.Row + r, kFxCh, SetVolume(v));
    // A portamento acts only on the row that carries it, so it is written on each one.
    s.Effect(range.Row + r, kFxCh, fx::kPortamentoUp, speed);
  }
  // Starts the release of the noise envelope on the row where the next section can begin.
  s.KeyOff(range.Row + range.Rows, kFxCh);
}

}  // namespace swirl::compose
