// The converter's pitch tuning: samples that play low are resampled and
// their pitch offsets biased, so that the card plays the song's notes at the
// XM's pitch.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/tools/xm_test_support.h"
#include "tools/xm_convert/resample.h"

namespace swirl {
namespace {

using xmtest::At;

// The XM's rate for a note on a sample of relative note 0 and fine tune 0.
double XmRate(int note) { return 8363.0 * std::exp2((note - 49) / 12.0); }

xm::Sample Sine(uint32_t length, uint32_t period, bool sixteen_bit) {
  xm::Sample s;
  s.SixteenBit = sixteen_bit;
  for (uint32_t i = 0; i < length; ++i) {
    const double v = std::sin(2 * M_PI * i / period);
    s.Data.push_back(static_cast<int16_t>(std::lround(v * (sixteen_bit ? 20000 : 100))));
  }
  s.LoopType = xm::kLoopForward;
  s.LoopStart = 0;
  s.LoopLength = length;
  return s;
}

TEST(XmPitch, LowNotesPlayInTuneOnTheCard) {
  // Notes across two octaves on one sample, the way a bass line plays.
  const int notes[] = {37, 39, 42, 44, 49, 51, 54, 61};
  xm::Module m = xmtest::SmallXm(1, 16);
  m.Instruments[0].Samples[0] = Sine(256, 32, false);
  for (int r = 0; r < 8; ++r) At(m, 0, 2 * r, 0) = {static_cast<uint8_t>(notes[r]), 1, 0, 0, 0};

  const xmtest::Converted plain = xmtest::Convert(m);
  const xmtest::Converted tuned = xmtest::Convert(m, false, true);
  ASSERT_EQ(tuned.result.Pitch.size(), 1u);
  const xm::SamplePitch& p = tuned.result.Pitch[0];
  EXPECT_GT(p.Factor, 1u);
  EXPECT_LT(std::fabs(p.WorstAfter), std::fabs(p.WorstBefore));
  EXPECT_LE(p.MeanAfter, 1.5);
  const mxm::Sample& out = tuned.result.Module.Instruments[0].Samples[0];
  ASSERT_EQ(out.Data.size(), 256u * p.Factor);
  // With room to spare the raised 8-bit sample is widened to 16 bits: its
  // own values times 256, the ones between on the lines unrounded to 8 bits.
  EXPECT_TRUE(out.SixteenBit);
  for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(out.Data[i * p.Factor], 256 * m.Instruments[0].Samples[0].Data[i]);
  const int16_t* raw = m.Instruments[0].Samples[0].Data.data();
  EXPECT_EQ(out.Data[1], (256 * raw[0] * (int(p.Factor) - 1) + 256 * raw[1] + int(p.Factor) / 2) / int(p.Factor));
  EXPECT_EQ(out.LoopEnd, 256u * p.Factor);

  // What the card is sent, measured against the XM's pitch: the plain
  // conversion is flat by up to tens of cents, the tuned one holds.
  const auto trace_plain = xmtest::TraceConverted(plain.written.Bytes, 6 * 16, 0);
  double worst_plain = 0, worst_tuned = 0;
  const auto lines_tuned = xmtest::TraceConverted(tuned.written.Bytes, 6 * 16, 0);
  for (int r = 0; r < 8; ++r) {
    const size_t tick = 6 * 2 * r + 1;
    const double expected = XmRate(notes[r]);
    const double rate_plain = trace_plain[tick].frequency * 617400.0 / (1024 * 14);
    const double rate_tuned = lines_tuned[tick].frequency * 617400.0 / (1024 * 14) / p.Factor;
    worst_plain = std::max(worst_plain, std::fabs(1200 * std::log2(rate_plain / expected)));
    worst_tuned = std::max(worst_tuned, std::fabs(1200 * std::log2(rate_tuned / expected)));
  }
  EXPECT_GT(worst_plain, 15);
  EXPECT_LT(worst_tuned, 5);
  EXPECT_NE(plain.written.Bytes, tuned.written.Bytes);
}

TEST(XmPitch, ThirtyTwoVoicesHoldNotesCloserThanTheXmsOwnChannelCount) {
  // A bass line detuned a little by the sample's fine tune, on two channels:
  // with 32 voices the card's frequency steps are 32/14 as fine, so the
  // notes land closer to their pitch; the module gets 32 channels, the XM's
  // two and empty ones, at no cost in bytes.
  const int notes[] = {25, 30, 37, 42, 44, 49, 54, 56};
  xm::Module m = xmtest::SmallXm(2, 16);
  m.Instruments[0].Samples[0] = Sine(256, 32, false);
  m.Instruments[0].Samples[0].FineTune = 37;
  for (int r = 0; r < 8; ++r) At(m, 0, 2 * r, 0) = {static_cast<uint8_t>(notes[r]), 1, 0, 0, 0};
  auto worst_cents = [&](uint32_t voices, uint32_t& channels) {
    const xmtest::Converted c = xmtest::Convert(m, false, false, voices);
    channels = c.result.Module.ChannelCount;
    const auto trace = xmtest::TraceConverted(c.written.Bytes, 6 * 16, 0);
    const double card_voices = std::max<uint32_t>(channels, 14);
    double worst = 0;
    for (int r = 0; r < 8; ++r) {
      const double rate = trace[6 * 2 * r + 1].frequency * 617400.0 / (1024 * card_voices);
      const double expected = XmRate(notes[r]) * std::exp2(37 / 128.0 / 12);
      worst = std::max(worst, std::fabs(1200 * std::log2(rate / expected)));
    }
    return worst;
  };
  uint32_t own = 0, all = 0;
  const double at_own = worst_cents(0, own), at_all = worst_cents(32, all);
  EXPECT_EQ(own, 2u);
  EXPECT_EQ(all, 32u);
  EXPECT_GT(at_own, 10);
  EXPECT_LT(at_all, at_own / 2);
  EXPECT_EQ(xmtest::Convert(m, false, false, 0).written.Bytes.size(),
            xmtest::Convert(m, false, false, 32).written.Bytes.size());
}

TEST(XmPitch, FactorIsHeldBackWhereRaisingWouldChangeTheMusic) {
  struct Case {
    const char* what;
    bool linear;
    uint8_t note, effect, parameter;
    const char* limit;
  };
  const std::vector<Case> table = {
      {"a recalled sample offset may have been given for another sample", true, 37, 0x09, 0x00, "sample offset"},
      {"a raised sample offset would pass 255", true, 37, 0x09, 0x90, "sample offset"},
      {"Amiga periods slide by period units", false, 37, 0x01, 0x04, "period slides"},
      {"a note at the top would pass the period limit", true, 96, 0, 0, "the period limits"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    xm::Module m = xmtest::SmallXm(1, 4);
    m.LinearFrequencies = c.linear;
    m.Instruments[0].Samples[0] = Sine(256, 32, false);
    m.Instruments[0].Samples[0].RelativeNote = 12;
    At(m, 0, 0, 0) = {c.note, 1, 0, c.effect, c.parameter};
    At(m, 0, 1, 0) = {37, 1, 0, 0, 0};  // low notes that the bias alone cannot hold
    At(m, 0, 2, 0) = {39, 1, 0, 0, 0};
    At(m, 0, 3, 0) = {42, 1, 0, 0, 0};
    const xmtest::Converted tuned = xmtest::Convert(m, false, true);
    ASSERT_EQ(tuned.result.Pitch.size(), 1u);
    EXPECT_EQ(tuned.result.Pitch[0].Factor, 1u);
    EXPECT_EQ(tuned.result.Pitch[0].Limit, c.limit);
    EXPECT_EQ(tuned.result.Module.Instruments[0].Samples[0].Data.size(), 256u);
  }
}

TEST(XmPitch, ADetunedCopyKeepsItsIntervalOnTheCard) {
  // Two channels play a low note, the second moved up by a fine portamento
  // on its row (E15, 5/16 semitone): they beat at the rate of the
  // difference, so the tuning holds both pitches, not only the note's.
  for (const uint8_t note : {30, 37, 42}) {
    SCOPED_TRACE(int(note));
    xm::Module m = xmtest::SmallXm(2, 4);
    m.Instruments[0].Samples[0] = Sine(256, 32, false);
    At(m, 0, 0, 0) = {note, 1, 0, 0, 0};
    At(m, 0, 0, 1) = {note, 1, 0, 0xE, 0x15};
    const xmtest::Converted tuned = xmtest::Convert(m, false, true);
    const auto a = xmtest::TraceConverted(tuned.written.Bytes, 2, 0);
    const auto b = xmtest::TraceConverted(tuned.written.Bytes, 2, 1);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    const double interval = 1200 * std::log2(static_cast<double>(b[1].frequency) / a[1].frequency);
    EXPECT_NEAR(interval, 100 * 5.0 / 16, 5.0);
  }
}

TEST(XmPitch, TheTuningWeighsThePitchesFinePortamentosGiveFromTheirMemories) {
  // A low note moved by fine portamentos, a row each, most with no amount
  // of their own (E10, E20, X10, X20: the channel's last amount for that
  // direction, kept apart for up and down, across rows and patterns), then
  // held: the tuning must weigh the pitches the card plays, so the worst
  // and the mean distance from the XM's pitch it reports, before and after,
  // are those measured on the card, row by row.
  struct Case {
    const char* what;
    std::vector<std::pair<uint8_t, uint8_t>> moves;  // effect and parameter, a row each from row 0
    std::vector<int> shifts;  // 1/256 semitone from the note after each
  } cases[] = {
      {"fine up, then up again", {{0xE, 0x1F}, {0xE, 0x10}, {0xE, 0x10}}, {240, 480, 720}},
      {"fine up, down, then each again", {{0xE, 0x1F}, {0xE, 0x2A}, {0xE, 0x10}, {0xE, 0x20}}, {240, 80, 320, 160}},
      {"extra fine up, down, then each again", {{0x21, 0x1F}, {0x21, 0x2A}, {0x21, 0x10}, {0x21, 0x20}},
       {60, 20, 80, 40}},
      {"fine and extra fine apart", {{0xE, 0x13}, {0x21, 0x15}, {0xE, 0x10}, {0x21, 0x10}}, {48, 68, 116, 136}},
  };
  const uint8_t kNote = 37;
  constexpr uint32_t kRows = 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The note and its moves on the first rows of pattern 0, and again in
    // pattern 1 with every amount left to the memories of the first time.
    xm::Module m = xmtest::SmallXm(1, kRows);
    m.Instruments[0].Samples[0] = Sine(256, 32, false);
    m.Orders = {0, 1};
    At(m, 0, 0, 0) = {kNote, 1, 0, 0, 0};
    m.Patterns.push_back(m.Patterns[0]);
    for (uint32_t r = 0; r < c.moves.size(); ++r) {
      At(m, 0, r, 0).Effect = c.moves[r].first;
      At(m, 0, r, 0).Parameter = c.moves[r].second;
      At(m, 1, r, 0).Effect = c.moves[r].first;
      At(m, 1, r, 0).Parameter = static_cast<uint8_t>(c.moves[r].second & 0xF0);
    }
    // The pitch of every row: the note's, moved by what its rows so far did.
    std::vector<int> shift_at(2 * kRows);
    for (uint32_t r = 0; r < 2 * kRows; ++r) {
      const uint32_t k = r % kRows;
      shift_at[r] = c.shifts[std::min<size_t>(k, c.shifts.size() - 1)];
    }
    auto measured = [&](const xmtest::Converted& converted, uint32_t factor, double& worst, double& mean) {
      const auto lines = xmtest::TraceConverted(converted.written.Bytes, 6 * 2 * kRows, 0);
      ASSERT_EQ(lines.size(), 6u * 2 * kRows);
      worst = mean = 0;
      for (uint32_t r = 0; r < 2 * kRows; ++r) {
        const double expected = XmRate(kNote) * std::exp2(shift_at[r] / 256.0 / 12);
        const double rate = lines[6 * r + 1].frequency * 617400.0 / (1024 * 14) / factor;
        const double cents = 1200 * std::log2(rate / expected);
        if (std::fabs(cents) > std::fabs(worst)) worst = cents;
        mean += std::fabs(cents) / (2 * kRows);
      }
    };
    const xmtest::Converted tuned = xmtest::Convert(m, false, true);
    ASSERT_EQ(tuned.result.Pitch.size(), 1u);
    const xm::SamplePitch& p = tuned.result.Pitch[0];
    double worst = 0, mean = 0;
    measured(xmtest::Convert(m), 1, worst, mean);
    EXPECT_NEAR(p.WorstBefore, worst, 0.01);
    EXPECT_NEAR(p.MeanBefore, mean, 0.01);
    measured(tuned, p.Factor, worst, mean);
    EXPECT_NEAR(p.WorstAfter, worst, 0.01);
    EXPECT_NEAR(p.MeanAfter, mean, 0.01);
  }
}

TEST(XmPitch, SampleOffsetsOfARaisedSampleScaleWithIt) {
  // The offset counts sample values, so a note started at 9xx on a sample
  // raised by f starts at 9(xx f): the same place in the sound.
  xm::Module m = xmtest::SmallXm(1, 4);
  m.Instruments[0].Samples[0] = Sine(4096, 32, false);
  m.Instruments[0].Samples[0].RelativeNote = 12;
  At(m, 0, 0, 0) = {37, 1, 0, 0x09, 0x03};
  At(m, 0, 1, 0) = {39, 1, 0, 0, 0};
  At(m, 0, 2, 0) = {42, 0, 0, 0x09, 0x05};  // the channel's instrument
  const xmtest::Converted tuned = xmtest::Convert(m, false, true);
  ASSERT_EQ(tuned.result.Pitch.size(), 1u);
  const uint32_t factor = tuned.result.Pitch[0].Factor;
  ASSERT_GT(factor, 1u);
  const mxm::Pattern& out = tuned.result.Module.Patterns[0];
  EXPECT_EQ(out.At(0, 0).Parameter, 3 * factor);
  EXPECT_EQ(out.At(2, 0).Parameter, 5 * factor);
}

TEST(XmPitch, MemoryGoesToTheLargestGainsFirst) {
  // Two low samples of 60,000 values and an unplayed one that leaves room in
  // the module buffer for one raised sample: the one that sounds longer wins.
  xm::Module m = xmtest::SmallXm(2, 32);
  xm::Instrument& inst = m.Instruments[0];
  inst.Samples = {Sine(60000, 32, false), Sine(60000, 32, false), Sine(510000, 32, false)};
  inst.Keymap.fill(0);
  for (int n = 0; n < 48; ++n) inst.Keymap[n] = 1;  // notes 1..48 play sample 1, the others 0
  const uint8_t long_notes[] = {49, 51, 54, 56}, short_notes[] = {37, 39, 42, 44};
  for (int k = 0; k < 4; ++k) {
    At(m, 0, 8 * k, 0) = {long_notes[k], 1, 0, 0, 0};         // sample 0, 8 rows each
    At(m, 0, 28 + k, 1) = {short_notes[k], 1, 0, 0, 0};       // sample 1, 1 row each
  }
  const xmtest::Converted tuned = xmtest::Convert(m, false, true);
  ASSERT_TRUE(tuned.written.Ok());
  EXPECT_LE(tuned.written.Bytes.size(), 700000u);
  ASSERT_EQ(tuned.result.Pitch.size(), 2u);
  EXPECT_EQ(tuned.result.Pitch[0].Sample, 0u);
  EXPECT_EQ(tuned.result.Pitch[0].Factor, 2u);
  EXPECT_EQ(tuned.result.Pitch[1].Factor, 1u);
  EXPECT_EQ(tuned.result.Pitch[1].Limit, "memory");
}

TEST(XmPitch, ResamplingKeepsTheWaveTheCardPlays) {
  // The raised sample lies on the straight lines between the unraised sample's values
  // (the card interpolates linearly, so it plays the same waveform), with the
  // line after the last value going to the value the loop plays next: the
  // loop start of a forward loop, the mirrored neighbour of a bidirectional
  // one, 0 after a sample without loop.
  struct Case {
    mxm::LoopMode loop;
    uint32_t loop_start, loop_end;
    double after_last;  // the value played after index 7
  };
  const std::vector<Case> cases = {
      {mxm::LoopMode::kNone, 0, 0, 0},
      {mxm::LoopMode::kForward, 2, 8, 100},
      {mxm::LoopMode::kBidirectional, 2, 8, -100},
  };
  for (const Case& c : cases) {
    for (const uint32_t factor : {2u, 4u}) {
      for (const bool sixteen : {false, true}) {
        const int scale = sixteen ? 300 : 1;
        mxm::Sample s;
        s.SixteenBit = sixteen;
        for (const int v : {0, 50, 100, 50, 0, -50, -100, -127}) s.Data.push_back(static_cast<int16_t>(v * scale));
        s.Loop = c.loop;
        s.LoopStart = c.loop_start;
        s.LoopEnd = c.loop_end;
        const mxm::Sample original = s;
        xm::ResampleUp(s, factor);
        SCOPED_TRACE(testing::Message() << "loop " << int(c.loop) << " factor " << factor << " 16-bit " << sixteen);
        ASSERT_EQ(s.Data.size(), 8u * factor);
        EXPECT_EQ(s.LoopStart, c.loop_start * factor);
        EXPECT_EQ(s.LoopEnd, c.loop_end * factor);
        for (uint32_t i = 0; i < s.Data.size(); ++i) {
          const uint32_t k = i / factor;
          const double a = original.Data[k];
          const double b = k + 1 < 8 ? original.Data[k + 1] : c.after_last * scale;
          const double line = a + (b - a) * (i % factor) / factor;
          EXPECT_LE(std::fabs(s.Data[i] - line), 0.5) << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace swirl
