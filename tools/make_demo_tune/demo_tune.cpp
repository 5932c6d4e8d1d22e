/*
 * Builds a ten-channel tracker module entirely in code: synthesised waves become five instruments,
 * and short helpers write their notes into five patterns that an order list strings together.
 * ComposeDemoTune drives it all, passing one Writer to the bar helpers for drums, bass, pads and
 * bell and to the melody helper. A cell holds one note, one volume byte and one effect, so a later
 * write to the same field replaces the earlier one. The tune relies on this: helpers lay down
 * whole bars first, then single calls alter chosen cells, and swapping the two would lose the
 * changes. Effects for the whole song, such as tempo or jumps, sit on channels whose effect field
 * can be spared on that row.
 */
#include "tools/make_demo_tune/demo_tune.h"

#include "music/effect_commands.h"
#include "music/volume_commands.h"
#include "tools/make_demo_tune/synth.h"

namespace swirl::demo_tune {
namespace {

// Semitones from C.
enum Pitch { C = 0, Cs = 1, D = 2, Ds = 3, E = 4, F = 5, Fs = 6, G = 7, Gs = 8, A = 9, As = 10, B = 11 };

// Notes count from 1 at C of octave 0, which leaves 0 free for "no note": Nt(C, 4) is 4 * 12 + 0 +
// 1 = 49.
uint8_t Nt(int pitch, int octave) { return static_cast<uint8_t>(octave * 12 + pitch + 1); }

// Instruments.
constexpr uint8_t kKit = 1;
// Instrument numbers are 1-based positions in the list from MakeInstruments, so they must follow
// its push_back order; 0 in a cell means no instrument.
constexpr uint8_t kBass = 2;
constexpr uint8_t kPad = 3;
constexpr uint8_t kLead = 4;
constexpr uint8_t kBell = 5;

// Channels.
constexpr int kKickCh = 0;
constexpr int kSnareCh = 1;
constexpr int kHatCh = 2;
constexpr int kBassCh = 3;
// The first of three neighbouring channels; Pads adds the voice number 0..2 to it.
constexpr int kPadCh = 4;  // 4, 5, 6
constexpr int kLeadCh = 7;
constexpr int kBellCh = 8;
constexpr int kEchoCh = 9;
constexpr int kChannels = 10;

// Drum notes of the kit's keymap.
const uint8_t kKickNote = Nt(C, 4);
// These notes also split the keymap: MakeInstruments compares against the snare and hat notes, so
// they must stay in rising order kick, snare, hat.
const uint8_t kSnareNote = Nt(D, 4);
const uint8_t kHatNote = Nt(Fs, 4);

// Wraps a wave as a sample. A looped sample repeats from its first to its last value, so its wave
// has to join up end to start, or end to end when played back and forth.
mxm::Sample MakeSample(const std::vector<double>& wave, bool sixteen, mxm::LoopMode loop, int16_t pitch_offset,
                       uint8_t volume) {
  mxm::Sample s;
  s.SixteenBit = sixteen;
  // The scale follows the sample width: 24000 stays below the 16-bit limit of 32767, and 110 below
  // the 8-bit limit of 127.
  s.Data = Quantise(wave, sixteen ? 24000.0 : 110.0);
  s.Loop = loop;
  if (loop != mxm::LoopMode::kNone) {
    s.LoopStart = 0;
    s.LoopEnd = static_cast<uint32_t>(s.Data.size());
  }
  s.PitchOffset = pitch_offset;
  s.DefaultVolume = volume;
  return s;
}

// The order of the push_back calls fixes the numbers used in the cells: the kit comes first as 1,
// the bell last as 5.
std::vector<mxm::Instrument> MakeInstruments() {
  std::vector<mxm::Instrument> list;

  mxm::Instrument kit;
  kit.Samples.push_back(MakeSample(Kick(), false, mxm::LoopMode::kNone, kNativePitchOffset, 64));
  // The snare is played on D, two semitones above the kick's C, and the hat on F sharp, six above.
  // Taking 256 per semitone off the offset cancels that, so each drum sounds at its native pitch
  // on its own key.
  kit.Samples.push_back(MakeSample(Snare(), false, mxm::LoopMode::kNone, kNativePitchOffset - 2 * 256, 52));
  kit.Samples.push_back(MakeSample(HiHat(), false, mxm::LoopMode::kNone, kNativePitchOffset - 6 * 256, 30));
  for (int n = 1; n <= 96; ++n) {
    // Notes 1..50 play the kick, 51..54 the snare and 55..96 the hat. The map is indexed from 0,
    // hence n - 1.
    kit.Keymap[n - 1] = n < kSnareNote ? 0 : (n < kHatNote ? 1 : 2);
  }
  kit.Fadeout = 0x800;
  list.push_back(kit);

  mxm::Instrument bass;
  bass.Samples.push_back(MakeSample(BassCycles(8), true, mxm::LoopMode::kForward, kNativePitchOffset, 50));
  // Each pair is the time to the next point and the level at this one: from 0 to 64 in 1 tick,
  // down to 44 in 5 more, then towards 36 over 30. The sustain point is an index, so 2 holds the
  // level 44.
  bass.Volume = mxm::Envelope::Segments({{1, 0}, {5, 64}, {30, 44}, {0, 36}});
  bass.Volume.SustainPoint = 2;
  bass.Fadeout = 0x600;
  list.push_back(bass);

  mxm::Instrument pad;
  pad.Samples.push_back(MakeSample(PadCycles(8), true, mxm::LoopMode::kBidirectional, kNativePitchOffset, 24));
  pad.Volume = mxm::Envelope::Segments({{20, 0}, {30, 64}, {24, 50}, {24, 62}, {0, 40}});
  // Loop ends are point indices, not times. Points 2 and 3 lie at ticks 20 + 30 = 50 and 74, so a
  // held pad keeps swelling between levels 50 and 62. The bridge jumps to tick 50 by number, so a
  // change to the first two lengths must be made there too.
  pad.Volume.LoopStart = 2;
  pad.Volume.LoopEnd = 3;
  pad.Panning = mxm::Envelope::Segments({{48, 24}, {48, 40}, {48, 24}, {0, 32}});
  pad.Panning.LoopStart = 0;
  // Points 0 and 2 both have the value 24, so the pan sways without a jump where the loop closes.
  pad.Panning.LoopEnd = 2;
  pad.Vibrato = {0, 40, 4, 6};
  pad.Fadeout = 0x180;
  list.push_back(pad);

  mxm::Instrument lead;
  lead.Samples.push_back(MakeSample(LeadCycles(4), false, mxm::LoopMode::kForward, kNativePitchOffset, 40));
  lead.Volume = mxm::Envelope::Segments({{2, 30}, {4, 64}, {24, 48}, {0, 44}});
  lead.Volume.SustainPoint = 2;
  lead.Vibrato = {0, 60, 5, 10};
  lead.Fadeout = 0x380;
  list.push_back(lead);

  mxm::Instrument bell;
  bell.Samples.push_back(MakeSample(Bell(), true, mxm::LoopMode::kNone, kNativePitchOffset, 34));
  bell.Fadeout = 0x100;
  list.push_back(bell);
  return list;
}

// Writes into the patterns of a module it only refers to, so the module must outlive it. Patterns
// are looked up by number on each call, and a number not yet added makes at() throw.
class Writer {
 public:
  explicit Writer(mxm::Module& m) : m_(m) {}

