/*
 * Checks the card's registers, memory and mixing through port accesses on a TestCard, with a few
 * direct looks at the synth's own state. Each test builds its own cards, so no state passes
 * between tests. A register access first latches a register number, and a voice register also
 * depends on the voice selected earlier, so the order of selecting, latching and data access
 * matters throughout. The later tests fill memory, start voices and compare the mixed frames with
 * values worked out by hand.
 */
#include <gtest/gtest.h>

#include "tests/platform/gf1_test_card.h"

namespace swirl::synth_test {
namespace {

// One register case; wide picks a 16-bit access at the low data port over an 8-bit one at the high
// data port.
struct ReadBack {
  const char* what;
  uint8_t reg;
  bool wide;
  uint16_t written;
  uint16_t read;  // through the read number, 0x80 above a voice register
};

TEST(Gf1Registers, ReadBackThroughTheReadNumbers) {
  // Where the last two values differ, the card does not give back what was written: control 0x02
  // reads 0x03 because a stop request also sets the stopped bit, 0xFFFF reads 0x1FFF because a
  // high address word has 13 bits, and pan 0x1F reads 0x0F because pan has four.
  const ReadBack cases[] = {
      {"voice control", kRegVoiceControl, false, 0x0B, 0x0B},
      {"stop sets stopped", kRegVoiceControl, false, 0x02, 0x03},
      {"voice interrupt bit", kRegVoiceControl, false, 0x88, 0x08},
      {"frequency", kRegFrequency, true, 0x1234, 0x1234},
      {"loop start high", kRegLoopStartHigh, true, 0xFFFF, 0x1FFF},
      {"loop start low", kRegLoopStartLow, true, 0xFE01, 0xFE01},
      {"end high", kRegEndHigh, true, 0x0ABC, 0x0ABC},
      {"end low", kRegEndLow, true, 0x1200, 0x1200},
      {"ramp rate", kRegRampRate, false, 0x3F, 0x3F},
      {"ramp start", kRegRampStart, false, 0x04, 0x04},
      {"ramp end", kRegRampEnd, false, 0xFC, 0xFC},
      {"volume", kRegVolume, true, 0xEFE0, 0xEFE0},
      {"position high", kRegPositionHigh, true, 0xFABC, 0x1ABC},
      {"position low", kRegPositionLow, true, 0xFFFF, 0xFFFF},
      {"pan", kRegPan, false, 0x1F, 0x0F},
      {"ramp control", kRegRampControl, false, 0x40, 0x40},
      {"ramp stop sets stopped", kRegRampControl, false, 0x42, 0x43},
      {"active voices", kRegActiveVoices, false, 0xD3, 0xD3},
  };
  for (const ReadBack& c : cases) {
    SCOPED_TRACE(c.what);
    TestCard card;
    const auto read = [&](int voice) -> uint16_t {
      card.Select(voice);
      return c.wide ? card.Get16(kReadOffset + c.reg) : card.Get8(kReadOffset + c.reg);
    };
    // Taken before the write, so the test need not assume a power-on value. The read leaves voice
    // 6 selected, hence the new selection below.
    const uint16_t neighbour = read(6);
    card.Select(5);
    if (c.wide) {
      card.Set16(c.reg, c.written);
    } else {
      card.Set8(c.reg, static_cast<uint8_t>(c.written));
    }
    EXPECT_EQ(read(5), c.read);
    // Voice registers belong to the selected voice alone.
    if (c.reg != kRegActiveVoices) {
      EXPECT_EQ(read(6), neighbour);
    }
  }
}

TEST(Gf1Registers, PortsAndGlobalRegistersReadBack) {
  TestCard card;
  card.Select(0x1D);
  card.synth.Write8(kPortRegisterSelect, 0x89);
  EXPECT_EQ(card.synth.Read8(kPortVoiceSelect), 0x1D);
  EXPECT_EQ(card.synth.Read8(kPortRegisterSelect), 0x89);
  card.SetMemoryAddress(0x0ABCDE);
  // 0x0ABCDE splits into the word 0xBCDE and the byte 0x0A. These global registers read back under
  // their own numbers, without kReadOffset.
  EXPECT_EQ(card.Get16(kRegMemoryAddressLow), 0xBCDE);
  EXPECT_EQ(card.Get8(kRegMemoryAddressHigh), 0x0A);
  card.Set8(kRegReset, 0x07);
  EXPECT_EQ(card.Get8(kRegReset), 0x07);
  card.synth.Write8(kPortMixControl, 0x09);
  EXPECT_EQ(card.synth.mix_control(), 0x09);
  // Ports the card does not decode, and write numbers, read as nothing.
  EXPECT_EQ(card.synth.Read8(0x106), 0xFF);
  card.Set16(kRegVolume, 0x8000);
  EXPECT_EQ(card.Get16(kRegVolume), 0);
  // Writes to a read number change nothing.
  card.Set16(kReadOffset + kRegVolume, 0x1234);
  EXPECT_EQ(card.Get16(kReadOffset + kRegVolume), 0x8000);
}

TEST(Gf1Registers, ByteAccessToAWideRegisterMatchesAWordAccess) {
  TestCard card;
  card.synth.Write8(kPortRegisterSelect, kRegFrequency);
  card.synth.Write8(kPortDataLow, 0x34);
  card.synth.Write8(kPortDataHigh, 0x12);
  EXPECT_EQ(card.Get16(kReadOffset + kRegFrequency), 0x1234);
  card.synth.Write8(kPortRegisterSelect, kReadOffset + kRegFrequency);
  EXPECT_EQ(card.synth.Read8(kPortDataLow), 0x34);
  EXPECT_EQ(card.synth.Read8(kPortDataHigh), 0x12);
  // An 8-bit register takes the high data byte; the low one is ignored.
  card.synth.Write8(kPortRegisterSelect, kRegPan);
  card.synth.Write8(kPortDataLow, 0x03);
  // A new card's pan is 7, so the 0x03 left no trace. Get8 latches the read number, so the write
  // number has to be selected again before the next write.
  EXPECT_EQ(card.Get8(kReadOffset + kRegPan), 7);
  card.synth.Write8(kPortRegisterSelect, kRegPan);
  card.synth.Write16(kPortDataLow, 0x0C00);
  EXPECT_EQ(card.Get8(kReadOffset + kRegPan), 0x0C);
}

// An address pair's two words, written as the voice output writes them, give
// the card the address back; the words themselves are the register map's.
TEST(Gf1Registers, VoiceAddressPairsCarryTwentyBits) {
  // The high word holds the address shifted right by 7, the low word its lowest 7 bits shifted
  // left by 9. For 0x12345 that is 0x0246, and 0x45 moved up to 0x8A00.
  const struct {
    uint32_t address;
    uint16_t high, low;
  } cases[] = {{0x00000, 0x0000, 0x0000}, {0x0007F, 0x0000, 0xFE00}, {0x00080, 0x0001, 0x0000},
               {0x12345, 0x0246, 0x8A00}, {0xFFFFF, 0x1FFF, 0xFE00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(AddressHighWord(c.address), c.high);
    EXPECT_EQ(AddressLowWord(c.address), c.low);
    for (const uint8_t pair : {kRegLoopStartHigh, kRegEndHigh, kRegPositionHigh}) {
      // A new card for each pair, so a value read back cannot come from another pair's write.
      TestCard card;
      card.SetAddress(pair, c.address);
      EXPECT_EQ(card.Get16(ReadNumber(pair)), c.high);
      EXPECT_EQ(card.Get16(ReadNumber(static_cast<uint8_t>(pair + 1))), c.low);
    }
    TestCard card;
    card.SetAddress(kRegLoopStartHigh, c.address);
    card.SetAddress(kRegEndHigh, c.address);
    card.SetAddress(kRegPositionHigh, c.address);
    EXPECT_EQ(card.synth.voice(0).loop_start(), c.address);
    EXPECT_EQ(card.synth.voice(0).end(), c.address);
    EXPECT_EQ(card.Position(), c.address);
  }
}

TEST(Gf1Registers, ActiveVoicesFieldRoundTripsThroughTheCard) {
  // The value is 0xC0 plus the count less one: 20 gives 0xC0 + 0x13 = 0xD3. Asking for 1 still
  // reads back as 0xC0, although 14 voices are mixed.
  const struct {
    int asked, mixed;
    uint8_t value;
  } cases[] = {{1, 14, 0xC0}, {14, 14, 0xCD}, {15, 15, 0xCE}, {20, 20, 0xD3}, {32, 32, 0xDF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(ActiveVoicesValue(c.asked), c.value);
    TestCard card;
    card.SetActiveVoices(c.asked);
    EXPECT_EQ(card.synth.active_voices(), c.mixed);
    EXPECT_EQ(card.Get8(ReadNumber(kRegActiveVoices)), c.value);
  }
}

// The program's probe: 0xAA written at each 256 KB step and read back.
int Probe(TestCard& card) {
  int steps = 0;
  // Goes one step beyond the largest card tested, to 0x100000. If that address wrapped to 0, the
  // byte would read back and the count would be 5 instead of 4.
  for (uint32_t k = 0; k <= 4; ++k) {
    card.Poke(k * 0x40000, 0xAA);
    if (card.Peek(k * 0x40000) != 0xAA) break;
    ++steps;
  }
  return steps;
}

TEST(Gf1Memory, ProbeFindsTheInstalledSteps) {
  const struct {
    uint32_t bytes;
    int steps;
  } cases[] = {{kMemoryBytes, 4}, {0x80000, 2}, {0x40000, 1}, {0, 0}};
  for (const auto& c : cases) {
    TestCard card(c.bytes);
    EXPECT_EQ(Probe(card), c.steps) << c.bytes;
  }
}

TEST(Gf1Memory, BytesLandAtTheirAddressAndNothingAliases) {
  TestCard card;
  for (uint32_t address = 0; address < 64; ++address) {
    // The product is masked, since * binds tighter than &. All 64 bytes are written before any is
    // read, so a write landing on an earlier address would show up as a wrong value.
    card.Poke(address * 0x4321 & kAddressMask, static_cast<uint8_t>(address + 1));
  }
  for (uint32_t address = 0; address < 64; ++address) {
    EXPECT_EQ(card.Peek(address * 0x4321 & kAddressMask), address + 1);
  }
  EXPECT_EQ(card.synth.memory()[0x4321], 2);
  // Past the installed memory: writes go nowhere, reads give 0xFF.
  card.Poke(0x100000, 0x55);
  card.Poke(0xF00000, 0x55);
  EXPECT_EQ(card.Peek(0x100000), 0xFF);
  // Address 0 still holds its 1, so the writes past the end did not wrap round to it.
  EXPECT_EQ(card.Peek(0), 1);
}

TEST(Gf1Synth, ResetRegisterGatesMotionAndOutput) {
  TestCard card;
  for (uint32_t a = 0; a < 256; ++a) card.Poke(a, 0x40);
  card.Play(0, 0, 0, 200, kOneValuePerFrame);

  // Power-on: held in reset, nothing moves or sounds.
  std::vector<int32_t> out = card.Left(10, kCardRate14);
  EXPECT_EQ(out, std::vector<int32_t>(10, 0));
  EXPECT_EQ(card.Position(), 0u);

  card.Set8(kRegReset, kResetRunning);  // output off
  out = card.Left(10, kCardRate14);
  EXPECT_EQ(out, std::vector<int32_t>(10, 0));
  // With output off the voice is silent but still advances, one value for each of the 10 frames.
  EXPECT_EQ(card.Position(), 10u);

  card.Run();
  out = card.Left(10, kCardRate14);
  EXPECT_EQ(out, std::vector<int32_t>(10, 0x40 * 256));
  EXPECT_EQ(card.Position(), 20u);
}

TEST(Gf1Synth, OnlyTheActiveVoicesPlay) {
  TestCard card;
  card.Run();
  for (uint32_t a = 0; a < 256; ++a) card.Poke(a, 0x10);
  // Voices count from 0, so voice 20 needs at least 21 active voices to be heard.
  card.Select(20);
  card.Play(0, 0, 0, 200, kOneValuePerFrame);
  EXPECT_EQ(card.synth.active_voices(), 14);
  EXPECT_EQ(card.Left(4, kCardRate14), std::vector<int32_t>(4, 0));

  card.SetActiveVoices(21);
  EXPECT_EQ(card.synth.active_voices(), 21);
  EXPECT_DOUBLE_EQ(card.synth.output_rate(), 617400.0 / 21);
  // The memory is constant, so the card running at 29,400 frames a second against a 44,100 Hz mix
  // does not change the expected level.
  EXPECT_EQ(card.Left(4, kCardRate14), std::vector<int32_t>(4, 0x10 * 256));
  // Fewer than 14 count as 14.
  card.SetActiveVoices(4);
  EXPECT_EQ(card.synth.active_voices(), 14);
}

TEST(Gf1Synth, MixStereo16SaturatesTheSum) {
  TestCard card;
  card.Run();
  for (uint32_t a = 0; a < 256; ++a) card.Poke(a, 0x7F);
  // The output stage takes a quarter of the sum: six full voices on each side
  // pass the 16-bit range.
  for (int v = 0; v < 6; ++v) {
    card.Select(v);
    // Left side: 6 * 127 * 256 = 195,072, and a quarter of it, 48,768, is above 32,767.
    card.Play(0, 0, 0, 200, kOneValuePerFrame, 0xF000, 0);
  }
  for (uint32_t a = 256; a < 512; ++a) card.Poke(a, 0x80);
  for (int v = 6; v < 12; ++v) {
    card.Select(v);
    // Right side: 0x80 is -128 as a signed byte, so the quarter sum is 6 * -32,768 / 4 = -49,152,
    // below the lower limit.
    card.Play(0, 256, 256, 500, kOneValuePerFrame, 0xF000, 15);
  }
  int16_t out[8];
  card.synth.MixStereo16(out, 4, kCardRate14);
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(out[2 * f], 32767);
    EXPECT_EQ(out[2 * f + 1], -32768);
  }
}

}  // namespace
}  // namespace swirl::synth_test
