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

// A voice sounding a constant value at 48 kHz, on a smooth and an exact
// card, with volume `from` at pan position 0 (all of it on the left).
struct GainPair {
  static constexpr int kRate = 48000;
  TestCard smooth, exact;
  explicit GainPair(uint16_t from) {
    smooth.synth.SetExactCard(false);
    for (TestCard* card : {&smooth, &exact}) {
      card->Run();
      for (uint32_t a = 0; a < 16; ++a) card->Poke(a, 64);
      card->Play(kVoiceLoop, 0, 0, 16, kOneValuePerFrame, from, 0);
      card->Mix(4000, kRate);  // past the start, and more than 50 ms after its volume write
    }
  }
};

TEST(Gf1Volume, WritesGlideOverAMillisecondAndGainsRiseNoFasterThanTheLimit) {
  constexpr int kRate = GainPair::kRate;
  const int32_t limit = synth::GainLimit::kUnit * synth::GainLimit::kUnitsPerSecond / kRate;
  // Falling: volume 0xF000 to 0xE000, and the pan moving the voice off the
  // left: a straight line over 48 frames, then the exact card's output.
  for (const bool pan : {false, true}) {
    SCOPED_TRACE(pan ? "pan" : "volume");
    GainPair p(0xF000);
    for (TestCard* card : {&p.smooth, &p.exact}) {
      if (pan) card->Set8(kRegPan, 15); else card->Set16(kRegVolume, 0xE000);
    }
    const std::vector<int32_t> glide = p.smooth.Left(60, kRate);
    const std::vector<int32_t> at_once = p.exact.Left(60, kRate);
    EXPECT_EQ(at_once[0], at_once[59]);  // the exact card jumps at once
    for (int f = 1; f < 47; ++f) {
      EXPECT_NEAR(glide[f] - glide[f - 1], (at_once[0] - 16384) / 48.0, 2.0) << f;
    }
    for (int f = 48; f < 60; ++f) EXPECT_EQ(glide[f], at_once[f]) << f;
  }
  // Rising: volume 0xE000 to 0xF000 by a write and by the fastest ramp: the
  // heard gain climbs by the limit each frame until it meets the card's,
  // then it is the card's; a falling ramp is heard as it runs, never held
  // back (on the smooth card it runs faster than the chip's, see below).
  for (const int how : {0, 1, 2}) {
    SCOPED_TRACE(how == 0 ? "write up" : how == 1 ? "ramp up" : "ramp down");
    GainPair p(how == 2 ? 0xF000 : 0xE000);
    for (TestCard* card : {&p.smooth, &p.exact}) {
      if (how == 0) {
        card->Set16(kRegVolume, 0xF000);
      } else {
        card->Set8(kRegRampRate, 0x3F);
        card->Set8(kRegRampStart, 0xE0);
        card->Set8(kRegRampEnd, 0xF0);
        card->Set8(kRegRampControl, how == 2 ? kRampDownward : 0);
      }
    }
    const std::vector<int32_t> heard = p.smooth.Left(200, kRate);
    const std::vector<int32_t> card = p.exact.Left(200, kRate);
    if (how == 2) {
      for (int f = 0; f < 200; ++f) EXPECT_LE(heard[f], card[f]) << f;
      EXPECT_LT(heard[1], card[1]);
      EXPECT_EQ(heard[199], card[199]);
      continue;
    }
    EXPECT_EQ(card[199], 16384);
    int behind = 0;
    for (int f = 1; f < 200; ++f) {
      EXPECT_LE(heard[f], card[f]) << f;
      EXPECT_LE(heard[f] - heard[f - 1], limit) << f;  // 8,192 of gain at 85 a frame
      if (heard[f] != card[f]) ++behind;
    }
    EXPECT_GT(behind, 90);
    EXPECT_EQ(heard[199], card[199]);
  }
}