  mxm::Cell& At(int p, int row, int ch) { return m_.Patterns.at(p).At(row, ch); }
  // A volume byte of 0 leaves the cell's volume field as it is, so the note falls back on its
  // sample's default unless something was written there before. The effect field is not touched,
  // so Note and Fx can be called in either order for one cell.
  void Note(int p, int row, int ch, uint8_t note, uint8_t inst, uint8_t vol = 0) {
    mxm::Cell& c = At(p, row, ch);
    c.Note = note;
    c.Instrument = inst;
    if (vol) c.Volume = vol;
  }
  // Replaces any effect already in the cell. Present is set because the cell may hold no note,
  // only an effect.
  void Fx(int p, int row, int ch, uint8_t effect, uint8_t parameter) {
    mxm::Cell& c = At(p, row, ch);
    c.Effect = effect;
    c.Parameter = parameter;
    c.Present = true;
  }
  void Vol(int p, int row, int ch, uint8_t vol) {
    At(p, row, ch).Volume = vol;
    At(p, row, ch).Present = true;
  }

 private:
  mxm::Module& m_;
};

// The pad notes are finished note numbers, while the root is a bare pitch that Bass and
// BellArpeggio place in their own octaves. The minor flag only chooses the bell's arpeggio.
struct Chord {
  int root;  // pitch
  bool minor;
  uint8_t pad[3];
};

// Am, F, C, G, voiced close around middle C.
const Chord kChords[4] = {
    {A, true, {Nt(A, 3), Nt(C, 4), Nt(E, 4)}},
    {F, false, {Nt(A, 3), Nt(C, 4), Nt(F, 4)}},
    {C, false, {Nt(G, 3), Nt(C, 4), Nt(E, 4)}},
    {G, false, {Nt(G, 3), Nt(B, 3), Nt(D, 4)}},
};

// Fills one bar of 16 rows, four to a beat, starting at row bar * 16; the pattern must reach to
// the end of that bar. Kick on every beat, snare on the second and fourth, hats on every even row.
// Odd hat rows stay free, and callers put jumps and breaks there.
void Drums(Writer& w, int p, int bar, bool fill) {
  const int b = bar * 16;
  for (int beat = 0; beat < 4; ++beat) w.Note(p, b + beat * 4, kKickCh, kKickNote, kKit);
  w.Note(p, b + 10, kKickCh, kKickNote, kKit, vol::SetVolumeByte(32));  // a softer push
  w.Note(p, b + 4, kSnareCh, kSnareNote, kKit);
  w.Note(p, b + 12, kSnareCh, kSnareNote, kKit);
  for (int r = 0; r < 16; r += 2) {
    w.Note(p, b + r, kHatCh, kHatNote, kKit, vol::SetVolumeByte(r % 4 == 0 ? 28 : 16));
    // The cut comes after 4 ticks on the beat and 2 off it, both inside a row of 6 ticks; a cut at
    // 6 or later would not fall within the row.
    w.Fx(p, b + r, kHatCh, fx::kNoteCut, (r % 4 == 0) ? 4 : 2);  // cut: closed hats
  }
  if (fill) {
    // A flam and a roll into the next bar.
    w.Note(p, b + 14, kSnareCh, kSnareNote, kKit, vol::SetVolumeByte(24));
    w.Fx(p, b + 14, kSnareCh, fx::kNoteDelay, 2);
    w.Note(p, b + 15, kSnareCh, kSnareNote, kKit, vol::SetVolumeByte(32));
    w.Fx(p, b + 15, kSnareCh, fx::kMultiRetrigger, 0x92);  // retrigger every 3 ticks, louder
  }
}

// Eight notes, one every second row, at semitone offsets from the root: root, octave (12) and
// fifth (7). For A minor the root is 2 * 12 + 9 + 1 = 34, giving 34, 34, 46, 34, 41, 34, 46, 41.
void Bass(Writer& w, int p, int bar, const Chord& chord) {
  const int b = bar * 16;
  const int offsets[8] = {0, 0, 12, 0, 7, 0, 12, 7};
  for (int i = 0; i < 8; ++i) {
    const uint8_t note = static_cast<uint8_t>(Nt(chord.root, 2) + offsets[i]);
    w.Note(p, b + 2 * i, kBassCh, note, kBass, vol::SetVolumeByte(i == 0 ? 48 : 36));
    // Odd steps fall on rows 2, 6, 10 and 14 of the bar, so row 0 keeps a free effect field, which
    // the sync marks use.
    if (i % 2 == 1) w.Fx(p, b + 2 * i, kBassCh, fx::kKeyOff, 4);  // short notes off-beat
  }
}

// A volume of 0 writes no volume byte, so the pads play at their sample's default of 24.
void Pads(Writer& w, int p, int bar, const Chord& chord, uint8_t volume) {
  for (int v = 0; v < 3; ++v) w.Note(p, bar * 16, kPadCh + v, chord.pad[v], kPad, volume);
}

void BellArpeggio(Writer& w, int p, int bar, const Chord& chord) {
  const int b = bar * 16;
  for (int r = 0; r < 16; r += 8) {
    w.Note(p, b + r, kBellCh, Nt(chord.root, 5), kBell, vol::SetVolumeByte(24));
    w.Fx(p, b + r, kBellCh, fx::kArpeggio, chord.minor ? 0x37 : 0x47);
    for (int k = 1; k < 6; ++k) {
      // An arpeggio does not carry over to the next row, so its parameter is repeated in full on
      // six of every eight rows. The digits are semitones above the note: 3 and 7 for a minor
      // chord, 4 and 7 for a major one.
      w.Fx(p, b + r + k, kBellCh, fx::kArpeggio, chord.minor ? 0x37 : 0x47);
    }
  }
}

// Rows count from the start of the pattern, not of the bar, so the list spans four bars and needs
// a pattern of 64 rows.
struct MelodyNote {
  int row;
  int pitch;
  int octave;
  uint8_t vol = 0;     // a volume-column byte; 0: none
  uint8_t effect = 0;  // with `parameter`; both 0: none
  uint8_t parameter = 0;
};

// Over Am, F, C, G.
const MelodyNote kMelody[] = {
    {0, E, 5, 0, fx::kSetVolume, 44},
    {6, D, 5},
    {8, C, 5},
    {12, A, 4, 0, fx::kKeyOff, 3},
    {14, C, 5},
    {16, C, 5, vol::Byte(vol::kVibratoSpeed, 6)},
    {28, A, 4},
    {32, G, 4},
    {36, C, 5, 0, fx::kTonePortamento, 0x18},
    {40, E, 5},
    {44, D, 5, 0, fx::kTonePortamentoVolumeSlide, 0x01},
    {48, D, 5, vol::Byte(vol::kVibrato, 4)},
    {56, B, 4},
    {60, D, 5, 0, fx::kKeyOff, 3},
};

// Writes the lead and its echo, then fills the rows between notes with continuing effects. Those
// rows are tied to the positions in kMelody: moving the notes at 16, 36, 44 or 48 means moving the
// matching loop as well.
void Melody(Writer& w, int p) {
  for (const MelodyNote& n : kMelody) {
    w.Note(p, n.row, kLeadCh, Nt(n.pitch, n.octave), kLead, n.vol);
    if (n.effect || n.parameter) w.Fx(p, n.row, kLeadCh, n.effect, n.parameter);
    // The echo repeats each note three ticks late, softer, from the other side.
    w.Note(p, n.row, kEchoCh, Nt(n.pitch, n.octave), kLead, vol::SetVolumeByte(12));
    // The echo's effect field is taken by the delay, so it repeats the lead's pitches but not its
    // slides or vibrato.
    w.Fx(p, n.row, kEchoCh, fx::kNoteDelay, 3);
  }
  // A long note sings with vibrato, then fades with vibrato.
  for (int r = 18; r < 26; ++r) w.Fx(p, r, kLeadCh, fx::kVibrato, r == 18 ? 0x46 : 0x00);
  for (int r = 26; r < 28; ++r) w.Fx(p, r, kLeadCh, fx::kVibratoVolumeSlide, 0x02);
  for (int r = 37; r < 40; ++r) w.Fx(p, r, kLeadCh, fx::kTonePortamento, 0x00);
  for (int r = 45; r < 48; ++r) w.Fx(p, r, kLeadCh, fx::kTonePortamentoVolumeSlide, 0x00);
  for (int r = 49; r < 56; ++r) w.Vol(p, r, kLeadCh, vol::Byte(vol::kVibrato, r < 52 ? 4 : 6));
  // Row 20 has no echo note, so this does not displace a delay.
  w.Fx(p, 20, kEchoCh, fx::kSetPanCoarse, 3);  // fine pan: echo to the left
}

}  // namespace

// Every effect listed here occurs at least once in the tune below, so dropping a call there may
// leave one without an example. The list is built on the first call, and later calls return the
// same one.
const std::vector<int>& ActingEffects() {
  static const std::vector<int> list = {fx::kArpeggio,
                                        fx::kPortamentoUp,
                                        fx::kPortamentoDown,
                                        fx::kTonePortamento,
                                        fx::kVibrato,
                                        fx::kTonePortamentoVolumeSlide,
                                        fx::kVibratoVolumeSlide,
                                        fx::kTremolo,
                                        fx::kSetPan,
                                        fx::kSampleOffset,
                                        fx::kVolumeSlide,
                                        fx::kPositionJump,
                                        fx::kSetVolume,
                                        fx::kPatternBreak,
                                        fx::kSpeedTempo,
                                        fx::kGlobalVolume,
                                        fx::kGlobalVolumeSlide,
                                        fx::kKeyOff,
                                        fx::kEnvelopePosition,
                                        fx::kPanningSlide,
                                        fx::kMultiRetrigger,
                                        fx::kSyncValue,
                                        fx::kTremor,
                                        fx::kExtraFinePortamento,
                                        fx::kFinePortamentoUp,
                                        fx::kFinePortamentoDown,
                                        fx::kGlissando,
                                        fx::kVibratoWaveform,
                                        fx::kPatternLoop,
                                        fx::kTremoloWaveform,
                                        fx::kSetPanCoarse,
                                        fx::kRetrigger,
                                        fx::kFineVolumeUp,
                                        fx::kFineVolumeDown,
                                        fx::kNoteCut,
                                        fx::kNoteDelay,
                                        fx::kPatternDelay,
                                        fx::kExtendedSync};
  return list;
}

// Sets up the module, adds all the patterns, then writes them one at a time. At speed 6 and tempo
// 125 a tick lasts 20 ms by tracker convention, so a row takes 120 ms and four rows make a beat of
// 480 ms.
mxm::Module ComposeDemoTune() {
  mxm::Module m;
  m.ChannelCount = kChannels;
  m.InitialSpeed = 6;
  m.InitialTempo = 125;
  m.LinearPitch = true;
  m.DeltaCoded = true;
  m.InitialPan = mxm::Module::MakeCentrePan();
  const uint8_t pans[kChannels] = {128, 120, 160, 128, 80, 128, 176, 112, 150, 200};
  // Overrides the centre value for the channels in use. The pads spread evenly round 128, at 80,
  // 128 and 176, and the echo sits far to the right of the lead.
  for (int c = 0; c < kChannels; ++c) m.InitialPan[c] = pans[c];
  m.Instruments = MakeInstruments();
  // Patterns: 0 intro, 1 groove, 2 groove with melody, 3 bridge, 4 turnaround.
  m.Patterns.emplace_back(64, kChannels);
  m.Patterns.emplace_back(64, kChannels);
  m.Patterns.emplace_back(64, kChannels);
  m.Patterns.emplace_back(32, kChannels);
  m.Patterns.emplace_back(16, kChannels);
  // The intro plays once. The bridge at the end jumps to order 1, the same place as
  // RestartPosition, so the tune goes round from the first groove.
  m.Orders = {0, 1, 2, 4, 1, 2, 3};
  m.RestartPosition = 1;
  Writer w(m);

  // Intro: the pads and the bell fade in, the drums enter in the last bar.
  w.Fx(0, 0, kKickCh, fx::kSpeedTempo, 6);     // speed
  w.Fx(0, 0, kSnareCh, fx::kSpeedTempo, 125);  // tempo
  w.Fx(0, 0, kHatCh, fx::kGlobalVolume, 20);   // global volume, then up
  w.Fx(0, 0, kBassCh, fx::kSyncValue, 1);      // sync: intro
  // A slide usually skips a row's first tick, which leaves five per row: 9 rows * 5 = 45 lifts the
  // volume from 20 to its top of 64.
  for (int r = 1; r <= 9; ++r) w.Fx(0, r, kHatCh, fx::kGlobalVolumeSlide, 0x10);
  for (int bar = 0; bar < 4; ++bar) {
    // The first chord starts silent for the swell below; the explicit volume 0 differs from the
    // plain 0, which would mean no volume byte and full level.
    Pads(w, 0, bar, kChords[bar], bar == 0 ? vol::SetVolumeByte(0) : 0);
  }
  // At five sliding ticks a row, five rows add 25, about the pads' default of 24.
  for (int r = 1; r <= 5; ++r) {
    for (int v = 0; v < 3; ++v) w.Vol(0, r, kPadCh + v, vol::Byte(vol::kSlideUp, 1));  // swell
  }
  // An entry without a volume byte ends the swell at the pads' own level.
  for (int v = 0; v < 3; ++v) w.At(0, 6, kPadCh + v).Present = true;
  for (int bar = 1; bar < 4; ++bar) BellArpeggio(w, 0, bar, kChords[bar]);
  // Must follow BellArpeggio, since it takes the place of the arpeggio on the bell's first row.
  w.Fx(0, 16, kBellCh, fx::kSetPan, 90);
  // The bell's pan drifts right, and back.
  for (int r = 17; r < 32; ++r) w.Vol(0, r, kBellCh, vol::Byte(vol::kPanSlideRight, 3));
  for (int r = 32; r < 48; ++r) w.Vol(0, r, kBellCh, vol::Byte(vol::kPanSlideLeft, 2));
  Drums(w, 0, 3, true);
  w.Note(0, 48, kBassCh, Nt(G, 2), kBass, vol::SetVolumeByte(64));
  w.Fx(0, 48, kBassCh, fx::kSampleOffset, 1);                                     // into the loop of the wave
  for (int r = 60; r < 64; ++r) w.Fx(0, r, kBassCh, fx::kFinePortamentoDown, 2);  // bend down

  // Groove.
  for (int bar = 0; bar < 4; ++bar) {
    Drums(w, 1, bar, bar == 3);
    Bass(w, 1, bar, kChords[bar]);
    Pads(w, 1, bar, kChords[bar], 0);
    if (bar % 2 == 1) BellArpeggio(w, 1, bar, kChords[bar]);
  }
  w.Fx(1, 0, kBassCh, fx::kExtendedSync, 2);                 // sync: groove
  // Rows 30 and 46 are the last bass notes of the second and third bars; the slide replaces their
  // volume byte of 36.
  w.Vol(1, 30, kBassCh, vol::Byte(vol::kFineSlideUp, 3));    // accent
  w.Vol(1, 46, kBassCh, vol::Byte(vol::kFineSlideDown, 4));  // ghost
  // Takes the place of the note cut that Drums put in this cell, so the hat can ring on and be
  // struck again.
  w.Fx(1, 8, kHatCh, fx::kRetrigger, 3);                     // a hat roll
  w.Fx(1, 40, kHatCh, fx::kRetrigger, 2);
  // The hats a little right.
  for (int r = 0; r < 16; r += 4) w.Vol(1, r, kHatCh, vol::Byte(vol::kSetPan, 9));

  // Groove with the melody.
  for (int bar = 0; bar < 4; ++bar) {
    Drums(w, 2, bar, bar == 3);
    Bass(w, 2, bar, kChords[bar]);
    Pads(w, 2, bar, kChords[bar], vol::SetVolumeByte(12));
  }
  Melody(w, 2);
  w.Fx(2, 0, kBassCh, fx::kSyncValue, 3);       // sync: melody
  w.Fx(2, 24, kPadCh, fx::kFineVolumeDown, 4);  // pads step back under the long note
  w.Fx(2, 32, kPadCh, fx::kFineVolumeUp, 4);    // and come forward again

  // Bridge: F and G, drums looped, the lead stutters and bends.
  for (int v = 0; v < 3; ++v) {
    w.Note(3, 0, kPadCh + v, kChords[1].pad[v], kPad, vol::SetVolumeByte(16));
    w.Note(3, 16, kPadCh + v, kChords[3].pad[v], kPad, vol::SetVolumeByte(16));
  }
  w.Fx(3, 0, kPadCh, fx::kTremoloWaveform, fx::wave::kSquare);  // square tremolo
  // A cell has room for one effect, so the waveform is chosen a row before the tremolo starts.
  w.Fx(3, 1, kPadCh, fx::kTremolo, 0x44);
  for (int r = 2; r < 16; ++r) w.Fx(3, r, kPadCh, fx::kTremolo, 0x00);
  // Tick 50 is point 2 of the pad's volume envelope, where its loop starts, so this voice skips
  // the slow rise.
  w.Fx(3, 16, kPadCh + 1, fx::kEnvelopePosition, 50);  // into the envelope's loop at once
  for (int r = 17; r < 24; ++r) w.Fx(3, r, kPadCh + 2, fx::kVolumeSlide, 0x01);
  for (int r = 24; r < 32; ++r) w.Fx(3, r, kPadCh + 2, fx::kVolumeSlide, 0x10);
  // Parameter 0 marks the start and the 1 on row 15 sends play back once, so rows 0 to 15 are
  // heard twice with all channels.
  w.Fx(3, 0, kKickCh, fx::kPatternLoop, 0);  // loop the first drum bar once
  Drums(w, 3, 0, false);
  w.Fx(3, 15, kKickCh, fx::kPatternLoop, 1);
  Drums(w, 3, 1, true);
  w.Fx(3, 0, kBassCh, fx::kSyncValue, 4);  // sync: bridge
  w.Note(3, 0, kBassCh, Nt(F, 2), kBass, vol::SetVolumeByte(48));
  w.Note(3, 16, kBassCh, Nt(G, 2), kBass, vol::SetVolumeByte(48));
  w.Fx(3, 12, kBassCh, fx::kFinePortamentoUp, 1);  // a fine lift
  w.Fx(3, 14, kBassCh, fx::kFinePortamentoUp, 0);
  w.Note(3, 0, kLeadCh, Nt(A, 4), kLead, vol::SetVolumeByte(40));
  w.Fx(3, 0, kLeadCh, fx::kTremor, 0x21);  // tremor
  for (int r = 1; r < 8; ++r) w.Fx(3, r, kLeadCh, fx::kTremor, 0x00);
  w.Note(3, 8, kLeadCh, Nt(C, 5), kLead);
  // Extra fine up, and down.
  w.Fx(3, 9, kLeadCh, fx::kExtraFinePortamento, fx::Parameter(fx::extra_fine::kUp, 4));
  w.Fx(3, 10, kLeadCh, fx::kExtraFinePortamento, fx::Parameter(fx::extra_fine::kUp, 0));
  w.Fx(3, 11, kLeadCh, fx::kExtraFinePortamento, fx::Parameter(fx::extra_fine::kDown, 2));
  w.Fx(3, 12, kLeadCh, fx::kVibratoWaveform, fx::wave::kRampUp);  // ramp vibrato
  w.Fx(3, 13, kLeadCh, fx::kVibrato, 0x64);
  w.Fx(3, 14, kLeadCh, fx::kVibrato, 0x00);
  // The waveform stays with the channel, so it is set back to sine before the melody's vibrato
  // comes round again.
  w.Fx(3, 15, kLeadCh, fx::kVibratoWaveform, fx::wave::kSine);
  w.Note(3, 16, kLeadCh, Nt(B, 4), kLead);
  w.Fx(3, 16, kLeadCh, fx::kGlissando, 1);  // glissando
  // With a tone portamento the note is a target and not a new attack: the B of row 16 slides up to
  // this D, in semitone steps while glissando is on.
  w.Note(3, 18, kLeadCh, Nt(D, 5), 0);
  w.Fx(3, 18, kLeadCh, fx::kTonePortamento, 0x0C);
  for (int r = 19; r < 24; ++r) w.Fx(3, r, kLeadCh, fx::kTonePortamento, 0x00);
  w.Fx(3, 24, kLeadCh, fx::kPortamentoDown, 0x02);  // a sigh downward
  w.Fx(3, 25, kLeadCh, fx::kPortamentoDown, 0x00);
  w.Fx(3, 26, kLeadCh, fx::kPortamentoUp, 0x04);  // and back up
  w.Note(3, 28, kLeadCh, mxm::kKeyOff, 0);
  // Glissando also stays on until cleared, and would otherwise turn the melody's smooth slides
  // into steps.
  w.Fx(3, 28, kLeadCh, fx::kGlissando, 0);
  w.Note(3, 24, kBellCh, Nt(G, 5), kBell, vol::SetVolumeByte(32));
  w.Fx(3, 24, kBellCh, fx::kPanningSlide, 0x30);  // pan slides left
  for (int r = 25; r < 32; ++r) w.Fx(3, r, kBellCh, fx::kPanningSlide, 0x00);
  // Row 31 is the last row of the fill, so this replaces its snare retrigger and must come after
  // Drums. The snare note itself stays.
  w.Fx(3, 31, kSnareCh, fx::kPatternDelay, 2);  // hold the last row
  w.Fx(3, 31, kHatCh, fx::kPositionJump, 1);    // and back to the groove

  // Turnaround: half a bar, then a break into the next order.
  Drums(w, 4, 0, false);
  Bass(w, 4, 0, kChords[3]);
  Pads(w, 4, 0, kChords[3], vol::SetVolumeByte(8));
  // The bass glides to its next note.
  w.Note(4, 6, kBassCh, Nt(A, 2), 0, vol::Byte(vol::kTonePortamento, 4));
  // An arpeggio of 0 does nothing; it is written to remove the key-off that Bass left in this
  // cell, which would release the note during the glide.
  w.Fx(4, 6, kBassCh, fx::kArpeggio, 0x00);
  w.Fx(4, 7, kHatCh, fx::kPatternBreak, 0x00);
  w.Fx(4, 7, kBassCh, fx::kPortamentoUp, 0x03);
  w.Vol(4, 5, kPadCh, vol::Byte(vol::kSlideDown, 5));  // pads fall away
  w.Vol(4, 6, kPadCh, vol::Byte(vol::kSlideDown, 5));
  w.Vol(4, 7, kPadCh, vol::Byte(vol::kSlideDown, 5));
  return m;
}

}  // namespace swirl::demo_tune
