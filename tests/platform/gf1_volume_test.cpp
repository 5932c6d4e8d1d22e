#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gf1_mixer.h"
#include "platform/gf1_pan.h"
#include "platform/gf1_volume.h"
#include "tests/platform/gf1_test_card.h"

namespace swirl::synth_test {
namespace {

// The program's volume table: entry i stands for the gain i / 256.
uint16_t TableEntry(int i) {
  int bits = 0;
  while ((i >> bits) != 0) ++bits;
  return static_cast<uint16_t>(((6 + bits) << 12) | ((i << (13 - bits)) & 0xFFF));
}

TEST(Gf1Volume, TableEntriesGiveExactlyTheirGain) {
  EXPECT_EQ(TableEntry(1), 0x7000);
  EXPECT_EQ(TableEntry(3), 0x8800);
  EXPECT_EQ(TableEntry(255), 0xEFE0);
  for (int i = 1; i <= 255; ++i) {
    ASSERT_EQ(VolumeGain(TableEntry(i)), i * (kGainOne / 256)) << i;
  }
  EXPECT_EQ(VolumeGain(0), 0);
  EXPECT_EQ(VolumeGain(0xF000), kGainOne);
  // Louder never gives less, across the whole register.
  for (int v = 1; v <= 0xFFFF; ++v) {
    ASSERT_LE(VolumeGain(static_cast<uint16_t>(v - 1)), VolumeGain(static_cast<uint16_t>(v))) << v;
  }
}

TEST(Gf1Volume, TableEntriesScaleTheOutputExactly) {
  TestCard card;
  card.Run();
  for (uint32_t a = 0; a < 16; ++a) card.Poke(a, 64);  // 16,384 at 16-bit scale
  card.Play(kVoiceLoop, 0, 0, 16, kOneValuePerFrame);
  for (const int i : {1, 2, 3, 77, 128, 200, 255}) {
    card.Set16(kRegVolume, TableEntry(i));
    EXPECT_EQ(card.Left(1, kCardRate14)[0], 64 * i) << i;
  }
}

TEST(Gf1Volume, AVolumeWriteTakesEffectAtTheNextFrame) {
  TestCard card;
  card.Run();
  for (uint32_t a = 0; a < 16; ++a) card.Poke(a, 64);
  card.Play(kVoiceLoop, 0, 0, 16, kOneValuePerFrame, 0xE000);
  EXPECT_EQ(card.Left(3, kCardRate14), std::vector<int32_t>(3, 8192));
  card.Set16(kRegVolume, 0xD800);  // 3/8: a smaller step than a factor of 2
  EXPECT_EQ(card.Left(3, kCardRate14), std::vector<int32_t>(3, 6144));
}

TEST(Gf1Volume, VolumeAndPanWritesGlideOverAMillisecondUnlessExact) {
  // A constant value at 48 kHz: the glide is 48 frames long and straight,
  // after it the output is the exact card's bit for bit; a ramp the program
  // runs is heard as it goes, without the glide's lag.
  constexpr int kRate = 48000;
  for (const uint8_t reg : {kRegVolume, kRegPan}) {
    SCOPED_TRACE(reg == kRegVolume ? "volume" : "pan");
    TestCard smooth, exact;
    smooth.synth.SetExactCard(false);
    for (TestCard* card : {&smooth, &exact}) {
      card->Run();
      for (uint32_t a = 0; a < 16; ++a) card->Poke(a, 64);
      card->Play(kVoiceLoop, 0, 0, 16, kOneValuePerFrame, 0xE000, 0);
      card->Mix(100, kRate);  // past the glide of the start
      if (reg == kRegVolume) card->Set16(kRegVolume, 0xF000); else card->Set8(kRegPan, 15);
    }
    const std::vector<int32_t> glide = smooth.Left(60, kRate);
    const std::vector<int32_t> at_once = exact.Left(60, kRate);
    EXPECT_EQ(at_once[0], at_once[59]);  // the exact card jumps at once
    EXPECT_NE(glide[0], at_once[0]);
    for (int f = 1; f < 47; ++f) {
      const int32_t step = glide[f] - glide[f - 1];
      EXPECT_NEAR(step, (at_once[0] - 8192) / 48.0, 2.0) << f;  // a straight line
    }
    for (int f = 48; f < 60; ++f) EXPECT_EQ(glide[f], at_once[f]) << f;
  }
  TestCard smooth, exact;
  smooth.synth.SetExactCard(false);
  for (TestCard* card : {&smooth, &exact}) {
    card->Run();
    for (uint32_t a = 0; a < 16; ++a) card->Poke(a, 64);
    card->Play(kVoiceLoop, 0, 0, 16, kOneValuePerFrame, 0xC000);
    card->Mix(100, kRate);
    card->Set8(kRegRampRate, 0x3F);
    card->Set8(kRegRampStart, 0x40);
    card->Set8(kRegRampEnd, 0xF0);
    card->Set8(kRegRampControl, 0);
  }
  const std::vector<int32_t> ramp = exact.Left(200, kRate);
  EXPECT_EQ(smooth.Left(200, kRate), ramp);
  EXPECT_GT(ramp[100], 2 * ramp[0]);  // the ramp did run
}

struct RampCase {
  const char* what;
  uint16_t from;
  uint8_t rate, start, end, control;
  uint16_t to;
  int card_frames;
};

TEST(Gf1Volume, RampsGlideToTheirLimitAtTheRateLaw) {
  const RampCase cases[] = {
      {"0xE000 down to 0xC000", 0xE000, 0x3F, 0xC0, 0xE0, 0x40, 0xC000, 9},
      {"fade out", 0xEFE0, 0x3F, 0x04, 0xFC, 0x40, 0x0400, 60},
      {"fade in", 0x0400, 0x3F, 0x10, 0xE0, 0x00, 0xE000, 56},
      {"whole scale", 0x0400, 0x3F, 0x04, 0xFC, 0x00, 0xFC00, 63},
      {"every 8 frames", 0xE000, 0x7F, 0xC0, 0xE0, 0x40, 0xC000, 72},
      {"every 64 frames", 0xC000, 0xBF, 0xC0, 0xC4, 0x00, 0xC400, 128},
      {"smallest increment", 0xC000, 0x01, 0xC0, 0xC1, 0x00, 0xC100, 16},
      {"already past the limit", 0x0000, 0x3F, 0x04, 0xFC, 0x40, 0x0400, 1},
  };
  for (const RampCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestCard card;
    card.Run();
    card.Set16(kRegVolume, c.from);
    card.Set8(kRegRampRate, c.rate);
    card.Set8(kRegRampStart, c.start);
    card.Set8(kRegRampEnd, c.end);
    card.Set8(kRegRampControl, c.control);
    // At 14 voices mixed at 44.1 kHz, each host frame is one card frame.
    int frames = 0;
    uint16_t last = c.from;
    while ((card.Get8(kReadOffset + kRegRampControl) & kRampStopped) == 0 && frames < 10000) {
      card.Mix(1, kCardRate14);
      ++frames;
      const uint16_t now = card.Get16(kReadOffset + kRegVolume);
      if (c.to > c.from) {
        EXPECT_GE(now, last);
      } else {
        EXPECT_LE(now, last);
      }
      last = now;
    }
    EXPECT_EQ(frames, c.card_frames);
    EXPECT_EQ(card.Get16(kReadOffset + kRegVolume), c.to);
  }
}

TEST(Gf1Volume, FastestGlideLastsAboutAMillisecondAndAHalf) {
  // The ramp counts card frames, so its length in time follows the voice count.
  for (const int voices : {14, 20, 32}) {
    TestCard card;
    card.Run();
    card.SetActiveVoices(voices);
    card.Set16(kRegVolume, 0xFC00);
    card.Set8(kRegRampRate, 0x3F);
    card.Set8(kRegRampStart, 0x04);
    card.Set8(kRegRampControl, 0x40);
    int frames = 0;
    while ((card.Get8(kReadOffset + kRegRampControl) & kRampStopped) == 0) {
      card.Mix(1, 48000);
      ++frames;
    }
    const double seconds = 63.0 * voices / 617400.0;
    EXPECT_NEAR(frames, seconds * 48000, 1.0) << voices;
    if (voices == 14) {
      EXPECT_NEAR(seconds, 0.0015, 0.0001);
    }
  }
}

TEST(Gf1Volume, StoppingARampFreezesTheVolume) {
  TestCard card;
  card.Run();
  card.Set16(kRegVolume, 0xE000);
  card.Set8(kRegRampRate, 0x3F);
  card.Set8(kRegRampStart, 0x04);
  card.Set8(kRegRampControl, 0x40);
  card.Mix(5, kCardRate14);
  card.Set8(kRegRampControl, kRampStop | kRampDownward);
  EXPECT_EQ(card.Get8(kReadOffset + kRegRampControl), kRampStop | kRampStopped | kRampDownward);
  card.Mix(20, kCardRate14);
  EXPECT_EQ(card.Get16(kReadOffset + kRegVolume), 0xE000 - 5 * 0x3F0);
}

TEST(Gf1Pan, ConstantPowerWithSevenAtTheCentre) {
  EXPECT_EQ(kPanLaw[0].left, kPanOne);
  EXPECT_EQ(kPanLaw[0].right, 0);
  EXPECT_EQ(kPanLaw[15].left, 0);
  EXPECT_EQ(kPanLaw[15].right, kPanOne);
  EXPECT_EQ(kPanLaw[7].left, kPanLaw[7].right);
  for (int p = 0; p < 16; ++p) {
    const double left = kPanLaw[p].left / double{kPanOne};
    const double right = kPanLaw[p].right / double{kPanOne};
    EXPECT_NEAR(left * left + right * right, 1.0, 1e-4) << p;
    if (p > 0) {
      EXPECT_LT(kPanLaw[p].left, kPanLaw[p - 1].left) << p;
      EXPECT_GT(kPanLaw[p].right, kPanLaw[p - 1].right) << p;
    }
  }
}

TEST(Gf1Pan, PanPositionSplitsTheVoiceBetweenTheSides) {
  TestCard card;
  card.Run();
  for (uint32_t a = 0; a < 16; ++a) card.Poke(a, 64);
  card.Play(kVoiceLoop, 0, 0, 16, kOneValuePerFrame);
  for (int p = 0; p < 16; ++p) {
    card.Set8(kRegPan, static_cast<uint8_t>(p));
    const std::vector<int32_t> frame = card.Mix(1, kCardRate14);
    // 16,384 at unity gain: half the pan gain.
    EXPECT_NEAR(frame[0], kPanLaw[p].left / 2.0, 1.0) << p;
    EXPECT_NEAR(frame[1], kPanLaw[p].right / 2.0, 1.0) << p;
  }
}

}  // namespace
}  // namespace swirl::synth_test