TEST(Gf1Volume, VolumesWrittenTickByTickGlideFromOneWriteToTheNext) {
  // A fade written every 10 ms, as an envelope is at every tick: each step
  // glides over the 10 ms to the next write, so the heard volume is one
  // line; a write after a pause glides over 1 ms again.
  constexpr int kRate = GainPair::kRate, kTick = kRate / 100;
  GainPair p(0xF000);
  const uint16_t steps[] = {0xEE00, 0xEC00, 0xEA00};
  std::vector<int32_t> heard, card;
  for (const uint16_t v : steps) {
    for (TestCard* c : {&p.smooth, &p.exact}) c->Set16(kRegVolume, v);
    const std::vector<int32_t> h = p.smooth.Left(kTick, kRate), e = p.exact.Left(kTick, kRate);
    heard.insert(heard.end(), h.begin(), h.end());
    card.insert(card.end(), e.begin(), e.end());
  }
  // The first step follows a long pause: 48 frames. The next two glide
  // over the whole tick, from where the last one was heard.
  EXPECT_EQ(heard[60], card[60]);
  for (int f = kTick + 1; f < 3 * kTick; ++f) {
    if (f == 2 * kTick) continue;
    EXPECT_LT(heard[f], heard[f - 1]) << f;  // falling all along the tick
  }
  EXPECT_NEAR(heard[kTick + kTick / 2], (card[kTick - 1] + card[2 * kTick - 1]) / 2, 3);
  EXPECT_EQ(heard[2 * kTick - 1], card[2 * kTick - 1]);  // reached at the next write
  // After a pause of more than 50 ms the glide is 1 ms again.
  for (TestCard* c : {&p.smooth, &p.exact}) c->Mix(kRate / 10, kRate);
  for (TestCard* c : {&p.smooth, &p.exact}) c->Set16(kRegVolume, 0xE000);
  const std::vector<int32_t> after = p.smooth.Left(60, kRate), exact = p.exact.Left(60, kRate);
  EXPECT_NE(after[40], exact[40]);
  EXPECT_EQ(after[48], exact[48]);
}

TEST(Gf1Volume, EveryGlideLandsOnTheCardsGainsToTheLastUnit) {
  // A loud constant value, so that a side gain one unit off the card's
  // shows in the output. Steps whose glide offsets do not divide by the
  // glide's length, both ways, by volume and by pan, at both host rates and
  // mixed whole or in small pieces: once the glide (and any climb toward
  // the card's gains) is over, the smooth card's output is the exact
  // card's, bit for bit, on both sides. A slow ramp running meanwhile
  // moves the gains frame by frame instead of a stretch at a time; there
  // the reference is a smooth card that stood at the new gains already
  // (the exact card's ramps run at the chip's slower pace).
  struct Case {
    const char* what;
    uint16_t from_volume;
    uint8_t from_pan;
    uint16_t to_volume;
    uint8_t to_pan;
    bool ramp = false;
  } cases[] = {
      {"volume down", 0xF000, 3, 0xE7A1, 3},
      {"volume up", 0xD123, 11, 0xEF31, 11},
      {"pan left to right", 0xEC45, 0, 0xEC45, 13},
      {"pan right to left", 0xEC45, 15, 0xEC45, 2},
      {"both at once", 0xE5F1, 9, 0xF000, 4},
      {"pan while a slow ramp runs down", 0xEC45, 2, 0xEC45, 12, true},
  };
  for (const Case& c : cases) {
    for (const int rate : {44100, 48000}) {
      for (const int piece : {1, 7, 1000}) {
        SCOPED_TRACE(testing::Message() << c.what << ", " << rate << " Hz, pieces of " << piece);
        TestCard smooth, exact;
        smooth.synth.SetExactCard(false);
        if (c.ramp) exact.synth.SetExactCard(false);
        for (TestCard* card : {&smooth, &exact}) {
          const bool settled = c.ramp && card == &exact;
          card->Run();
          for (uint32_t a = 0; a < 16; ++a) card->Poke(a, 0x7F);
          card->Play(kVoiceLoop, 0, 0, 16, kOneValuePerFrame, settled ? c.to_volume : c.from_volume,
                     settled ? c.to_pan : c.from_pan);
          card->Mix(rate / 10, rate);  // long past the start and its writes
          if (!settled) {
            card->Set16(kRegVolume, c.to_volume);
            card->Set8(kRegPan, c.to_pan);
          }
          if (c.ramp) {
            card->Set8(kRegRampRate, 0x41);  // one step every 8 card frames
            card->Set8(kRegRampStart, 0x80);
            card->Set8(kRegRampEnd, 0xF0);
            card->Set8(kRegRampControl, kRampDownward);
          }
        }
        std::vector<int32_t> heard, card;
        while (heard.size() < 2 * 600) {
          const std::vector<int32_t> h = smooth.Mix(piece, rate), e = exact.Mix(piece, rate);
          heard.insert(heard.end(), h.begin(), h.end());
          card.insert(card.end(), e.begin(), e.end());
        }
        EXPECT_NE(heard[2 * 2], card[2 * 2]) << "no glide at all";
        for (size_t i = 2 * 400; i < 2 * 600; ++i) ASSERT_EQ(heard[i], card[i]) << "frame " << i / 2;
      }
    }
  }
}

