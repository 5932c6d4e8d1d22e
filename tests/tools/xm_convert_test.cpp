// XM modules written in code, converted, and checked field by field in the
// MXM module the player reads.
#include <gtest/gtest.h>

#include "music/effect_commands.h"
#include "music/module_format.h"
#include "music/pitch_curve.h"
#include "tests/tools/xm_test_support.h"

namespace swirl {
namespace {

using xmtest::At;
using xmtest::Convert;

const uint8_t* Pattern(const std::vector<uint8_t>& b, uint32_t p) {
  return b.data() + ReadU32(b.data() + mxm_header::kPatternOffsets + 4 * p);
}
const uint8_t* Instrument(const std::vector<uint8_t>& b, uint32_t n) {
  return b.data() + ReadU32(b.data() + mxm_header::kInstrumentOffsets + 4 * (n - 1));
}

bool Warned(const xmtest::Converted& c, const std::string& where, const std::string& what) {
  for (const xm::Warning& w : c.result.Warnings) {
    if (w.Where == where && w.What.find(what) != std::string::npos) return true;
  }
  return false;
}

TEST(XmConvert, CarriesEveryHeaderField) {
  xm::Module m = xmtest::SmallXm(6, 8);
  m.Patterns.emplace_back(8, 6);
  m.Orders = {1, 0, 1};
  m.RestartPosition = 2;
  m.Speed = 5;
  m.Tempo = 150;
  const xm::Instrument inst = m.Instruments[0];
  m.Instruments.push_back(inst);
  m.Instruments.push_back(inst);
  for (bool linear : {true, false}) {
    m.LinearFrequencies = linear;
    const xmtest::Converted c = Convert(m);
    ASSERT_TRUE(c.written.Ok()) << c.written.Error;
    EXPECT_TRUE(c.result.Warnings.empty());
    const uint8_t* h = c.written.Bytes.data();
    EXPECT_EQ(ReadU32(h + mxm_header::kMagic), kModuleMagic);
    EXPECT_EQ(ReadU32(h + mxm_header::kSongLength), 3u);
    EXPECT_EQ(ReadU32(h + mxm_header::kRestartPosition), 2u);
    EXPECT_EQ(ReadU32(h + mxm_header::kChannelCount), 6u);
    EXPECT_EQ(ReadU32(h + mxm_header::kInstrumentCount), 3u);
    EXPECT_EQ(h[mxm_header::kInitialSpeed], 5);
    EXPECT_EQ(h[mxm_header::kInitialTempo], 150);
    EXPECT_EQ(h[mxm_header::kModuleFlags], linear ? kLinearPitch : 0);
    // XM's highest note with its relative note (B-9), and one octave below
    // note 1, in the module's period mode.
    EXPECT_EQ(ReadS32(h + mxm_header::kMinPeriod),
              linear ? -18176 : static_cast<int32_t>(PitchCurve(18176)));
    EXPECT_EQ(ReadS32(h + mxm_header::kMaxPeriod),
              linear ? 15360 : static_cast<int32_t>(PitchCurve(-15360)));
    for (uint32_t ch = 0; ch < 32; ++ch) EXPECT_EQ(h[mxm_header::kInitialPan + ch], 120);  // card centre
    EXPECT_EQ(h[mxm_header::kOrderTable + 0], 1);
    EXPECT_EQ(h[mxm_header::kOrderTable + 1], 0);
    EXPECT_EQ(h[mxm_header::kOrderTable + 2], 1);
    auto player = xmtest::Load(c.written.Bytes);
    EXPECT_EQ(player->result.Loaded, 1) << player->result.Message;
  }
  m.RestartPosition = 3;
  const xmtest::Converted c = Convert(m);
  EXPECT_EQ(ReadU32(c.written.Bytes.data() + mxm_header::kRestartPosition), 0u);
  EXPECT_TRUE(Warned(c, "header", "restart position 3 is past the song's 3 order entries"));
}

TEST(XmConvert, PacksRowsPerChannelWithEmptyChannelsLeftOut) {
  xm::Module m = xmtest::SmallXm(3, 3);
  At(m, 0, 0, 1) = {50, 1, 0x30, 0x0C, 0x20};  // all five fields
  At(m, 0, 2, 0) = {xm::kKeyOff, 0, 0, 0, 0};
  At(m, 0, 2, 2) = {0, 0, 0x45, 0, 0};
  const xmtest::Converted c = Convert(m);
  ASSERT_TRUE(c.written.Ok());
  const uint8_t* p = Pattern(c.written.Bytes, 0);
  EXPECT_EQ(ReadU32(p), 3u);
  const std::vector<uint8_t> rows = {
      0xE1, 50, 1, 0x30, 0x0C, 0x20, 0,  // row 0: channel 1 only
      0,                                 // row 1: nothing
      0x20, 97, 0, 0x42, 0x45, 0,        // row 2: key off on 0, a volume on 2
  };
  EXPECT_EQ(std::vector<uint8_t>(p + 4, p + 4 + rows.size()), rows);
}

struct EffectCase {
  uint8_t effect, parameter;
  uint8_t mxm_effect, mxm_parameter;  // 0, 0 when dropped
  const char* warning;                // nullptr when carried silently
};

TEST(XmConvert, MapsEachEffectLetterToThePlayersNumber) {
  const std::vector<EffectCase> table = {
      {0x0, 0x37, fx::kArpeggio, 0x37, nullptr},   // 0 arpeggio
      {0x1, 0x05, fx::kPortamentoUp, 0x05, nullptr},   // 1 portamento up
      {0x2, 0x05, fx::kPortamentoDown, 0x05, nullptr},   // 2
      {0x3, 0x20, fx::kTonePortamento, 0x20, nullptr},   // 3 tone portamento
      {0x4, 0x48, fx::kVibrato, 0x48, nullptr},   // 4 vibrato
      {0x5, 0x02, fx::kTonePortamentoVolumeSlide, 0x02, nullptr},   // 5
      {0x6, 0x20, fx::kVibratoVolumeSlide, 0x20, nullptr},   // 6
      {0x7, 0x44, fx::kTremolo, 0x44, nullptr},   // 7 tremolo
      {0x8, 0xC0, fx::kSetPan, 185, nullptr},    // 8 panning, mapped to the card's positions
      {0x9, 0x10, fx::kSampleOffset, 0x10, nullptr},   // 9 sample offset
      {0xA, 0x0F, fx::kVolumeSlide, 0x0F, nullptr},   // A volume slide
      {0xB, 0x02, fx::kPositionJump, 0x02, nullptr},   // B position jump
      {0xC, 0x50, fx::kSetVolume, 0x50, nullptr},   // C volume
      {0xD, 0x12, fx::kPatternBreak, 0x12, nullptr},   // D pattern break
      {0xF, 0x7D, fx::kSpeedTempo, 0x7D, nullptr},   // F speed / tempo
      {0x10, 0x30, fx::kGlobalVolume, 0x30, nullptr},  // G global volume
      {0x11, 0x04, fx::kGlobalVolumeSlide, 0x04, nullptr},  // H global volume slide
      {0x14, 0x03, fx::kNoteCut, 0x03, nullptr},  // K key off: a cut, the instrument has no volume envelope
      {0x15, 0x20, fx::kEnvelopePosition, 0x20, nullptr},  // L envelope position
      {0x19, 0x30, fx::kPanningSlide, 0x03, nullptr},  // P right by 3: the player's "right" form
      {0x19, 0x05, fx::kPanningSlide, 0x50, nullptr},  // P left by 5
      {0x19, 0x42, fx::kPanningSlide, 0x04, nullptr},  // P with both: XM slides right
      {0x1B, 0x83, fx::kMultiRetrigger, 0x83, nullptr},  // R multi retrigger
      {0x1D, 0x21, fx::kTremor, 0x21, nullptr},  // T tremor
      {0x21, 0x13, fx::kExtraFinePortamento, 0x13, nullptr},  // X1 extra fine up
      {0x21, 0x24, fx::kExtraFinePortamento, 0x24, nullptr},  // X2 extra fine down
      {0x21, 0x52, 0, 0, "X52 has no counterpart"},
      {0xE, 0x01, fx::kFilter, 0x01, nullptr},   // E0
      {0xE, 0x12, fx::kFinePortamentoUp, 0x02, nullptr},   // E1 fine portamento up
      {0xE, 0x22, fx::kFinePortamentoDown, 0x02, nullptr},
      {0xE, 0x31, fx::kGlissando, 0x01, nullptr},   // E3 glissando
      {0xE, 0x42, fx::kVibratoWaveform, 0x02, nullptr},   // E4 square
      {0xE, 0x43, fx::kVibratoWaveform, 0x02, nullptr},   // E4 random plays as square
      {0xE, 0x45, fx::kVibratoWaveform, 0x01, "E45: the vibrato waveform restarts"},
      {0xE, 0x54, fx::kFinePortamentoDown, 0x08, nullptr},   // E5: fine tune -64 as a period move
      {0xE, 0x63, fx::kPatternLoop, 0x03, nullptr},   // E6 pattern loop
      {0xE, 0x71, fx::kTremoloWaveform, 0x01, nullptr},   // E7 tremolo waveform
      {0xE, 0x87, fx::kSetPanCoarse, 0x06, nullptr},   // E8: 17 x 6 lands where XM's 16 x 7 does
      {0xE, 0x93, fx::kRetrigger, 0x03, nullptr},   // E9 retrigger
      {0xE, 0xA2, fx::kFineVolumeUp, 0x02, nullptr},
      {0xE, 0xB2, fx::kFineVolumeDown, 0x02, nullptr},
      {0xE, 0xC3, fx::kNoteCut, 0x03, nullptr},   // EC note cut
      {0xE, 0xD2, fx::kNoteDelay, 0x02, nullptr},   // ED note delay
      {0xE, 0xE1, fx::kPatternDelay, 0x01, nullptr},   // EE pattern delay
      {0xE, 0xF4, fx::kExtendedSync, 0x04, nullptr},
      {0x12, 0x01, 0, 0, "effect I01 has no counterpart"},
      {0x22, 0x11, 0, 0, "effect Y11 has no counterpart"},
      {0x23, 0x00, 0, 0, "effect Z00 has no counterpart"},
      {0x30, 0x01, 0, 0, "effect number 48 is not an XM effect"},
  };
  xm::Module m = xmtest::SmallXm(1, static_cast<uint32_t>(table.size()));
  for (uint32_t r = 0; r < table.size(); ++r) {
    At(m, 0, r, 0) = {49, 1, 0, table[r].effect, table[r].parameter};
  }
  const xmtest::Converted c = Convert(m);
  const mxm::Pattern& out = c.result.Module.Patterns[0];
  for (uint32_t r = 0; r < table.size(); ++r) {
    const EffectCase& e = table[r];
    SCOPED_TRACE(testing::Message() << "XM effect " << xm::EffectLetter(e.effect) << " "
                                    << std::hex << int(e.parameter));
    EXPECT_EQ(out.At(r, 0).Effect, e.mxm_effect);
    EXPECT_EQ(out.At(r, 0).Parameter, e.mxm_parameter);
    EXPECT_EQ(out.At(r, 0).Note, 49);
    const std::string where = "pattern 0 row " + std::to_string(r) + " channel 0";
    if (e.warning) {
      EXPECT_TRUE(Warned(c, where, e.warning));
    } else {
      EXPECT_FALSE(Warned(c, where, ""));
    }
  }
}

TEST(XmConvert, SetFineTunePlaysTheNoteAsTheSampleWithThatFineTune) {
  // Channel 0 plays note 49 with E5y on a sample of fine tune 0; channel 1
  // the same note on a copy of the sample with fine tune 16 y - 128. Their
  // periods agree (to within half a fine-portamento step with Amiga-style
  // periods, whose steps do not divide the change), with linear and with
  // Amiga-style periods; a later note without E5y plays untouched, and E5y
  // without a note is dropped with a warning.
  for (const bool linear : {true, false}) {
    // At note 49 a fine portamento reaches 15/16 semitone with linear
    // periods and some 5/8 down or 3/4 up with Amiga-style ones.
    const std::vector<uint8_t> ys = linear ? std::vector<uint8_t>{1, 3, 8, 12, 15} : std::vector<uint8_t>{5, 7, 8, 9, 12};
    for (const uint8_t y : ys) {
      SCOPED_TRACE(testing::Message() << "linear " << linear << " E5" << int(y));
      xm::Module m = xmtest::SmallXm(2, 4);
      m.LinearFrequencies = linear;
      xm::Instrument tuned = m.Instruments[0];
      tuned.Samples[0].FineTune = static_cast<int8_t>(16 * y - 128);
      m.Instruments.push_back(tuned);
      At(m, 0, 0, 0) = {49, 1, 0, 0xE, static_cast<uint8_t>(0x50 | y)};
      At(m, 0, 0, 1) = {49, 2, 0, 0, 0};
      At(m, 0, 2, 0) = {49, 1, 0, 0, 0};
      At(m, 0, 2, 1) = {49, 1, 0, 0, 0};
      At(m, 0, 3, 0) = {0, 0, 0, 0xE, 0x53};
      const auto a = xmtest::Trace(m, 2, 0), b = xmtest::Trace(m, 2, 1);
      ASSERT_FALSE(a.empty());
      ASSERT_FALSE(b.empty());
      EXPECT_NEAR(a[0].period, b[0].period, linear ? 0 : 8);
      const auto later_a = xmtest::Trace(m, 20, 0), later_b = xmtest::Trace(m, 20, 1);
      EXPECT_EQ(later_a.back().period, later_b.back().period);
      EXPECT_TRUE(Warned(Convert(m), "pattern 0 row 3 channel 0", "E53 (set fine tune) acts only with a note"));
    }
  }
  xm::Module m = xmtest::SmallXm(1, 1);
  At(m, 0, 0, 0) = {49, 1, 0, 0xE, 0x50};  // a whole semitone down
  EXPECT_TRUE(Warned(Convert(m), "pattern 0 row 0 channel 0", "further than a fine portamento reaches"));
}

TEST(XmConvert, KeepsTheVolumeColumnWhereThePlayerMeansTheSame) {
  // Volume bytes below 0x10 and 0x51..0x5F do nothing in XM and are left
  // out; the player would read 0x51..0x5F as volume 64.
  const std::vector<std::pair<uint8_t, uint8_t>> table = {
      {0x05, 0},    {0x10, 0x10}, {0x35, 0x35}, {0x50, 0x50}, {0x51, 0},    {0x5F, 0},
      {0x63, 0x63}, {0x72, 0x72}, {0x84, 0x84}, {0x93, 0x93}, {0xA4, 0xA4}, {0xB5, 0xB5},
      {0xC8, 0xC7}, {0xD2, 0xD2}, {0xE3, 0xE3}, {0xF4, 0xF4},
  };
  xm::Module m = xmtest::SmallXm(1, 2 * static_cast<uint32_t>(table.size()));
  for (uint32_t k = 0; k < table.size(); ++k) At(m, 0, 2 * k, 0) = {49, 1, table[k].first, 0, 0};
  const xmtest::Converted c = Convert(m);
  EXPECT_TRUE(c.result.Warnings.empty());
  for (uint32_t k = 0; k < table.size(); ++k) {
    EXPECT_EQ(c.result.Module.Patterns[0].At(2 * k, 0).Volume, table[k].second)
        << std::hex << int(table[k].first);
  }
}

TEST(XmConvert, EndsAVolumeColumnCommandAfterItsRow) {
  // XM runs a volume-column slide on its own row only; the player keeps it
  // until the channel's next entry, so the next row gets one.
  xm::Module m = xmtest::SmallXm(2, 4);
  m.Patterns.emplace_back(4, 2);
  m.Orders = {0, 1};
  At(m, 0, 0, 1) = {49, 1, 0x62, 0, 0};
  At(m, 0, 3, 0) = {0, 0, 0xF3, 0, 0};  // on the last row: playback leaves the pattern
  At(m, 1, 0, 0) = {49, 1, 0, 0, 0};
  const mxm::Module out = Convert(m).result.Module;
  EXPECT_TRUE(out.Patterns[0].At(1, 1).HasEntry());
  EXPECT_FALSE(out.Patterns[0].At(2, 1).HasEntry());
  // Every pattern start gets an entry for the channel whose command ran on
  // a last row.
  EXPECT_TRUE(out.Patterns[0].At(0, 0).HasEntry());
  EXPECT_TRUE(out.Patterns[1].At(0, 0).HasEntry());
  EXPECT_FALSE(out.Patterns[1].At(0, 1).HasEntry());
}

xm::Envelope Env(std::vector<xm::EnvelopePoint> points, uint8_t flags = xm::kEnvelopeOn,
                 uint8_t sustain = 0, uint8_t loop_start = 0, uint8_t loop_end = 0) {
  xm::Envelope e;
  e.Flags = flags;
  e.PointCount = static_cast<uint8_t>(points.size());
  for (size_t i = 0; i < points.size(); ++i) e.Points[i] = points[i];
  e.Sustain = sustain;
  e.LoopStart = loop_start;
  e.LoopEnd = loop_end;
  return e;
}

struct EnvelopeCase {
  const char* name;
  xm::Envelope in;
  std::vector<mxm::EnvelopePoint> points;  // lengths and values, the final point last
  uint8_t sustain, loop_start, loop_end;
  const char* warning;
};

TEST(XmConvert, TurnsEnvelopePointsIntoSegmentLengths) {
  constexpr uint8_t kOn = xm::kEnvelopeOn, kSus = xm::kEnvelopeSustain, kLoop = xm::kEnvelopeLoop;
  constexpr uint8_t kNo = mxm::kNoPoint;
  std::vector<xm::EnvelopePoint> twelve;
  for (uint16_t i = 0; i < 12; ++i) twelve.push_back({static_cast<uint16_t>(4 * i), static_cast<uint16_t>(i == 5 ? 50 : 4 * i)});
  std::vector<mxm::EnvelopePoint> twelve_out;
  for (uint16_t i = 0; i < 12; ++i) {
    if (i == 1) continue;  // on the line from point 0 to point 2
    twelve_out.push_back({static_cast<uint16_t>(i == 0 ? 8 : i == 11 ? 2 : 4), static_cast<uint16_t>(i == 5 ? 50 : 4 * i)});
  }
  twelve_out.push_back({0, 44});
  const std::vector<EnvelopeCase> table = {
      {"off", Env({{0, 10}, {5, 20}}, 0), {{0, 64}}, kNo, kNo, kNo, nullptr},
      {"one point", Env({{0, 40}}), {{0, 40}}, kNo, kNo, kNo, nullptr},
      {"plain", Env({{0, 0}, {4, 64}, {20, 32}}), {{4, 0}, {16, 64}, {0, 32}}, kNo, kNo, kNo, nullptr},
      {"sustain", Env({{0, 0}, {4, 64}, {20, 32}}, kOn | kSus, 1), {{4, 0}, {16, 64}, {0, 32}}, 1,
       kNo, kNo, nullptr},
      {"flags off", Env({{0, 0}, {4, 64}, {20, 32}}, kOn, 1, 0, 1), {{4, 0}, {16, 64}, {0, 32}},
       kNo, kNo, kNo, nullptr},
      {"loop inside", Env({{0, 0}, {4, 64}, {20, 32}, {30, 10}}, kOn | kLoop, 0, 1, 2),
       {{4, 0}, {16, 64}, {10, 32}, {0, 10}}, kNo, 1, 2, nullptr},
      {"loop ending on the last point", Env({{0, 0}, {4, 64}, {20, 32}}, kOn | kLoop, 0, 1, 2),
       {{4, 0}, {16, 64}, {2, 32}, {0, 32}}, kNo, 1, 2, nullptr},
      {"loop end segment of one tick", Env({{0, 0}, {4, 64}, {5, 32}}, kOn | kSus | kLoop, 1, 0, 1),
       {{4, 0}, {2, 64}, {0, 32}}, 1, 0, 1, nullptr},
      {"twelve points, loop to the last", Env(twelve, kOn | kSus | kLoop, 3, 2, 11), twelve_out, 2,
       1, 10, "point 1 is left out"},
      {"loop backwards", Env({{0, 0}, {4, 64}, {20, 32}}, kOn | kLoop, 0, 2, 1),
       {{4, 0}, {16, 64}, {0, 32}}, kNo, kNo, kNo, "loop 2..1 does not lie inside"},
      {"sustain past the points", Env({{0, 0}, {4, 64}}, kOn | kSus, 5), {{4, 0}, {0, 64}}, kNo,
       kNo, kNo, "sustain point 5 is past its 2 points"},
      {"ticks going back", Env({{0, 0}, {9, 64}, {9, 32}}), {{9, 0}, {1, 64}, {0, 32}}, kNo, kNo,
       kNo, "point 2 (tick 9) does not come after point 1"},
      {"value above 64", Env({{0, 90}, {4, 64}}), {{4, 64}, {0, 64}}, kNo, kNo, kNo,
       "point 0 has value 90"},
  };
  for (const EnvelopeCase& e : table) {
    SCOPED_TRACE(e.name);
    xm::Module m = xmtest::SmallXm(1, 1);
    m.Instruments[0].Volume = e.in;
    const xmtest::Converted c = Convert(m);
    const mxm::Envelope& out = c.result.Module.Instruments[0].Volume;
    ASSERT_EQ(out.FinalPoint + 1u, e.points.size());
    for (size_t i = 0; i < e.points.size(); ++i) {
      EXPECT_EQ(out.Points[i].Length, e.points[i].Length) << "point " << i;
      EXPECT_EQ(out.Points[i].Value, e.points[i].Value) << "point " << i;
    }
    EXPECT_EQ(out.SustainPoint, e.sustain);
    EXPECT_EQ(out.LoopStart, e.loop_start);
    EXPECT_EQ(out.LoopEnd, e.loop_end);
    if (e.warning) {
      EXPECT_TRUE(Warned(c, "instrument 1", e.warning));
    } else {
      EXPECT_TRUE(c.result.Warnings.empty());
    }
    // The same rules for the panning envelope, whose neutral value is 32.
    m.Instruments[0].Panning = m.Instruments[0].Volume;
    m.Instruments[0].Volume = {};
    const mxm::Instrument inst = Convert(m).result.Module.Instruments[0];
    EXPECT_EQ(inst.Panning.FinalPoint, out.FinalPoint);
    EXPECT_EQ(inst.Panning.Points[0].Value, e.in.Flags & kOn ? out.Points[0].Value : 32);
    EXPECT_EQ(inst.Volume.FinalPoint, 0);
    EXPECT_EQ(inst.Volume.Points[0].Value, 64);
  }
}

TEST(XmConvert, AKeyOffWithoutVolumeEnvelopeSilencesItsNoteOnItsTick) {
  // XM sets the volume to 0 at a key off on an instrument without volume
  // envelope; the player only starts the fade there, so the cell gets the 0.
  struct Case {
    xm::Cell in;
    uint8_t volume, effect, parameter;
    const char* warning;
  };
  const std::vector<Case> table = {
      {{xm::kKeyOff, 0, 0, 0, 0}, 0x10, 0, 0, nullptr},               // volume column 0
      {{xm::kKeyOff, 0, 0x05, 0, 0}, 0x10, 0, 0, nullptr},            // a byte XM ignores
      {{xm::kKeyOff, 0, 0x40, 0, 0}, 0x40, 0, 0, nullptr},            // its volume wins, as in XM
      {{xm::kKeyOff, 0, 0x75, 0, 0}, 0x75, fx::kSetVolume, 0, nullptr},  // C00 beside a slide
      {{xm::kKeyOff, 0, 0x75, 0x08, 0x80}, 0x75, fx::kSetPan, 120, "no room"},  // full cell
      {{xm::kKeyOff, 1, 0, 0, 0}, 0, 0, 0, nullptr},       // an instrument number: it fades on
      {{0, 0, 0, 0x14, 0x03}, 0, fx::kNoteCut, 3, nullptr},  // K03: a cut on tick 3
      {{0, 0, 0, 0x14, 0x0F}, 0, fx::kNoteCut, 0x0F, nullptr},  // K0F: the last tick a cut counts to
      {{0, 0, 0, 0x14, 0x10}, 0, fx::kKeyOff, 0x10, nullptr},  // K10: the first past it
      {{0, 0, 0, 0x14, 0x20}, 0, fx::kKeyOff, 0x20, nullptr},  // past a nibble: as it is
      {{0, 0, 0, 0x14, 0x00}, 0, fx::kKeyOff, 0x00, nullptr},  // K00 does nothing: as it is
  };
  xm::Module m = xmtest::SmallXm(2, 2 * static_cast<uint32_t>(table.size()));
  xm::Instrument enveloped = m.Instruments[0];
  enveloped.Volume = Env({{0, 64}, {10, 0}});
  m.Instruments.push_back(enveloped);
  for (uint32_t k = 0; k < table.size(); ++k) {
    At(m, 0, 2 * k, 0) = {49, 1, 0, 0, 0};
    At(m, 0, 2 * k + 1, 0) = table[k].in;
    // The same key offs on an instrument with a volume envelope stay as
    // they are: it releases the sustain.
    At(m, 0, 2 * k, 1) = {49, 2, 0, 0, 0};
    At(m, 0, 2 * k + 1, 1) = table[k].in;
    if (table[k].in.Instrument != 0) At(m, 0, 2 * k + 1, 1).Instrument = 2;
  }
  const xmtest::Converted c = Convert(m);
  for (uint32_t k = 0; k < table.size(); ++k) {
    SCOPED_TRACE(k);
    const uint32_t row = 2 * k + 1;
    const mxm::Cell& out = c.result.Module.Patterns[0].At(row, 0);
    EXPECT_EQ(out.Note, table[k].in.Note);
    EXPECT_EQ(out.Volume, table[k].volume);
    EXPECT_EQ(out.Effect, table[k].effect);
    EXPECT_EQ(out.Parameter, table[k].parameter);
    const std::string where = "pattern 0 row " + std::to_string(row) + " channel 0";
    EXPECT_EQ(Warned(c, where, table[k].warning ? table[k].warning : ""), table[k].warning != nullptr);
    const mxm::Cell& kept = c.result.Module.Patterns[0].At(row, 1);
    EXPECT_NE(kept.Volume, 0x10);
    EXPECT_NE(kept.Effect, fx::kSetVolume);
    EXPECT_NE(kept.Effect, fx::kNoteCut);
  }
  auto player = xmtest::Load(c.written.Bytes);
  EXPECT_EQ(player->result.Loaded, 1) << player->result.Message;
}

TEST(XmConvert, AOneShotEndingOffZeroFadesToSilence) {
  // A voice that runs off its sample's end keeps sounding the last value
  // until the next tick: a one-shot ending off zero gets a straight fade.
  struct Case {
    bool sixteen_bit;
    int16_t last;
    uint8_t loop;
    size_t added;
  };
  const std::vector<Case> table = {
      {false, 100, xm::kLoopNone, 32}, {true, -20000, xm::kLoopNone, 32},
      {true, 0, xm::kLoopNone, 0},     {true, 30000, xm::kLoopForward, 0},
  };
  for (const Case& t : table) {
    SCOPED_TRACE(t.last);
    xm::Module m = xmtest::SmallXm(1, 1);
    xm::Sample sample = xmtest::ToneSample(t.sixteen_bit, 64, t.loop, 0, t.loop ? 64 : 0);
    sample.Data.back() = t.last;
    m.Instruments[0] = xmtest::OneSampleInstrument(sample);
    const xmtest::Converted c = Convert(m);
    const std::vector<int16_t>& data = c.result.Module.Instruments[0].Samples[0].Data;
    ASSERT_EQ(data.size(), 64 + t.added);
    for (size_t k = 0; k < t.added; ++k) {
      EXPECT_EQ(data[64 + k], t.last * static_cast<int32_t>(31 - k) / 32) << k;
    }
  }
}

TEST(XmConvert, InstrumentsKeepKeymapFadeoutAndAutoVibrato) {
  xm::Module m = xmtest::SmallXm(2, 2);
  xm::Instrument& inst = m.Instruments[0];
  inst.Samples.push_back(xmtest::ToneSample(true, 40));
  inst.Samples.push_back(xm::Sample{});  // empty: plays nothing
  for (int n = 0; n < 96; ++n) inst.Keymap[n] = static_cast<uint8_t>(n % 4);
  inst.Volume = Env({{0, 64}, {10, 0}});
  inst.Fadeout = 0x345;
  inst.VibratoSweep = 12;
  inst.VibratoDepth = 9;
  inst.VibratoRate = 40;
  xm::Instrument plain = inst;
  plain.Volume = {};
  m.Instruments.emplace_back();              // instrument 2: no samples
  m.Instruments.push_back(std::move(plain));  // instrument 3: no volume envelope
  At(m, 0, 0, 0) = {49, 5, 0, 0, 0};             // names instrument 5 of 3
  for (uint8_t type = 0; type < 4; ++type) {
    m.Instruments[0].VibratoType = type;
    const xmtest::Converted c = Convert(m);
    const std::vector<mxm::Instrument>& out = c.result.Module.Instruments;
    ASSERT_EQ(out.size(), 5u);
    // Sine, square, ramp down, ramp up in the player's wave table order.
    static constexpr uint8_t kWave[4] = {0, 2, 3, 1};
    EXPECT_EQ(out[0].Vibrato.Waveform, kWave[type]);
    EXPECT_EQ(out[0].Vibrato.Sweep, 12);
    EXPECT_EQ(out[0].Vibrato.Depth, 9);
    EXPECT_EQ(out[0].Vibrato.Rate, 40);
    EXPECT_EQ(out[0].Fadeout, 0x345);
    // Keymap entries on the empty sample or past the samples start nothing.
    EXPECT_EQ(out[0].Keymap[0], 0);
    EXPECT_EQ(out[0].Keymap[1], 1);
    EXPECT_EQ(out[0].Keymap[2], 3);
    EXPECT_EQ(out[0].Keymap[3], 3);
    // Without a volume envelope the fade is the XM's too (the key off's
    // silence is carried by its cell).
    EXPECT_EQ(out[2].Fadeout, 0x345);
    for (size_t n : {1u, 3u, 4u}) {
      ASSERT_EQ(out[n].Samples.size(), 1u);
      EXPECT_EQ(out[n].Keymap[48], 1) << n;
    }
    EXPECT_TRUE(Warned(c, "pattern 0 row 0 channel 0", "names instrument 5"));
    auto player = xmtest::Load(c.written.Bytes);
    EXPECT_EQ(player->result.Loaded, 1) << player->result.Message;
  }
}

TEST(XmConvert, PlacesSamplesInCardMemoryWithTheirLoops) {
  xm::Module m = xmtest::SmallXm(1, 1);
  xm::Instrument& inst = m.Instruments[0];
  inst.Samples.clear();
  inst.Samples.push_back(xmtest::ToneSample(true, 50, xm::kLoopPingPong, 10, 30));  // 16-bit first
  inst.Samples.push_back(xmtest::ToneSample(false, 70));                            // no loop
  inst.Samples.push_back(xmtest::ToneSample(false, 60, xm::kLoopForward, 20, 100)); // loop past the end
  inst.Samples.push_back(xmtest::ToneSample(true, 20, xm::kLoopForward, 0, 0));     // loop of length 0
  inst.Samples[1].RelativeNote = -12;
  inst.Samples[1].FineTune = 40;
  inst.Samples[1].Volume = 33;
  inst.Samples[1].Panning = 9;
  const xmtest::Converted c = Convert(m);
  ASSERT_TRUE(c.written.Ok()) << c.written.Error;
  EXPECT_TRUE(Warned(c, "instrument 1 sample 2", "the loop ends at 120, past the sample's 60"));
  const std::vector<mxm::SamplePlacement>& at = c.written.Placement.Samples[0];
  // The 8-bit data comes first: 70 values, then 60.
  EXPECT_EQ(at[1].ByteOffset, 0u);
  EXPECT_EQ(at[2].ByteOffset, 70u);
  EXPECT_EQ(c.written.Placement.SampleBytes8, 130u);
  // 16-bit samples follow, counted in values; the ping-pong sample ends with
  // its loop.
  EXPECT_EQ(at[0].ByteOffset, 130u);
  EXPECT_EQ(at[0].Start, 65u);
  EXPECT_EQ(at[0].LoopStart, 75u);
  EXPECT_EQ(at[0].End, 105u);
  EXPECT_EQ(at[3].Start, 105u);
  EXPECT_EQ(at[3].End, 125u);
  const uint8_t* h = SampleHeaderOf(Instrument(c.written.Bytes, 1), 0);
  EXPECT_EQ(h[mxm_sample::kMode], kMode16Bit | kModeLoop | kModeBidirectional);
  h = SampleHeaderOf(Instrument(c.written.Bytes, 1), 1);
  EXPECT_EQ(h[mxm_sample::kMode], 0);
  EXPECT_EQ(ReadU24(h + mxm_sample::kEnd), 70u);
  EXPECT_EQ(h[mxm_sample::kDefaultVolume], 33);
  EXPECT_EQ(h[mxm_sample::kDefaultPan], 16);  // XM 9 on the card's positions
  EXPECT_EQ(ReadS16(h + mxm_sample::kPitchOffset), -12 * 256 + 80);
  h = SampleHeaderOf(Instrument(c.written.Bytes, 1), 2);
  EXPECT_EQ(h[mxm_sample::kMode], kModeLoop);
  EXPECT_EQ(ReadU24(h + mxm_sample::kLoopStart), 90u);
  EXPECT_EQ(ReadU24(h + mxm_sample::kEnd), 130u);
  h = SampleHeaderOf(Instrument(c.written.Bytes, 1), 3);
  EXPECT_EQ(h[mxm_sample::kMode], kMode16Bit);

  // The card memory holds the sample values as the XM gave them.
  auto player = xmtest::Load(c.written.Bytes);
  ASSERT_EQ(player->result.Loaded, 1) << player->result.Message;
  const std::vector<uint8_t>& card = player->card->memory();
  for (uint32_t k = 0; k < 70; ++k) EXPECT_EQ(static_cast<int8_t>(card[k]), inst.Samples[1].Data[k]);
  for (uint32_t k = 0; k < 40; ++k) {
    EXPECT_EQ(static_cast<int16_t>(card[130 + 2 * k] | (card[131 + 2 * k] << 8)), inst.Samples[0].Data[k]);
  }
}

TEST(XmConvert, KeepsSixteenBitSamplesInsideOneBank) {
  // 8-bit data of 200,000 bytes, then 16-bit samples of 30,000 and 40,000
  // values: the second would cross the first 256 KB bank and starts the
  // next.
  xm::Module m = xmtest::SmallXm(1, 1);
  xm::Instrument& inst = m.Instruments[0];
  inst.Samples = {xmtest::ToneSample(false, 200000), xmtest::ToneSample(true, 30000),
                  xmtest::ToneSample(true, 40000)};
  const xmtest::Converted c = Convert(m);
  ASSERT_TRUE(c.written.Ok()) << c.written.Error;
  const std::vector<mxm::SamplePlacement>& at = c.written.Placement.Samples[0];
  EXPECT_EQ(at[1].ByteOffset, 200000u);
  EXPECT_EQ(at[2].ByteOffset, 0x40000u);
  EXPECT_EQ(at[2].Start, 0x40000u);  // bank 1, value 0
  auto player = xmtest::Load(c.written.Bytes);
  EXPECT_EQ(player->result.Loaded, 1) << player->result.Message;

  // A 16-bit sample longer than a bank is stored as 8-bit.
  inst.Samples = {xmtest::ToneSample(true, 140000)};
  const xmtest::Converted long_one = Convert(m);
  EXPECT_FALSE(long_one.result.Module.Instruments[0].Samples[0].SixteenBit);
  EXPECT_TRUE(Warned(long_one, "instrument 1 sample 0", "longer than one 256 KB bank"));
  EXPECT_EQ(long_one.result.Module.Instruments[0].Samples[0].Data[0], (90 * 256 + 128) >> 8);
}

TEST(XmConvert, PlacesSixteenBitSamplesByBestFitToSavePadding) {
  // In XM order the 200,000-byte sample would not fit after the first and
  // would open bank 1, leaving 42,144 bytes of bank 0 as stored padding; by
  // size, largest first into the fullest bank with room, bank 0 is filled.
  xm::Module m = xmtest::SmallXm(1, 1);
  m.Instruments[0].Samples = {xmtest::ToneSample(false, 100000), xmtest::ToneSample(true, 60000),
                              xmtest::ToneSample(true, 100000), xmtest::ToneSample(true, 20000)};
  const xmtest::Converted c = Convert(m);
  ASSERT_TRUE(c.written.Ok()) << c.written.Error;
  const std::vector<mxm::SamplePlacement>& at = c.written.Placement.Samples[0];
  EXPECT_EQ(at[2].ByteOffset, 0x40000u);
  EXPECT_EQ(at[1].ByteOffset, 100000u);
  EXPECT_EQ(at[3].ByteOffset, 220000u);
  for (int s = 1; s < 4; ++s) {
    EXPECT_EQ(at[s].ByteOffset / 0x40000, (at[s].ByteOffset + at[s].Bytes - 1) / 0x40000) << s;
  }
  EXPECT_EQ(c.written.Placement.SampleBytes8 + 2 * c.written.Placement.SampleWords16, 0x40000u + 200000u);
  auto player = xmtest::Load(c.written.Bytes);
  EXPECT_EQ(player->result.Loaded, 1) << player->result.Message;
}

TEST(XmConvert, WarnsOfAnAutoVibratoOnlyWhenItIsHeard) {
  struct Case {
    uint8_t type, depth, rate;
    const char* warning;
  };
  const std::vector<Case> table = {
      {0, 128, 0, nullptr},  {5, 40, 0, nullptr}, {0, 0, 30, nullptr},
      {0, 40, 5, "auto-vibrato depth 40 is above 31"}, {5, 10, 5, "auto-vibrato waveform 5"},
  };
  for (const Case& k : table) {
    xm::Module m = xmtest::SmallXm(1, 1);
    m.Instruments[0].VibratoType = k.type;
    m.Instruments[0].VibratoDepth = k.depth;
    m.Instruments[0].VibratoRate = k.rate;
    const xmtest::Converted c = Convert(m);
    if (k.warning == nullptr) {
      EXPECT_TRUE(c.result.Warnings.empty()) << int(k.depth) << " " << c.result.Warnings[0].What;
    } else {
      EXPECT_TRUE(Warned(c, "instrument 1", k.warning)) << k.warning;
    }
    EXPECT_LE(c.result.Module.Instruments[0].Vibrato.Depth, 31);
  }
}

TEST(XmConvert, DeltaCodedSamplesLoadToTheSameCardMemory) {
  xm::Module m = xmtest::SmallXm(1, 1);
  m.Instruments[0].Samples.push_back(xmtest::ToneSample(true, 300, xm::kLoopForward, 0, 300));
  m.Instruments.push_back(xmtest::OneSampleInstrument(xmtest::ToneSample(false, 99)));
  const xmtest::Converted plain = Convert(m, false);
  const xmtest::Converted delta = Convert(m, true);
  EXPECT_EQ(plain.written.Bytes[mxm_header::kModuleFlags] & kDeltaCoded, 0);
  EXPECT_EQ(delta.written.Bytes[mxm_header::kModuleFlags] & kDeltaCoded, kDeltaCoded);
  EXPECT_NE(plain.written.Bytes, delta.written.Bytes);
  auto a = xmtest::Load(plain.written.Bytes);
  auto b = xmtest::Load(delta.written.Bytes);
  ASSERT_EQ(a->result.Loaded, 1);
  ASSERT_EQ(b->result.Loaded, 1);
  EXPECT_EQ(a->card->memory(), b->card->memory());
}

TEST(XmConvert, MissingPatternsPlayEmptyAndUnplayedOnesShrink) {
  xm::Module m = xmtest::SmallXm(2, 8);
  m.Patterns.emplace_back(32, 2);  // pattern 1: never played
  At(m, 1, 3, 0) = {49, 1, 0, 0, 0};
  m.Orders = {0, 9, 0};
  const xmtest::Converted c = Convert(m);
  const mxm::Module& out = c.result.Module;
  ASSERT_EQ(out.Patterns.size(), 3u);
  EXPECT_EQ(out.Patterns[1].Rows(), 1u);
  EXPECT_EQ(out.Patterns[2].Rows(), 64u);
  EXPECT_EQ(out.Orders, (std::vector<uint8_t>{0, 2, 0}));
  EXPECT_TRUE(Warned(c, "order 1", "names pattern 9, which the file does not hold"));
}

}  // namespace
}  // namespace swirl
