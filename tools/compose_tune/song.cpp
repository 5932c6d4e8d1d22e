// The tune, run by run. Key: D minor, turning to E minor for the climax's
// second half; tempo 125, six ticks a row, four rows a beat, sixteen a bar.
#include "tools/compose_tune/song.h"

#include <algorithm>

#include "tools/compose_tune/instruments.h"
#include "tools/compose_tune/parts.h"
#include "tools/compose_tune/tune_plan.h"

namespace swirl::compose {
namespace {

uint32_t Run(int n) { return kRunStartRows[n - 1]; }
PartRange RunRange(int n) { return {Run(n), Run(n + 1) - Run(n)}; }
PartRange Rows(uint32_t row, uint32_t rows) { return {row, rows}; }

Harmony Bars(std::vector<std::string> names) { return Harmony{std::move(names), kBar}; }

// Melodies. Bars are separated by '|' only for reading; it is skipped.
std::vector<PhraseNote> Tune(std::string text) {
  for (char& ch : text) {
    if (ch == '|') ch = ' ';
  }
  return ParsePhrase(text);
}

// Theme A, over Dm Bb F C.
const char* kThemeA =
    "D5:4 A4:2 D5:2 E5:4 F5:4 | D5:6 C5:2 Bb4:4 D5:4 | C5:4 A4:2 C5:2 F5:4 E5:2 D5:2 | "
    "E5:6 D5:2 C5:6 r:2";
const char* kThemeAMotion =
    "D5:3 E5:1 F5:2 A4:2 D5:2 E5:2 F5:2 G5:2 | Bb5:4 F5:2 D5:2 Bb4:4 C5:2 D5:2 | "
    "C5:3 D5:1 C5:2 A4:2 F5:4 G5:2 A5:2 | G5:6 E5:2 C5:4 E5:2 G5:2";
// Over Gm Bb F A.
const char* kThemeATone =
    "D5:4 Bb4:2 D5:2 G5:4 F5:4 | D5:6 C5:2 Bb4:4 D5:4 | C5:4 A4:2 C5:2 F5:4 E5:2 D5:2 | "
    "C#5:6 E5:2 A5:6 r:2";
const char* kThemeABellCounter = "Bb5:8 A5:8 | F5:8 D5:8 | A5:8 C6:8 | E6:8 C#6:8";
// A second voice under theme A.
const char* kThemeAHarmony =
    "A4:4 F4:2 A4:2 C5:4 D5:4 | Bb4:6 A4:2 F4:4 Bb4:4 | A4:4 F4:2 A4:2 C5:4 C5:2 A4:2 | "
    "G4:6 G4:2 E4:6 r:2";

// Theme B, over Bb C Dm Dm | Bb C A A.
const char* kThemeB =
    "F5:3 F5:3 F5:2 G5:3 F5:3 D5:2 | E5:3 E5:3 E5:2 G5:3 E5:3 C5:2 | D5:6 A4:2 D5:2 E5:2 F5:4 | "
    "E5:6 D5:2 A4:8 | F5:3 F5:3 F5:2 G5:3 A5:3 Bb5:2 | A5:3 G5:3 E5:2 C5:3 E5:3 G5:2 | "
    "A5:6 G5:2 E5:4 C#5:4 | E5:6 C#5:2 A4:6 r:2";
// Over Gm C F A: a call answered by the pluck.
const char* kThemeBCall = "G5:3 F5:3 D5:2 r:8 | E5:3 F5:3 G5:2 r:8 | A5:3 G5:3 F5:2 r:8 | "
                          "E5:6 C#5:2 A4:6 r:2";
const char* kThemeBAnswer = "r:8 Bb5:2 A5:2 G5:2 D5:2 | r:8 C6:2 Bb5:2 G5:2 E5:2 | "
                            "r:8 C6:2 A5:2 F5:2 C5:2 | r:16";
const char* kThemeBShort = "F5:8 D5:4 F5:4 | G5:8 E5:6 r:2";
const char* kThemeBTurn = "D5:4 F5:4 A5:8 | C#6:6 A5:2 E5:6 r:2";

// The lyrical melody of the lighter section, over
// F C/E Dm Bb Gm F/A Bb C Asus4 A.
const char* kSong =
    "A5:8 G5:4 F5:4 | G5:8 E5:4 C5:4 | F5:6 E5:2 D5:4 A4:4 | Bb4:8 D5:4 F5:4 | "
    "G5:6 A5:2 Bb5:4 G5:4 | A5:8 C6:4 A5:4 | Bb5:6 A5:2 G5:4 F5:4 | G5:8 E5:4 C5:4 | "
    "D5:8 E5:4 D5:4 | C#5:12 r:4";
const char* kSongBells = "r:32 | r:16 | F6:8 D6:8 | r:16 | C6:8 A5:8 | D6:8 C6:8 | r:16 | "
                         "E6:8 D6:8 | r:16";

// The hook of the climax, over Dm Bb F C, and its turn over Dm Bb Gm A.
const char* kHook =
    "D5:3 F5:3 A5:4 G5:2 F5:2 E5:2 | F5:3 D5:3 Bb4:6 C5:2 D5:2 | "
    "C5:3 F5:3 A5:4 C6:2 A5:2 G5:2 | G5:6 E5:2 C5:4 E5:2 G5:2";
const char* kHookTurn =
    "D5:3 F5:3 A5:4 G5:2 F5:2 E5:2 | F5:3 D5:3 Bb4:6 C5:2 D5:2 | "
    "D5:3 G5:3 Bb5:4 A5:2 G5:2 F5:2 | E5:6 C#5:2 A4:4 C#5:2 E5:2";
const char* kHookHarmony =
    "A4:3 D5:3 F5:4 E5:2 D5:2 C5:2 | D5:3 Bb4:3 F4:6 F4:2 Bb4:2 | "
    "A4:3 C5:3 F5:4 F5:2 F5:2 E5:2 | E5:6 C5:2 G4:4 C5:2 E5:2";
const char* kHookRise = "B4:4 D#5:4 F#5:4 A5:4";

// The last phrase, over C D Bsus4 B, and the final note.
const char* kFarewell = "E5:6 D5:2 C5:4 E5:4 | F#5:6 E5:2 D5:4 F#5:4 | E5:8 F#5:4 E5:4 | D#5:16";

PhraseStyle LeadStyle(int volume) { return PhraseStyle{kLead, volume, 0, 120, true}; }

// The lead's echo: the same notes three rows later, softer, to the left.
// An echo stays inside the bar of its note (phrases start on bar lines), so
// it never sounds against the next chord.
void Echo(Score& s, uint32_t row, const std::vector<PhraseNote>& phrase, int volume, int transpose = 0) {
  constexpr uint32_t kDelay = 3;
  std::vector<uint32_t> offs;
  std::vector<PhraseNote> ons;
  for (const PhraseNote& n : phrase) {
    if (n.Note == 0) continue;
    const uint32_t bar_end = (n.Start / kBar + 1) * kBar;
    if (n.Start + kDelay >= bar_end) continue;
    ons.push_back(n);
    offs.push_back(std::min(n.Start + n.Length, bar_end - kDelay) + kDelay);
  }
  for (uint32_t off : offs) s.KeyOff(row + off, kEchoCh);
  for (const PhraseNote& n : ons) {
    const int v = n.Volume >= 0 ? n.Volume * volume / 64 : volume;
    s.Note(row + n.Start + kDelay, kEchoCh, n.Note + transpose, kLead, v);
    s.Effect(row + n.Start + kDelay, kEchoCh, fx::kSetPan, 56);
  }
}

// The notes of a phrase that begin in its first `rows` rows, the last one
// cut at that row.
std::vector<PhraseNote> FirstRows(std::vector<PhraseNote> phrase, uint32_t rows) {
  while (!phrase.empty() && phrase.back().Start >= rows) phrase.pop_back();
  if (!phrase.empty() && phrase.back().Start + phrase.back().Length > rows) {
    phrase.back().Length = rows - phrase.back().Start;
  }
  return phrase;
}

void Lead(Score& s, uint32_t row, const char* text, int volume, int transpose = 0, bool echo = true) {
  const std::vector<PhraseNote> phrase = Tune(text);
  PhraseStyle style = LeadStyle(volume);
  style.Transpose = transpose;
  PlacePhrase(s, row, kLeadCh, phrase, style);
  if (echo) Echo(s, row, phrase, volume * 7 / 16, transpose);
}

// Rewrites the volumes of the notes on `channel` in `range`, rising (or
// falling) from `from` to `to`.
void Ramp(Score& s, PartRange range, uint32_t channel, int from, int to) {
  for (uint32_t r = 0; r < range.Rows; ++r) {
    xm::Cell& cell = s.At(range.Row + r, channel);
    if (cell.Note == 0 || cell.Note == xm::kKeyOff) continue;
    const int v = from + (to - from) * static_cast<int>(r) / static_cast<int>(range.Rows);
    cell.Volume = SetVolume(v);
  }
}

// Fine volume steps down by `step` on every row of `range` (the held note
// fades), on a channel whose effect column is free there.
void FadeOut(Score& s, PartRange range, uint32_t channel, int step) {
  for (uint32_t r = 0; r < range.Rows; ++r) {
    s.Effect(range.Row + r, channel, fx::kFineVolumeDown, static_cast<uint8_t>(step));
  }
}

void Release(Score& s, uint32_t row, std::initializer_list<uint32_t> channels) {
  for (uint32_t c : channels) s.KeyOff(row, c);
}

// A short drum turn in the last beat of a phrase.
void Turn(Score& s, uint32_t row, int level) {
  s.Note(row, kSnareCh, Nt(C, 4), kSnare, 24 * level / 64);
  s.Note(row + 1, kSnareCh, Nt(C, 4), kSnare, 30 * level / 64);
  s.Note(row + 2, kPercCh, Nt(A, 3), kTom, 38 * level / 64);
  s.Note(row + 3, kPercCh, Nt(F, 3), kTom, 42 * level / 64);
}

// Chip-style arpeggio on a glass voice: the chord's root with the 0xy
// effect on every row.
void ChipArp(Score& s, PartRange range, const Harmony& h, int volume, int octave) {
  const Chord* previous = nullptr;
  for (uint32_t r = 0; r < range.Rows; ++r) {
    const Chord& chord = h.At(r);
    if (&chord != previous) {
      s.Note(range.Row + r, kStringCh1, chord.Tones[0] + 12 * (octave - 4), kGlassPad, volume);
      previous = &chord;
    }
    s.Effect(range.Row + r, kStringCh1, fx::kArpeggio, chord.Arpeggio);
  }
  s.KeyOff(range.Row + range.Rows, kStringCh1);
}

// ---------------------------------------------------------------- sections

// Run 1: the title rises out of the dark. A pad alone, a few bell tones, the
// glass joining, then a low bass note.
void Opening(Score& s) {
  // 152 rows.
  const Harmony h = Bars({"Dm9", "Dm9", "Bbmaj7", "Bbmaj7", "Gm9", "Gm9", "Asus4", "A", "Dm", "Dm"});
  Pads(s, {0, 32}, Bars({"Dm9"}), 16, false);
  Pads(s, {32, 120}, Harmony{{"Bbmaj7", "Bbmaj7", "Gm9", "Gm9", "Asus4", "A", "Dm", "Dm"}, 16}, 22,
       false);
  Strings(s, {64, 88}, Harmony{{"Gm9", "Gm9", "Asus4", "A", "Dm", "Dm"}, 16}, 12, false);
  // Bells answering each other across the field.
  const std::pair<uint32_t, const char*> bells[] = {
      {24, "A5"}, {28, "D6"}, {56, "F5"}, {60, "A5"}, {88, "D6"}, {92, "A5"},
      {104, "E6"}, {120, "E6"}, {124, "A5"}, {136, "D6"}, {140, "A5"}, {146, "F5"}};
  for (size_t i = 0; i < sizeof(bells) / sizeof(bells[0]); ++i) {
    const uint32_t channel = (i & 1) ? kEchoCh : kBellCh;
    s.Note(bells[i].first, channel, ParseNote(bells[i].second), kBell, (i & 1) ? 18 : 24);
    s.Effect(bells[i].first, channel, fx::kSetPan, (i & 1) ? 200 : 72);
  }
  s.Note(96, kBassCh, Nt(A, 1), kSubBass, 34);
  s.KeyOff(126, kBassCh);
  s.Note(128, kBassCh, Nt(D, 2), kSubBass, 38);
}

// Run 2: the pulse begins: kick and bass, still sparse.
void Pulse(Score& s) {
  const PartRange r = RunRange(2);  // 64 rows
  const Harmony h = Bars({"Dm", "Bb", "Gm", "A"});
  Pads(s, r, h, 20, false);
  Strings(s, r, h, 12, false);
  Drums(s, r, Groove::kPulse, 40);
  Ramp(s, r, kKickCh, 28, 44);
  Bass(s, r, h, kSawBass, 34, "R.....R.R.....r.");
  DrumLane(s, Run(2) + 32, 32, kHatCh, kClosedHat, Nt(C, 4), 14, "..x...x...x...xo");
  s.Note(Run(2) + 8, kBellCh, Nt(F, 5), kBell, 18);
  s.Note(Run(2) + 36, kBellCh, Nt(G, 5), kBell, 16);
}

// Run 3: the turning object: a rising arpeggio builds.
void Build(Score& s) {
  const PartRange r = RunRange(3);  // 40 rows
  const Harmony h = Bars({"Dm", "Bb", "C"});
  Release(s, r.Row, {kStringCh2});
  Pads(s, r, h, 22, false);
  Drums(s, r, Groove::kFourFloor, 46);
  Ramp(s, r, kKickCh, 36, 50);
  Bass(s, r, h, kSawBass, 36, "R.R.R.R.R.R.R.O.");
  Ramp(s, r, kBassCh, 30, 42);
  // Each beat starts its four notes one chord tone higher.
  Arpeggio(s, r, h, 34, "0123" "1234" "2345" "3456" "4567" "5678" "6789" "6789" "789a" "789a", -1);
  Ramp(s, r, kArpCh, 22, 46);
  ChipArp(s, r, h, 10, 5);
  Ramp(s, r, kStringCh1, 8, 18);
  SnareRoll(s, Rows(Run(3) + 32, 8), 14, 30);
  Release(s, Run(3) + 40, {kArpCh});
}

// Run 4: a breath before the drop; a riser over the dominant.
void Breath(Score& s) {
  const PartRange r = RunRange(4);  // 64 rows
  const Harmony h = Bars({"Gm9", "Gm9", "Asus4", "A"});
  Pads(s, r, h, 22, false);
  Strings(s, r, h, 14, false);
  Ramp(s, {Run(4), 64}, kStringCh1, 10, 26);
  s.Note(Run(4), kKickCh, Nt(C, 4), kKick, 40);
  CrashAt(s, Run(4), 18);
  s.Note(Run(4), kBassCh, Nt(G, 1), kSubBass, 44);
  s.Note(Run(4) + 32, kBassCh, Nt(A, 1), kSubBass, 44);
  s.KeyOff(Run(4) + 60, kBassCh);
  Riser(s, Rows(Run(4), 62), Nt(C, 2), 2, 4, 34);
  SnareRoll(s, Rows(Run(4) + 48, 14), 10, 40);
  Release(s, Run(4) + 62, {kPadCh1, kPadCh2, kPadCh3, kStringCh1, kStringCh2});
}

// Runs 5 to 8: the beat enters in full with the four emblems; each adds a
// layer.
void Drop(Score& s) {
  const PartRange all = {Run(5), Run(9) - Run(5)};  // 111 rows
  const Harmony h = Bars({"Dm", "Bb", "F", "C", "Dm", "Bb", "F", "C"});
  CrashAt(s, Run(5), 34);
  Drums(s, all, Groove::kFull, 58);
  Bass(s, all, h, kSawBass, 42, "R.RR.RO.R.RR.RO.");
  Pads(s, all, h, 16, false);
  // Run 6 adds the pluck, run 7 the bells, run 8 the glass.
  Arpeggio(s, {Run(6), Run(9) - Run(6)}, Bars({"F", "C", "Dm", "Bb", "F", "C"}), 30,
           "0.2.1.3.2.4.3.1.");
  const char* bell = "A5:8 F5:8 | D6:8 F6:8 | r:16";
  PlacePhrase(s, Run(7), kBellCh, Tune(bell), PhraseStyle{kBell, 24, 0, -1, false});
  Strings(s, RunRange(8), Bars({"F"}), 14, false);
  s.Note(Run(8) + 8, kStringCh1, Nt(G, 5), kGlassPad, 14);
  s.Note(Run(8) + 8, kStringCh2, Nt(C, 6), kGlassPad, 14);
}

// Run 9: the first swirl: a fill.
void FirstSwirl(Score& s) {
  const PartRange r = RunRange(9);  // 17 rows
  const Harmony h = Harmony{{"Gm", "A", "A"}, 8};
  Pads(s, r, h, 20, true);
  s.KeyOff(r.Row, kBassCh);
  s.Note(r.Row, kKickCh, Nt(C, 4), kKick, 46);
  TomFill(s, Rows(r.Row, 12), 46);
  SnareRoll(s, Rows(r.Row + 9, 8), 20, 44);
  Riser(s, Rows(r.Row, 16), Nt(C, 3), 6, 6, 28);
  Release(s, r.Row, {kArpCh, kStringCh1, kStringCh2});
}

// The groove and chords under theme A, one scene each.
void ThemeABed(Score& s, int run, const Harmony& h, Groove groove, int level) {
  const PartRange r = RunRange(run);
  Drums(s, r, groove, level);
  Bass(s, r, h, kSawBass, 42, "R.RR.RO.R.RR.RO.");
  Pads(s, r, h, 15, false);
  Turn(s, r.Row + 60, level);
}

// Runs 10 to 14: theme A, a variation for each colour scene.
void ThemeA(Score& s) {
  const Harmony h = Bars({"Dm", "Bb", "F", "C"});
  // LIGHT: the theme plainly, with its echo.
  CrashAt(s, Run(10), 34);
  ThemeABed(s, 10, h, Groove::kFull, 58);
  Lead(s, Run(10), kThemeA, 38);
  // MOTION: the theme in motion over running plucks.
  ThemeABed(s, 11, h, Groove::kDrive, 58);
  Lead(s, Run(11), kThemeAMotion, 38);
  Arpeggio(s, RunRange(11), h, 25, "0.2.1.3.2.4.3.1.");
  // DEPTH: the theme low on the glass; the bass walks; plucks high above.
  {
    const PartRange r = RunRange(12);
    Drums(s, r, Groove::kFull, 50);
    Bass(s, r, h, kSawBass, 40, "R...O...F...O.R.");
    Pads(s, r, h, 14, false);
    PlacePhrase(s, r.Row, kStringCh1, Tune(kThemeA), PhraseStyle{kGlassPad, 34, -12, 120, true});
    Arpeggio(s, r, h, 22, "6...7...8...7...");
    Turn(s, r.Row + 60, 50);
  }
  // TONE: the harmony turns; the bell answers the lead.
  {
    const Harmony tone = Bars({"Gm", "Bb", "F", "A"});
    Release(s, Run(13), {kArpCh});
    ThemeABed(s, 13, tone, Groove::kFull, 58);
    Lead(s, Run(13), kThemeATone, 38);
    PlacePhrase(s, Run(13), kBellCh, Tune(kThemeABellCounter), PhraseStyle{kBell, 22, 0, -1, false});
  }
  // GRID: everything: the theme in two voices, busier drums.
  {
    CrashAt(s, Run(14), 34);
    Release(s, Run(14), {kBellCh});
    ThemeABed(s, 14, h, Groove::kDrive, 62);
    Lead(s, Run(14), kThemeA, 40, 0, false);
    PlacePhrase(s, Run(14), kStringCh1, Tune(kThemeAHarmony), PhraseStyle{kLead, 26, 0, 176, true});
    Echo(s, Run(14), Tune(kThemeA), 16);
    Arpeggio(s, RunRange(14), h, 25, "0213243502132435");
  }
}

// Run 15: a break, a deliberate glitch: the pads flicker, the lead
// stutters.
void Glitch(Score& s) {
  const PartRange r = RunRange(15);  // 32 rows
  const Harmony h = Bars({"Dm", "Dm"});
  Release(s, r.Row, {kBassCh, kArpCh, kEchoCh, kStringCh1});
  for (uint32_t v = 0; v < 3; ++v) {
    const uint32_t ch = kPadCh1 + v;
    s.Note(r.Row, ch, h.At(0).Pad[v], kWarmPad, 22);
    s.Effect(r.Row, ch, fx::kTremoloWaveform, fx::wave::kSquare);
    for (uint32_t k = 1; k < 28; ++k) s.Effect(r.Row + k, ch, fx::kTremolo, 0xC5);
  }
  DrumLane(s, r.Row, 28, kHatCh, kClosedHat, Nt(C, 4), 26, "x.x.xxx.x.x.xxxx");
  s.Note(r.Row, kLeadCh, Nt(D, 5), kLead, 36);
  s.Effect(r.Row, kLeadCh, fx::kMultiRetrigger, 0x03);
  s.Effect(r.Row + 1, kLeadCh, fx::kMultiRetrigger, 0x03);
  s.Note(r.Row + 6, kLeadCh, Nt(F, 5), kLead, 32);
  s.Note(r.Row + 8, kLeadCh, Nt(A, 5), kLead, 34);
  s.Effect(r.Row + 8, kLeadCh, fx::kMultiRetrigger, 0x82);
  s.Effect(r.Row + 9, kLeadCh, fx::kMultiRetrigger, 0x82);
  s.Note(r.Row + 16, kLeadCh, Nt(D, 6), kLead, 34);
  for (uint32_t k = 17; k < 24; ++k) s.Effect(r.Row + k, kLeadCh, fx::kPortamentoDown, 0x18);
  s.KeyOff(r.Row + 24, kLeadCh);
  s.Note(r.Row + 24, kArpCh, Nt(D, 5), kPluck, 26);
  s.Effect(r.Row + 24, kArpCh, fx::kRetrigger, 2);
  s.Effect(r.Row + 25, kArpCh, fx::kRetrigger, 2);
  s.Note(r.Row + 28, kArpCh, Nt(A, 4), kPluck, 22);
  s.Effect(r.Row + 28, kArpCh, fx::kNoteCut, 2);
  Release(s, r.Row + 28, {kPadCh1, kPadCh2, kPadCh3});
}

// Runs 16 and 17: two short stabs; a drum fill; a stop.
void Stabs(Score& s) {
  const std::pair<int, const char*> stabs[] = {{16, "Bb"}, {17, "C"}};
  for (const auto& [run, name] : stabs) {
    const uint32_t row = Run(run);
    const Chord& chord = ChordNamed(name);
    CrashAt(s, row, 32);
    s.Note(row, kKickCh, Nt(C, 4), kKick, 52);
    s.Note(row, kSnareCh, Nt(C, 4), kClap, 40);
    s.Note(row, kBassCh, chord.Bass, kSawBass, 44);
    s.KeyOff(row + 3, kBassCh);
    for (uint32_t v = 0; v < 3; ++v) s.Note(row, kPadCh1 + v, chord.Pad[v] + 12, kPluck, 30);
    for (uint32_t v = 0; v < 2; ++v) s.Note(row, kStringCh1 + v, chord.Pad[v + 1], kWarmPad, 24);
    Release(s, row + 4, {kPadCh1, kPadCh2, kPadCh3, kStringCh1, kStringCh2});
  }
  TomFill(s, Rows(Run(16) + 4, 12), 44);
  DrumLane(s, Run(17) + 4, 8, kSnareCh, kSnare, Nt(C, 4), 40, "o.x.xxXX");
  // Then nothing for a beat.
}

// The bed under theme B: driving drums, pumping octave bass.
void ThemeBBed(Score& s, PartRange r, const Harmony& h, Groove groove, int level) {
  Drums(s, r, groove, level);
  Bass(s, r, h, kSawBass, 40, "R.O.R.O.R.O.R.OO");
  Pads(s, r, h, 15, false);
}

// Run 18: theme B at full energy; runs 19 to 22: its variations.
void ThemeB(Score& s) {
  const Harmony b = Bars({"Bb", "C", "Dm", "Dm", "Bb", "C", "A7", "A"});
  {
    const PartRange r = RunRange(18);  // 128 rows
    CrashAt(s, r.Row, 36);
    ThemeBBed(s, r, b, Groove::kDrive, 62);
    Lead(s, r.Row, kThemeB, 40);
    Arpeggio(s, r, b, 25, "0.1.2.3.2.1.0.1.");
    Strings(s, Rows(r.Row + 64, 64), Bars({"Bb", "C", "A", "A"}), 12, true);
    Turn(s, r.Row + 60, 62);
    Turn(s, r.Row + 124, 62);
  }
  {
    // The bell doubles the theme an octave up.
    const PartRange r = RunRange(19);
    const Harmony h = Bars({"Bb", "C", "Dm", "Dm"});
    CrashAt(s, r.Row, 30);
    ThemeBBed(s, r, h, Groove::kDrive, 60);
    const std::vector<PhraseNote> half = FirstRows(Tune(kThemeB), 64);
    PlacePhrase(s, r.Row, kLeadCh, half, LeadStyle(38));
    PlacePhrase(s, r.Row, kBellCh, half, PhraseStyle{kBell, 16, 12, -1, false});
    Arpeggio(s, r, h, 22, "0.1.2.3.2.1.0.1.");
    Turn(s, r.Row + 60, 60);
  }
  {
    // Call and answer.
    const PartRange r = RunRange(20);
    const Harmony h = Bars({"Gm", "C", "F", "A"});
    ThemeBBed(s, r, h, Groove::kFull, 58);
    Lead(s, r.Row, kThemeBCall, 38, 0, false);
    PlacePhrase(s, r.Row, kArpCh, Tune(kThemeBAnswer), PhraseStyle{kPluck, 30, 0, -1, false});
    Strings(s, r, h, 12, true);
  }
  {
    // Half time, a short phrase.
    const PartRange r = RunRange(21);
    const Harmony h = Bars({"Bb", "C"});
    Drums(s, r, Groove::kHalfTime, 56);
    Bass(s, r, h, kSawBass, 40, "R.......O.....R.");
    Pads(s, r, h, 16, false);
    Lead(s, r.Row, kThemeBShort, 38);
  }
  {
    // A turn to the dominant and a fill into the lighter section.
    const PartRange r = RunRange(22);
    const Harmony h = Bars({"Dm", "A"});
    Drums(s, Rows(r.Row, 24), Groove::kFull, 56);
    Bass(s, Rows(r.Row, 24), h, kSawBass, 40, "R.RR.RO.R.RR.RO.");
    Pads(s, r, h, 16, true);
    Lead(s, r.Row, kThemeBTurn, 38);
    s.KeyOff(r.Row + 24, kBassCh);
    TomFill(s, Rows(r.Row + 24, 8), 40);
    Release(s, r.Row + 32, {kArpCh, kStringCh1, kStringCh2});
  }
}

// Run 23: a long glide: the melodic section, lighter drums.
void Glide(Score& s) {
  const PartRange r = RunRange(23);  // 160 rows
  const Harmony h = Bars({"F", "C/E", "Dm", "Bb", "Gm", "F/A", "Bb", "C", "Asus4", "A"});
  Drums(s, r, Groove::kLight, 48);
  Bass(s, r, h, kSubBass, 36, "R.......r.......");
  Pads(s, r, h, 18, false);
  Strings(s, Rows(r.Row + 64, 96), Bars({"Gm", "F/A", "Bb", "C", "Asus4", "A"}), 11, false);
  Lead(s, r.Row, kSong, 32);
  PlacePhrase(s, r.Row, kBellCh, Tune(kSongBells), PhraseStyle{kBell, 20, 0, -1, false});
  Arpeggio(s, r, h, 20, "0...2...1...2...", 1);
}

// Runs 24 to 27: the object returns: the build to the climax.
void Ascent(Score& s) {
  {
    // Five bars over a D pedal, the drums gathering.
    const PartRange r = RunRange(24);  // 80 rows
    const Harmony h = Bars({"Dm", "Bbmaj7", "C", "Dm", "Gm"});
    Drums(s, r, Groove::kFourFloor, 54);
    DrumLane(s, r.Row, r.Rows, kHatCh, kClosedHat, Nt(C, 4), 24, "gxgxgxgxgxgxgxgx");
    Ramp(s, r, kHatCh, 8, 30);
    Bass(s, r, Harmony{{"Dm"}, 16}, kSawBass, 40, "R.R.R.R.R.R.R.RO");
    Pads(s, r, h, 18, false);
    Strings(s, r, h, 12, false);
    const char* rise = "D5:8 E5:8 | F5:8 G5:8 | A5:12 G5:4 | F5:8 A5:8 | Bb5:12 A5:2 G5:2";
    Lead(s, r.Row, rise, 34);
    Ramp(s, r, kLeadCh, 28, 40);
  }
  {
    // A stab on B flat and a tom run.
    const PartRange r = RunRange(25);  // 16 rows
    CrashAt(s, r.Row, 30);
    s.Note(r.Row, kKickCh, Nt(C, 4), kKick, 52);
    s.Note(r.Row, kBassCh, Nt(Bb, 1), kSawBass, 44);
    s.KeyOff(r.Row + 4, kBassCh);
    Pads(s, Rows(r.Row, 4), Bars({"Bb"}), 24, true);
    Release(s, r.Row, {kStringCh1, kStringCh2, kLeadCh, kEchoCh});
    TomFill(s, Rows(r.Row + 4, 12), 46);
  }
  {
    // The strobe: the glass gated by a square tremolo, sixteenth plucks.
    const PartRange r = RunRange(26);  // 64 rows
    const Harmony h = Bars({"Gm", "Gm", "A", "A"});
    Drums(s, r, Groove::kFull, 60);
    Bass(s, r, h, kSawBass, 42, "R.O.R.O.R.O.R.O.");
    Pads(s, r, h, 16, false);
    Strings(s, r, h, 20, false);
    for (uint32_t k = 0; k < r.Rows; ++k) {
      for (uint32_t ch : {kStringCh1, kStringCh2}) {
        if (k == 0 || k == 32) {
          s.Effect(r.Row + k, ch, fx::kTremoloWaveform, fx::wave::kSquare);
        } else {
          s.Effect(r.Row + k, ch, fx::kTremolo, 0x85);
        }
      }
    }
    Arpeggio(s, r, h, 28, "0120012001200120", 1);
    Ramp(s, r, kArpCh, 20, 40);
    SnareRoll(s, Rows(r.Row + 48, 16), 16, 36);
  }
  {
    // Three bars on the dominant, rolling and rising.
    const PartRange r = RunRange(27);  // 48 rows
    const Harmony h = Bars({"Asus4", "Asus4", "A"});
    Drums(s, r, Groove::kFourFloor, 58);
    Bass(s, r, h, kSawBass, 42, "R.R.R.R.R.R.R.R.");
    Ramp(s, r, kBassCh, 32, 46);
    Pads(s, r, h, 20, true);
    Strings(s, r, h, 18, true);
    SnareRoll(s, r, 12, 46);
    Riser(s, Rows(r.Row, 47), Nt(C, 3), 3, 6, 36);
    Lead(s, r.Row, "A4:8 C#5:8 | E5:8 A5:8 | C#6:14 r:2", 34, 0, false);
    Release(s, r.Row + 47, {kBassCh, kArpCh, kEchoCh, kBellCh});
  }
}

// Run 28: silence, and a single hit.
void Hit(Score& s) {
  const uint32_t row = Run(28);
  Release(s, row, {kLeadCh, kArpCh, kBellCh, kEchoCh, kStringCh1, kStringCh2, kFxCh});
  CrashAt(s, row, 40);
  s.Note(row, kKickCh, Nt(C, 4), kKick, 60);
  s.Note(row, kSnareCh, Nt(C, 4), kClap, 42);
  s.Note(row, kBassCh, Nt(D, 2), kSubBass, 56);
  s.KeyOff(row + 6, kBassCh);
  for (uint32_t v = 0; v < 3; ++v) {
    s.Note(row, kPadCh1 + v, ChordNamed("Dm").Pad[v], kWarmPad, 28);
    s.Effect(row, kPadCh1 + v, fx::kSetPan, static_cast<uint8_t>(56 + 64 * v));
  }
  Release(s, row + 2, {kPadCh1, kPadCh2, kPadCh3});
  s.Note(row, kBellCh, Nt(D, 6), kBell, 24);
}

// The bed of the climax: everything.
void ClimaxBed(Score& s, PartRange r, const Harmony& h) {
  Drums(s, r, Groove::kDrive, 64);
  Bass(s, r, h, kSawBass, 44, "R.OR.RO.R.OR.ROO");
  Pads(s, r, h, 17, false);
  Strings(s, r, h, 11, false);
  Arpeggio(s, r, h, 22, "0213243502132435");
}

// Runs 29 to 35: the climax; the key rises a tone at run 34.
void Climax(Score& s) {
  const Harmony hook = Bars({"Dm", "Bb", "F", "C"});
  const Harmony turn = Bars({"Dm", "Bb", "Gm", "A"});
  {
    const PartRange r = RunRange(29);
    CrashAt(s, r.Row, 38);
    ClimaxBed(s, r, hook);
    Lead(s, r.Row, kHook, 42);
    PlacePhrase(s, r.Row, kBellCh, Tune(kHook), PhraseStyle{kBell, 14, 12, -1, true});
    Turn(s, r.Row + 60, 64);
  }
  {
    const PartRange r = RunRange(30);
    ClimaxBed(s, r, turn);
    Lead(s, r.Row, kHookTurn, 42);
    Turn(s, r.Row + 60, 64);
  }
  {
    // The hook in two voices.
    const PartRange r = RunRange(31);
    Release(s, r.Row, {kStringCh2});
    CrashAt(s, r.Row, 34);
    Drums(s, r, Groove::kDrive, 64);
    Bass(s, r, hook, kSawBass, 44, "R.OR.RO.R.OR.ROO");
    Pads(s, r, hook, 15, false);
    Arpeggio(s, r, hook, 22, "0213243502132435");
    Lead(s, r.Row, kHook, 42, 0, false);
    Echo(s, r.Row, Tune(kHook), 16);
    PlacePhrase(s, r.Row, kStringCh1, Tune(kHookHarmony), PhraseStyle{kLead, 26, 0, 176, true});
    Turn(s, r.Row + 60, 64);
  }
  {
    // Three bars of the turn, stopping on G minor.
    const PartRange r = RunRange(32);  // 48 rows
    const Harmony h = Bars({"Dm", "Bb", "Gm"});
    ClimaxBed(s, r, h);
    const std::vector<PhraseNote> three = FirstRows(Tune(kHookTurn), 48);
    PlacePhrase(s, r.Row, kLeadCh, three, LeadStyle(42));
    Echo(s, r.Row, three, 18);
  }
  {
    // One bar on B7: the pivot into E minor, toms and a roll.
    const PartRange r = RunRange(33);  // 16 rows
    const Harmony h = Bars({"B7"});
    Pads(s, r, h, 20, false);
    Strings(s, r, h, 14, false);
    Release(s, r.Row, {kArpCh});
    s.Note(r.Row, kBassCh, Nt(B, 1), kSawBass, 44);
    s.Note(r.Row, kKickCh, Nt(C, 4), kKick, 52);
    TomFill(s, Rows(r.Row, 8), 46);
    SnareRoll(s, Rows(r.Row + 8, 8), 24, 48);
    Riser(s, Rows(r.Row, 16), Nt(C, 3), 8, 8, 30);
    Lead(s, r.Row, kHookRise, 40, 0, false);
  }
  const int up = 2;  // E minor
  const Harmony hook_e = Bars({"Em", "C", "G", "D"});
  const Harmony turn_e = Bars({"Em", "C", "Am", "B"});
  {
    const PartRange r = RunRange(34);
    CrashAt(s, r.Row, 40);
    ClimaxBed(s, r, hook_e);
    Lead(s, r.Row, kHook, 42, up);
    PlacePhrase(s, r.Row, kBellCh, Tune(kHook), PhraseStyle{kBell, 14, 12 + up, -1, true});
    Turn(s, r.Row + 60, 64);
  }
  {
    // Twelve bars: the turn, theme B, the hook in two voices.
    const PartRange r = RunRange(35);  // 192 rows
    ClimaxBed(s, Rows(r.Row, 64), turn_e);
    Lead(s, r.Row, kHookTurn, 42, up);
    Turn(s, r.Row + 60, 64);

    const Harmony b = Bars({"C", "D", "Em", "Em"});
    CrashAt(s, r.Row + 64, 36);
    ThemeBBed(s, Rows(r.Row + 64, 64), b, Groove::kDrive, 64);
    Strings(s, Rows(r.Row + 64, 64), b, 11, false);
    const std::vector<PhraseNote> b_half = FirstRows(Tune(kThemeB), 64);
    PlacePhrase(s, r.Row + 64, kLeadCh, b_half, PhraseStyle{kLead, 42, up, 120, true});
    Echo(s, r.Row + 64, b_half, 18, up);
    PlacePhrase(s, r.Row + 64, kBellCh, b_half, PhraseStyle{kBell, 14, 12 + up, -1, false});
    Arpeggio(s, Rows(r.Row + 64, 64), b, 22, "0.1.2.3.2.1.0.1.");
    Turn(s, r.Row + 124, 64);

    const PartRange last = Rows(r.Row + 128, 64);
    Release(s, last.Row, {kStringCh2, kBellCh});
    CrashAt(s, last.Row, 38);
    Drums(s, Rows(last.Row, 56), Groove::kDrive, 64);
    Bass(s, Rows(last.Row, 56), hook_e, kSawBass, 44, "R.OR.RO.R.OR.ROO");
    Pads(s, last, hook_e, 16, false);
    Arpeggio(s, Rows(last.Row, 56), hook_e, 22, "0213243502132435");
    Lead(s, last.Row, kHook, 42, up, false);
    Echo(s, last.Row, Tune(kHook), 16, up);
    PlacePhrase(s, last.Row, kStringCh1, Tune(kHookHarmony), PhraseStyle{kLead, 26, up, 176, true});
    // The drums step aside for the last beats.
    s.Note(last.Row + 56, kKickCh, Nt(C, 4), kKick, 44);
    s.KeyOff(last.Row + 56, kBassCh);
    Release(s, last.Row + 56, {kArpCh});
  }
}

// The calm passage: Em Cmaj7 G D, pads and melody, the drums thinned.
void Stills(Score& s) {
  const Harmony h = Bars({"Em", "Cmaj7", "G", "D"});
  const int up = 2;
  {
    const PartRange r = RunRange(36);
    Pads(s, r, h, 18, false);
    Strings(s, r, h, 12, false);
    Bass(s, r, h, kSubBass, 34, "R...............");
    Drums(s, r, Groove::kLight, 40);
    PlacePhrase(s, r.Row, kBellCh, Tune(kThemeA), PhraseStyle{kBell, 26, up, -1, false});
  }
  {
    const PartRange r = RunRange(37);
    Pads(s, r, h, 18, false);
    Strings(s, r, h, 12, false);
    Bass(s, r, h, kSubBass, 34, "R.......r.......");
    Drums(s, r, Groove::kLight, 44);
    Lead(s, r.Row, kThemeAMotion, 30, up);
    Arpeggio(s, r, h, 20, "0.1.2.1.", 1);
  }
  {
    const PartRange r = RunRange(38);
    Pads(s, r, h, 18, false);
    Strings(s, r, h, 12, false);
    Bass(s, r, h, kSubBass, 34, "R...............");
    DrumLane(s, r.Row, r.Rows, kKickCh, kKick, Nt(C, 4), 30, "X...............");
    DrumLane(s, r.Row, r.Rows, kHatCh, kClosedHat, Nt(C, 4), 16, "......o.......o.");
    Lead(s, r.Row, kThemeA, 30, up);
    PlacePhrase(s, r.Row, kBellCh, Tune("G5:8 F#5:8 | E5:8 B4:8 | D5:8 B4:8 | A4:8 F#4:8"),
                PhraseStyle{kBell, 20, 0, -1, false});
  }
}

// Run 39: the end screen: the last phrase, on the way home.
void Farewell(Score& s) {
  const PartRange r = RunRange(39);
  const Harmony h = Bars({"C", "D", "Bsus4", "B"});
  Pads(s, r, h, 18, false);
  Strings(s, r, h, 12, false);
  Bass(s, r, h, kSubBass, 34, "R.......R.......");
  DrumLane(s, r.Row, 32, kKickCh, kKick, Nt(C, 4), 26, "X.......");
  Release(s, r.Row, {kArpCh, kBellCh});
  Lead(s, r.Row, kFarewell, 32);
}

// Run 40: the final chord rings out and has faded by row 2,349.
void Ending(Score& s) {
  const uint32_t row = Run(40);
  const Chord& e = ChordNamed("Eadd9");
  CrashAt(s, row, 22);
  s.Note(row, kKickCh, Nt(C, 4), kKick, 30);
  for (uint32_t v = 0; v < 3; ++v) {
    s.Note(row, kPadCh1 + v, e.Pad[v], kWarmPad, 22);
    s.Effect(row, kPadCh1 + v, fx::kSetPan, static_cast<uint8_t>(56 + 64 * v));
    FadeOut(s, Rows(row + 20, 22), kPadCh1 + v, 1);
  }
  s.Note(row, kStringCh1, Nt(E, 5), kGlassPad, 14);
  s.Note(row, kStringCh2, Nt(B, 5), kGlassPad, 12);
  FadeOut(s, Rows(row + 16, 16), kStringCh1, 1);
  FadeOut(s, Rows(row + 16, 12), kStringCh2, 1);
  s.Note(row, kBassCh, Nt(E, 2), kSubBass, 36);
  FadeOut(s, Rows(row + 8, 22), kBassCh, 2);
  s.Note(row, kLeadCh, Nt(E, 5), kLead, 30);
  FadeOut(s, Rows(row + 12, 30), kLeadCh, 1);
  s.KeyOff(row, kEchoCh);
  // A last shimmer of bells, high and fading, as the picture whitens.
  const char* shimmer = "E6:2 G#6:2 B6:2 F#6:2 E6:4 B5:4 | G#6:4 F#6:4 E6:8";
  PlacePhrase(s, row, kBellCh, Tune(shimmer), PhraseStyle{kBell, 16, 0, -1, false});
  FadeOut(s, Rows(row + 24, 16), kBellCh, 1);
  // Every channel lets go, the drums' rung-out samples too, so that nothing
  // sounds when the production ends.
  for (uint32_t c = 0; c < kChannelCount; ++c) s.KeyOff(row + 42, c);
}

}  // namespace

Score ComposeSheet() {
  Score s(kSheetRows);
  Opening(s);
  Pulse(s);
  Build(s);
  Breath(s);
  Drop(s);
  FirstSwirl(s);
  ThemeA(s);
  Glitch(s);
  Stabs(s);
  ThemeB(s);
  Glide(s);
  Ascent(s);
  Hit(s);
  Climax(s);
  Stills(s);
  Farewell(s);
  Ending(s);
  return s;
}

}  // namespace swirl::compose