TEST(Gf1Volume, TheSmoothCardRampsAtFourTimesTheFourteenVoiceClockWhateverTheVoices) {
  // The fastest fade from 0xEFE0 takes 60 card frames: at 14 voices on the
  // exact card, at 32 voices on it 32/14 times as long, and on the smooth
  // card at any voice count a quarter of the 14-voice time.
  auto fade_frames = [](bool exact, int voices) {
    TestCard card;
    card.synth.SetExactCard(exact);
    card.Run();
    card.SetActiveVoices(voices);
    for (uint32_t a = 0; a < 16; ++a) card.Poke(a, 64);
    card.Play(kVoiceLoop, 0, 0, 16, kOneValuePerFrame, 0xEFE0, 0);
    card.Mix(2000, 48000);
    card.Set8(kRegRampRate, 0x3F);
    card.Set8(kRegRampStart, 0x04);
    card.Set8(kRegRampEnd, 0xFC);
    card.Set8(kRegRampControl, kRampDownward);
    int frames = 0;
    while (!(card.Get8(kReadOffset + kRegRampControl) & kRampStopped) && frames < 10000) {
      card.Mix(1, 48000);
      ++frames;
    }
    return frames;
  };
  const int at14 = fade_frames(true, 14);
  EXPECT_NEAR(at14, 60 * 48000 / 44100, 2);
  EXPECT_NEAR(fade_frames(false, 14), at14 / Gf1Synth::kRampPace, 1);
  EXPECT_EQ(fade_frames(false, 32), fade_frames(false, 14));
  EXPECT_NEAR(fade_frames(true, 32), at14 * 32 / 14, 3);
}

TEST(Gf1Volume, ANoteStoppedWhileItPlaysFadesOutUnderWhatFollowsOnTheSmoothCard) {
  // A rising run of values in a forward loop of 16, one value a frame. On
  // the exact card a voice stopped while it plays holds the value at its
  // position; on the smooth card the note goes on moving, its gains falling
  // in a straight line to nothing over 4 ms (176 frames at 44,100 Hz), and
  // the stopped voice itself is silent; a note started at once in the voice
  // sounds over the tail.
  constexpr int kRate = kCardRate14, kTail = kRate / Gf1Synth::kTailsPerSecond;
  for (const bool restart : {false, true}) {
    for (const bool exact : {false, true}) {
      SCOPED_TRACE(testing::Message() << (exact ? "exact" : "smooth") << (restart ? ", restarted" : ""));
      TestCard card;
      card.synth.SetExactCard(exact);
      card.Run();
      for (uint32_t a = 0; a < 16; ++a) card.Poke(a, static_cast<uint8_t>(8 * a));
      for (uint32_t a = 16; a < 32; ++a) card.Poke(a, 100);
      card.Play(kVoiceLoop, 0, 0, 16, kOneValuePerFrame, 0xF000, 0);
      card.Mix(kRate / 10, kRate);  // long past the start
      const std::vector<int32_t> cycle = card.Left(16, kRate);
      card.Set8(kRegVoiceControl, kVoiceStopped | kVoiceStop);
      if (restart) card.Play(kVoiceLoop, 16, 16, 32, kOneValuePerFrame, 0xF000, 0);
      const std::vector<int32_t> heard = card.Left(2 * kTail, kRate);
      const int32_t held = exact ? cycle[0] : 0;
      // The new note at its level (the voice's gains stand, so it does not
      // rise), as a voice that plays it alone long after its start.
      std::vector<int32_t> alone(heard.size(), held);
      if (restart) {
        TestCard fresh;
        fresh.synth.SetExactCard(exact);
        fresh.Run();
        for (uint32_t a = 16; a < 32; ++a) fresh.Poke(a, 100);
        fresh.Play(kVoiceLoop, 16, 16, 32, kOneValuePerFrame, 0xF000, 0);
        fresh.Mix(kRate / 10, kRate);
        alone = fresh.Left(2 * kTail, kRate);
      }
      for (int f = 0; f < 2 * kTail; ++f) {
        const double fading =
            exact || f >= kTail ? 0.0 : cycle[f % 16] * (kTail - 1 - f) / static_cast<double>(kTail);
        EXPECT_NEAR(heard[f], (restart || exact ? alone[f] : 0) + fading, 3.0) << f;
      }
      if (!exact) {
        EXPECT_NE(heard[8], heard[9]);  // the tail moves
      }
    }
  }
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
