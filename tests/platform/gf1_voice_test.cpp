/*
 * Checks how a voice walks through card memory and what it puts out: loop modes, direction,
 * interpolation, 8-bit and 16-bit values, pitch and stopping. The tests start the voice with Play,
 * then compare the left channel of the mix or the registers read back. Except in the pitch test,
 * mixing runs at the 14-voice card rate, so one host frame is one card frame and expected outputs
 * can be listed value by value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/platform/gf1_test_card.h"

namespace swirl::synth_test {
namespace {

// 8-bit values at 0x100 + k, all different, so that an output value names
// the address it came from.
constexpr uint32_t kBase = 0x100;
// Runs from 5 at k = 0 to 80 at k = 15, so no value is 0 and silence cannot pass for an address.
int8_t ValueOf(int k) { return static_cast<int8_t>((k + 1) * 5); }

void FillRamp(TestCard& card) {
  for (int k = 0; k < 16; ++k) card.Poke(kBase + k, static_cast<uint8_t>(ValueOf(k)));
}

// The addresses (relative to kBase) a voice sounds, one value per frame.
std::vector<int> Addresses(TestCard& card, int frames) {
  std::vector<int> sounded;
  for (const int32_t value : card.Left(frames, kCardRate14)) {
    // Stays -1 for an output that matches no value, such as silence or a blend of two neighbours,
    // and so can never equal a digit from Seq.
    int found = -1;
    for (int k = 0; k < 16; ++k) {
      if (value == ValueOf(k) * 256) found = k;
    }
    sounded.push_back(found);
  }
  return sounded;
}

// One character stands for one frame, and 'c' is value 12, so the result compares directly with
// what Addresses gives.
std::vector<int> Seq(const std::string& hex) {
  std::vector<int> out;
  for (const char c : hex) out.push_back(c <= '9' ? c - '0' : c - 'a' + 10);
  return out;
}

TEST(Gf1Voice, LoopModesVisitEveryValueOnce) {
  struct Case {
    const char* what;
    uint8_t mode;
    int start, loop_start, end;  // relative to kBase
    const char* sounded;
    bool stops;
  };
  // The loop start is inclusive and the end exclusive: with 4 and 10 the loop sounds 4 to 9. A
  // bidirectional turn does not repeat the end value (9 is followed by 8), and a backward loop
  // goes from 4 straight to 9. A start at 12 sounds once; the step to 13 is 3 past the end and
  // lands on 4 + 3 = 7.
  const Case cases[] = {
      {"no loop", 0, 0, 4, 10, "0123456789999999", true},
      {"forward loop", kVoiceLoop, 0, 4, 10, "0123456789456789", false},
      {"bidirectional", kVoiceLoop | kVoiceBidirectional, 0, 4, 10, "0123456789876545", false},
      {"backward, no loop", kVoiceBackward, 8, 4, 10, "8765444444444444", true},
      {"backward loop", kVoiceBackward | kVoiceLoop, 8, 4, 10, "8765498765498765", false},
      {"backward bidirectional", kVoiceBackward | kVoiceLoop | kVoiceBidirectional, 8, 4, 10,
       "8765456789876545", false},
      {"one-value bidirectional loop", kVoiceLoop | kVoiceBidirectional, 2, 4, 5, "2344444444444444", false},
      {"empty loop plays as none", kVoiceLoop, 0, 8, 4, "0123333333333333", true},
      {"start past the end", kVoiceLoop, 12, 4, 10, "c789456789456789", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestCard card;
    card.Run();
    FillRamp(card);
    card.Play(c.mode, kBase + c.start, kBase + c.loop_start, kBase + c.end, kOneValuePerFrame);
    EXPECT_EQ(Addresses(card, 16), Seq(c.sounded));
    // A voice that ran out without looping reports the stopped bit yet keeps sounding its last
    // value, as the repeated 9s, 4s and 3s show.
    EXPECT_EQ((card.Get8(kReadOffset + kRegVoiceControl) & kVoiceStopped) != 0, c.stops);
  }
}

TEST(Gf1Voice, DirectionBitFollowsTheTurns) {
  TestCard card;
  card.Run();
  FillRamp(card);
  card.Play(kVoiceLoop | kVoiceBidirectional, kBase, kBase + 4, kBase + 10, kOneValuePerFrame);
  card.Mix(11, kCardRate14);  // 0..9, then 8: going backward
  // Play left the backward bit clear; the voice itself sets it at the turn, so the register reads
  // back differently from what was written.
  EXPECT_EQ(card.Get8(kReadOffset + kRegVoiceControl), kVoiceLoop | kVoiceBidirectional | kVoiceBackward);
  card.Mix(5, kCardRate14);  // 7, 6, 5, 4, then 5: forward again
  EXPECT_EQ(card.Get8(kReadOffset + kRegVoiceControl), kVoiceLoop | kVoiceBidirectional);
}

TEST(Gf1Voice, InterpolatesLinearlyBetweenValues) {
  TestCard card;
  card.Run();
  card.Poke(0x10, 0);
  card.Poke(0x11, 64);
  card.Poke(0x12, static_cast<uint8_t>(-64));
  // A quarter of a value per frame makes four steps between neighbours: up to 64 * 256 = 16384 by
  // 4096 each, then down to -16384 by 8192 each.
  card.Play(0, 0x10, 0x10, 0x13, kOneValuePerFrame / 4);
  EXPECT_EQ(card.Left(9, kCardRate14),
            (std::vector<int32_t>{0, 4096, 8192, 12288, 16384, 8192, 0, -8192, -16384}));
}

TEST(Gf1Voice, SixteenBitAddressesCountWordsInsideTheirBank) {
  // The top two address bits pick the bank and stay in place, the low 17 bits are doubled, and bit
  // 17 drops out. 0xC1234 keeps 0xC0000 and doubles 0x1234 to 0x2468, giving 0xC2468.
  const struct {
    uint32_t address, byte;
  } mapping[] = {{0x00000, 0x00000}, {0x00001, 0x00002}, {0x1FFFF, 0x3FFFE}, {0x20000, 0x00000},
                 {0x40010, 0x40020}, {0x60010, 0x40020}, {0xC1234, 0xC2468}, {0xFFFFF, 0xFFFFE}};
  for (const auto& m : mapping) EXPECT_EQ(ByteOffset16(m.address), m.byte) << std::hex << m.address;

  const int16_t words[] = {-32768, -1000, 0, 1, 32767, 12345};
  for (const uint32_t start : {0x80010u, 0xA0010u}) {  // bit 17 plays no part
    TestCard card;
    card.Run();
    // Word address 0x80010 is byte 0x80020, so both starts must play these same words.
    for (int k = 0; k < 6; ++k) card.Poke16(0x80020 + 2 * k, words[k]);
    card.Play(kVoice16Bit, start, start, start + 6, kOneValuePerFrame);
    EXPECT_EQ(card.Left(6, kCardRate14), std::vector<int32_t>(words, words + 6)) << std::hex << start;
  }
}

TEST(Gf1Voice, EightBitValuesCountAtSixteenBitScale) {
  TestCard card;
  card.Run();
  const int8_t bytes[] = {-128, -1, 0, 1, 127};
  for (int k = 0; k < 5; ++k) card.Poke(0xFFFF0 + k, static_cast<uint8_t>(bytes[k]));
  card.Play(0, 0xFFFF0, 0xFFFF0, 0xFFFF5, kOneValuePerFrame);
  EXPECT_EQ(card.Left(5, kCardRate14), (std::vector<int32_t>{-32768, -256, 0, 256, 32512}));
}

TEST(Gf1Voice, PitchFollowsFrequencyAndVoiceCount) {
  const struct {
    int voices, host_rate;
    uint16_t frequency;
  } cases[] = {{14, 44100, 1024}, {14, 48000, 194}, {20, 48000, 276}, {32, 48000, 444},
               {14, 22050, 2048}, {26, 96000, 1},   {20, 44100, 0xFFFE}};
  for (const auto& c : cases) {
    TestCard card;
    card.Run();
    card.SetActiveVoices(c.voices);
    card.Play(0, 0, 0, kAddressMask, c.frequency);
    const int frames = c.host_rate / 10;
    card.Mix(frames, c.host_rate);
    // The card makes 617400 / voices frames a second and moves frequency / 1024 values in each.
    // For 14 voices at 194 that is 44100 * 194 / 1024 / 10, about 835 values in a tenth of a
    // second; the host rate plays no part.
    const double expected = c.frequency * 617400.0 / (1024.0 * c.voices) / 10;
    // Position drops the fraction of the address, hence the tolerance of one value.
    EXPECT_NEAR(card.Position(), expected, 1.0) << c.voices << " voices, frequency " << c.frequency;
  }
}

TEST(Gf1Voice, AStoppedVoiceHoldsItsValue) {
  TestCard card;
  card.Run();
  FillRamp(card);
  card.Play(kVoiceLoop, kBase, kBase, kBase + 8, kOneValuePerFrame / 2);
  card.Mix(5, kCardRate14);  // now halfway between values 2 and 3
  card.Set8(kRegVoiceControl, kVoiceLoop | kVoiceStop);
  // Halfway between 15 and 20 at a scale of 256: 35 * 128 = 4480.
  const int32_t between = (ValueOf(2) + ValueOf(3)) * 128;
  EXPECT_EQ(card.Left(3, kCardRate14), std::vector<int32_t>(3, between));
  // A new position does not sound until the voice starts again.
  card.SetAddress(kRegPositionHigh, kBase + 6);
  EXPECT_EQ(card.Left(1, kCardRate14)[0], between);
  card.Set8(kRegVoiceControl, kVoiceLoop);
  EXPECT_EQ(card.Left(1, kCardRate14)[0], ValueOf(6) * 256);
  // At volume 0 it is silent.
  card.Set8(kRegVoiceControl, kVoiceLoop | kVoiceStop);
  card.Set16(kRegVolume, 0);
  EXPECT_EQ(card.Left(2, kCardRate14), std::vector<int32_t>(2, 0));
}

}  // namespace
}  // namespace swirl::synth_test
