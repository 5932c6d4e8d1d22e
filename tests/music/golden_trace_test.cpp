// Per-tick traces of small modules, compared with stored traces. Set
// SWIRL_UPDATE_GOLDEN=1 to write the stored traces anew (then review the
// difference before committing it).
#include <gtest/gtest.h>

#include "music/effect_commands.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/music/music_test_support.h"
#include "tests/support/golden_file.h"
#include "tools/swirl_tune/trace.h"

namespace swirl::test {
namespace {

// SWIRL_MUSIC_TEST_DIR has to expand to a string literal, since it is joined to "/golden/" at
// compile time.
std::string GoldenPath(const std::string& name) {
  std::string path = SWIRL_MUSIC_TEST_DIR "/golden/";
  path += name;
  path += ".trace";
  return path;
}

void ExpectGolden(const std::string& name, const mxm::Module& module, uint64_t ticks) {
  auto player = StartPlayer(module);
  std::ostringstream trace;
  tune::WriteTrace(*player->state, ticks, trace);
  // Returns before the stored file is opened, so a trace that has no file yet can be created this
  // way.
  if (UpdatingGolden()) return WriteGolden(GoldenPath(name), trace.str());
  std::ifstream in(GoldenPath(name), std::ios::binary);
  ASSERT_TRUE(in.good()) << "missing " << GoldenPath(name);
  std::stringstream stored;
  stored << in.rdbuf();
  // Compare line by line so that a failure names the first differing tick.
  std::istringstream got(trace.str()), want(stored.str());
  std::string a, b;
  int line = 0;
  while (true) {
    // Both streams are read before either result is looked at, so extra lines at the end of either
    // trace fail the length check.
    const bool more_a = static_cast<bool>(std::getline(got, a));
    const bool more_b = static_cast<bool>(std::getline(want, b));
    ++line;
    ASSERT_EQ(more_a, more_b) << name << ": lengths differ at line " << line;
    if (!more_a) break;
    ASSERT_EQ(a, b) << name << ": line " << line;
  }
}

// The volume envelope's sustain point is also its loop start, so holding and looping meet at point
// 2. The panning envelope loops over its first two points and leaves the third outside.
mxm::Instrument EnvelopeInstrument() {
  mxm::Instrument inst = OneSampleInstrument(48, 100);
  inst.Volume = mxm::Envelope::Segments({{3, 16}, {5, 64}, {6, 40}, {4, 56}, {0, 20}});
  inst.Volume.SustainPoint = 2;
  inst.Volume.LoopStart = 2;
  inst.Volume.LoopEnd = 3;
  inst.Panning = mxm::Envelope::Segments({{6, 10}, {6, 54}, {0, 32}});
  inst.Panning.LoopStart = 0;
  inst.Panning.LoopEnd = 1;
  inst.Vibrato = {0, 8, 12, 24};
  inst.Fadeout = 0x0C00;
  return inst;
}

// Notes, key offs and instruments on four channels.
TEST(GoldenTrace, NotesAndEnvelopes) {
  // SmallModule already supplies instrument 1, so the two added here are numbers 2 and 3 in the
  // cells below.
  mxm::Module m = SmallModule(4, 16);
  m.InitialSpeed = 4;
  m.Instruments.push_back(EnvelopeInstrument());
  mxm::Instrument split = EnvelopeInstrument();
  split.Samples.push_back(RampSample(200, mxm::LoopMode::kBidirectional));
  split.Samples[1].PitchOffset = -700;
  split.Samples[1].DefaultVolume = 30;
  // These keymap entries pick the second sample, so instrument 3's notes 64 and 72 use the
  // bidirectional loop while lower keys keep the first sample.
  for (int n = 60; n < 96; ++n) split.Keymap[n] = 1;
  split.Vibrato = {3, 0, 20, 40};
  m.Instruments.push_back(split);
  Put(m, 0, 0, 0, 49, 2);
  Put(m, 0, 0, 1, 64, 3, 0x38);
  Put(m, 0, 0, 2, 37, 1, 0, fx::kSetPan, 40);
  Put(m, 0, 2, 3, 72, 3);
  // Note 97 is the key off. It comes here without an instrument number and on channel 2 at row 8
  // with one, so both forms are in the trace.
  Put(m, 0, 4, 0, 97, 0);
  Put(m, 0, 6, 1, 0, 2);
  Put(m, 0, 8, 1, 55, 0);
  Put(m, 0, 8, 2, 97, 2);
  Put(m, 0, 10, 0, 52, 0);
  Put(m, 0, 12, 3, 97, 0);
  Put(m, 0, 14, 0, 49, 2, 0, fx::kEnvelopePosition, 12);
  // Sixteen rows of four ticks make 64 ticks, so 160 ticks play the pattern about two and a half
  // times and also record what carries over when it starts again.
  ExpectGolden("notes_and_envelopes", m, 160);
}

// Amiga periods and a row of effects on each of four channels.
TEST(GoldenTrace, AmigaEffects) {
  mxm::Module m = SmallModule(4, 16);
  m.LinearPitch = false;
  // Five ticks to a row leave room for the effects timed to tick 3, the note delay and the note
  // cut, as long as this speed is in force.
  m.InitialSpeed = 5;
  m.Patterns.emplace_back(8, 4);
  m.Orders = {0, 1, 0};
  m.RestartPosition = 1;
  m.Instruments.push_back(EnvelopeInstrument());
  Put(m, 0, 0, 0, 49, 1, 0, fx::kArpeggio, 0x47);
  Put(m, 0, 1, 0, 0, 0, 0, fx::kArpeggio, 0x00);
  // With a tone portamento the note is the pitch to slide towards, not a new strike, so it needs
  // the note of row 0 still sounding.
  Put(m, 0, 2, 0, 61, 0, 0, fx::kTonePortamento, 0x20);
  Put(m, 0, 3, 0, 0, 0, 0, fx::kGlissando, 1);
  Put(m, 0, 4, 0, 49, 0, 0xF2);
  Put(m, 0, 6, 0, 0, 0, 0, fx::kVibrato, 0x5A);
  Put(m, 0, 7, 0, 0, 0, 0, fx::kVibratoVolumeSlide, 0x03);
  Put(m, 0, 0, 1, 40, 2, 0, fx::kTremolo, 0x6C);
  Put(m, 0, 1, 1, 0, 0, 0x68, fx::kTremoloWaveform, 3);
  Put(m, 0, 2, 1, 0, 0, 0, fx::kTremor, 0x13);
  Put(m, 0, 3, 1, 0, 0, 0xB5, fx::kVolumeSlide, 0x20);
  Put(m, 0, 4, 1, 43, 2, 0, fx::kNoteDelay, 3);
  Put(m, 0, 5, 1, 0, 0, 0, fx::kKeyOff, 2);
  Put(m, 0, 0, 2, 70, 1, 0xC3, fx::kMultiRetrigger, 0xA1);
  Put(m, 0, 1, 2, 0, 0, 0xE4, fx::kPanningSlide, 0x02);
  Put(m, 0, 2, 2, 0, 0, 0, fx::kRetrigger, 2);
  Put(m, 0, 3, 2, 0, 0, 0, fx::kNoteCut, 3);
  Put(m, 0, 4, 2, 58, 1, 0, fx::kSampleOffset, 2);
  Put(m, 0, 5, 2, 0, 0, 0, fx::kPortamentoUp, 0x10);
  Put(m, 0, 6, 2, 0, 0, 0, fx::kPortamentoDown, 0x08);
  Put(m, 0, 7, 2, 0, 0, 0, fx::kFinePortamentoUp, 4);
  Put(m, 0, 8, 2, 0, 0, 0, fx::kExtraFinePortamento, 0x23);
  Put(m, 0, 0, 3, 0, 0, 0, fx::kPatternLoop, 0);
  Put(m, 0, 1, 3, 52, 2, 0x90, fx::kFineVolumeUp, 4);
  Put(m, 0, 2, 3, 0, 0, 0x85, fx::kFineVolumeDown, 2);
  // Goes back once to the loop start set on row 0, so rows 0 to 3 play twice on all channels
  // before row 4 is reached.
  Put(m, 0, 3, 3, 0, 0, 0, fx::kPatternLoop, 1);
  Put(m, 0, 5, 3, 0, 0, 0, fx::kGlobalVolumeSlide, 0x03);
  Put(m, 0, 6, 3, 0, 0, 0, fx::kGlobalVolume, 0x30);
  Put(m, 0, 7, 3, 0, 0, 0, fx::kPatternDelay, 1);
  Put(m, 0, 9, 3, 0, 0, 0, fx::kSpeedTempo, 0x03);
  // Leaves pattern 0 after row 10 and enters the next order at row 3, which is why pattern 1 has
  // its first note on that row. Moving one means moving the other.
  Put(m, 0, 10, 3, 0, 0, 0, fx::kPatternBreak, 0x03);
  Put(m, 1, 3, 0, 49, 1, 0, fx::kSetPanCoarse, 12);
  Put(m, 1, 5, 1, 0, 0, 0, fx::kPositionJump, 0);
  ExpectGolden("amiga_effects", m, 200);
}

}  // namespace
}  // namespace swirl::test
