// The card setting, the synthesizer reset and the voice update, checked at
// the level of the ports they drive, on the emulated synthesizer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/replay.h"
#include "music/ultrasnd_setting.h"
#include "music/voice_output.h"
#include "platform/gf1_registers.h"
#include "platform/gf1_synth.h"
#include "tests/music/music_test_support.h"

namespace swirl {
namespace {

// The bus subtracts this base to get the synthesizer's port offsets, so a state must have it as
// its CardPort before it drives the bus.
constexpr uint16_t kBase = 0x220;

// Passes every access on to a synthesizer and records the register writes as
// (voice, register, value).
class RecordingBus : public PortBus {
 public:
  // An 8-bit value is widened to 16 bits, so byte and word writes can stand in one expected list
  // and be compared with ==.
  struct Write {
    uint8_t voice, reg;
    uint16_t value;
    bool operator==(const Write&) const = default;
  };

  uint8_t In8(uint16_t port) override { return synth.Read8(static_cast<uint16_t>(port - kBase)); }
  uint16_t In16(uint16_t port) override { return synth.Read16(static_cast<uint16_t>(port - kBase)); }
  // A data write does not say where it goes: the card uses the voice and register selected last.
  // Both selections are therefore remembered here to label the writes that follow. Byte-wide
  // registers are written through the high data port.
  void Out8(uint16_t port, uint8_t value) override {
    uint16_t offset = static_cast<uint16_t>(port - kBase);
    if (offset == synth::kPortVoiceSelect) voice_ = value;
    if (offset == synth::kPortRegisterSelect) reg_ = value;
    if (offset == synth::kPortDataHigh) writes.push_back({voice_, reg_, value});
    if (offset == synth::kPortMixControl) mix_control = value;
    synth.Write8(offset, value);
  }
  // Word-wide registers are written through the low data port. A word sent to another port is
  // passed on without being recorded.
  void Out16(uint16_t port, uint16_t value) override {
    uint16_t offset = static_cast<uint16_t>(port - kBase);
    if (offset == synth::kPortDataLow) writes.push_back({voice_, reg_, value});
    synth.Write16(offset, value);
  }
  // Nothing interrupts the code under test here, so these have nothing to do.
  void EnableInterrupts() override {}
  void DisableInterrupts() override {}

  // Keeps the order of the writes and takes those of every voice.
  std::vector<Write> WritesTo(uint8_t reg) const {
    std::vector<Write> out;
    for (const Write& w : writes) {
      if (w.reg == reg) out.push_back(w);
    }
    return out;
  }

  Gf1Synth synth;
  std::vector<Write> writes;
  // No byte written to the port can equal -1, so it means that the port has not been written.
  int mix_control = -1;

 private:
  uint8_t voice_ = 0, reg_ = 0;
};

// The first number is the port, its digits read as hexadecimal, and the fourth is the interrupt,
// read as decimal: "240,1,1,11,5" gives port 0x240 and interrupt 11.
TEST(UltrasndSetting, ReadsPortAndInterruptWithinTheText) {
  struct Case {
    std::vector<std::string> env;
    bool found;
    uint16_t port;
    uint8_t irq;
  } cases[] = {
      {{"PATH=/bin", "ULTRASND=220,1,1,5,5"}, true, 0x220, 5},
      {{"ULTRASND=240,1,1,11,5"}, true, 0x240, 11},
      // Only eight characters are compared, and reading starts right after
      // them: the "2" of the name is the port.
      {{"ULTRASND2=260,1,1,7,5"}, true, 0x2, 1},
      {{"ULTRASND=240,1"}, true, 0x240, 0},          // fewer than four numbers
      {{"ULTRASND="}, true, 0, 0},
      {{"ULTRASND=2A0,1,1,5"}, true, 0x2, 1},         // a letter ends a number: 2, then 0, 1, 1
      {{"ultrasnd=220,1,1,5,5"}, false, 0, 0},
      {{"ULTRASN"}, false, 0, 0},
      {{}, false, 0, 0},
      {{"ULTRASND=" + std::string(100000, '9')}, true, 0x9999, 0},
  };
  for (const Case& c : cases) {
    // No case expects 0x111 or 9, so a field that the function leaves unset shows up as a wrong
    // value.
    CardSetting card{0x111, 9};
    EXPECT_EQ(ReadUltrasndSetting(c.env, card), c.found) << (c.env.empty() ? "" : c.env.back().substr(0, 30));
    // For the text of 100,000 digits only the result is checked, which shows that reading such a
    // long number comes to an end.
    if (c.found && c.env.back().size() < 100) {
      EXPECT_EQ(card.CardPort, c.port) << c.env.back();
      EXPECT_EQ(card.CardIrq, c.irq) << c.env.back();
    }
  }
}

TEST(VoiceOutput, ResetSynthRunsAtLeast14VoicesAllStopped) {
  // Fewer than 14 channels still run 14 voices; above that the channel count is used as it is.
  for (auto [channels, voices] : {std::pair{4u, 14u}, std::pair{20u, 20u}, std::pair{32u, 32u}}) {
    RecordingBus bus;
    PlayerState state{};
    state.CardPort = kBase;
    ResetSynth(state, bus, channels);
    EXPECT_EQ(state.VoiceCount, voices);
    EXPECT_EQ(bus.synth.active_voices(), static_cast<int>(voices));
    // The order matters: the card is first held in reset, then set running, and only then are its
    // output and interrupts turned on.
    std::vector<RecordingBus::Write> reset = bus.WritesTo(synth::kRegReset);
    ASSERT_EQ(reset.size(), 3u);
    EXPECT_EQ(reset[0].value, 0);
    EXPECT_EQ(reset[1].value, synth::kResetRunning);
    EXPECT_EQ(reset[2].value, synth::kResetRunning | synth::kResetOutputOn | synth::kResetInterrupts);
    // Every voice: volume 0, voice control 3 twice, ramp control 3 twice, rate 0x3F.
    for (uint8_t v = 0; v < 32; ++v) {
      // All 32 voices are checked even when only 14 run. Each comparison adds 1 when it holds, so
      // these count the matching writes of one voice.
      int control = 0, ramp = 0, rate = 0;
      for (const auto& w : bus.writes) {
        if (w.voice != v) continue;
        control += w.reg == synth::kRegVoiceControl && w.value == 3;
        ramp += w.reg == synth::kRegRampControl && w.value == 3;
        rate += w.reg == synth::kRegRampRate && w.value == 0x3F;
      }
      EXPECT_EQ(control, 2) << int(v);
      EXPECT_EQ(ramp, 2) << int(v);
      EXPECT_EQ(rate, 1) << int(v);
    }
    EXPECT_EQ(bus.mix_control, synth::kMixLatchesOn);
  }
}

TEST(VoiceOutput, RampVolumeToWritesSmallStepsAtOnceAndGlidesLargeOnes) {
  RecordingBus bus;
  PlayerState state{};
  state.CardPort = kBase;
  ResetSynth(state, bus, 4);
  // RampVolumeTo is given no voice and works on the one selected, so the test selects voice 0 and
  // sets a known starting volume.
  bus.Out8(kBase + synth::kPortVoiceSelect, 0);
  bus.Out8(kBase + synth::kPortRegisterSelect, synth::kRegVolume);
  bus.Out16(kBase + synth::kPortDataLow, 0xE000);
  // Drops the writes of the setup, so that the list holds only those of the call under test.
  bus.writes.clear();
  RampVolumeTo(state, bus, 0xD800);
  EXPECT_EQ(bus.writes, (std::vector<RecordingBus::Write>{{0, synth::kRegVolume, 0xD800}}));

  // The first call left the volume at 0xD800, so it is put back to 0xE000. This makes the second
  // change 0x2000, four times the 0x800 that was written at once.
  bus.Out8(kBase + synth::kPortRegisterSelect, synth::kRegVolume);
  bus.Out16(kBase + synth::kPortDataLow, 0xE000);
  bus.writes.clear();
  RampVolumeTo(state, bus, 0xC000);
  // The ramp registers take the high byte of a volume, and the start is the lower bound even when
  // the volume falls: 0xC000 to 0xE000 becomes 0xC0 and 0xE0. The direction comes from 0x40 in the
  // ramp control.
  EXPECT_EQ(bus.writes, (std::vector<RecordingBus::Write>{{0, synth::kRegRampStart, 0xC0},
                                                          {0, synth::kRegRampEnd, 0xE0},
                                                          {0, synth::kRegRampControl, 0x40},
                                                          {0, synth::kRegRampControl, 0x40}}));
}

TEST(VoiceOutput, NoteStartSendsAddressesPositionModeAndValues) {
  mxm::Module module = test::SmallModule(4, 16);
  test::Put(module, 0, 0, 1, 49, 1);
  auto player = test::StartPlayer(module);
  ASSERT_EQ(player->result.Loaded, 1) << player->result.Message;
  PlayerState& state = *player->state;
  RecordingBus bus;
  state.CardPort = kBase;
  ResetSynth(state, bus, state.Header.ChannelCount);
  ReplayTick(state);  // reads row 0: channel 1 starts its note
  // This is a copy taken before the voice update, because the update clears the channel's restart
  // and new-sample marks.
  const ChannelState ch = state.Channels[1];
  ASSERT_TRUE(ch.Active);
  bus.writes.clear();
  UpdateVoices(state, bus);
  std::vector<RecordingBus::Write> v1;
  // The update also writes to other voices, so only voice 1's writes are kept, in their order.
  for (const auto& w : bus.writes) {
    if (w.voice == 1) v1.push_back(w);
  }
  // An address is split over two registers, the high word written before the low one.
  auto high = [](uint32_t a) { return synth::AddressHighWord(a); };
  auto low = [](uint32_t a) { return synth::AddressLowWord(a); };
  std::vector<RecordingBus::Write> expected = {
      // step 1: the voice stops (written twice) and fades out
      {1, synth::kRegVoiceControl, static_cast<uint16_t>(ch.Mode | 3)},
      {1, synth::kRegVoiceControl, static_cast<uint16_t>(ch.Mode | 3)},
      {1, synth::kRegRampStart, 0x04},
      {1, synth::kRegRampEnd, 0xFC},
      {1, synth::kRegRampControl, 0x40},
      {1, synth::kRegRampControl, 0x40},
      // step 3: the new sample's addresses, its start position and mode
      {1, synth::kRegLoopStartHigh, high(ch.LoopStart)},
      {1, synth::kRegLoopStartLow, low(ch.LoopStart)},
      {1, synth::kRegEndHigh, high(ch.SampleEnd)},
      {1, synth::kRegEndLow, low(ch.SampleEnd)},
      {1, synth::kRegPositionHigh, high(ch.SampleStart)},
      {1, synth::kRegPositionLow, low(ch.SampleStart)},
      {1, synth::kRegVoiceControl, ch.Mode},
      {1, synth::kRegPan, ch.CardPan},
      {1, synth::kRegFrequency, ch.CardFrequency},
  };
  // Checked first because the slice below would otherwise run past the end of the list. Writes
  // after the expected ones are not compared.
  ASSERT_GE(v1.size(), expected.size());
  EXPECT_EQ(std::vector<RecordingBus::Write>(v1.begin(), v1.begin() + expected.size()), expected);
  // The card took the addresses the channel holds.
  const synth::Voice& voice = bus.synth.voice(1);
  // The registers are read back from the synthesizer to show that the split addresses join up
  // again. The voice's position also carries fraction bits, which are shifted out before
  // comparing.
  EXPECT_EQ(voice.loop_start(), ch.LoopStart);
  EXPECT_EQ(voice.end(), ch.SampleEnd);
  EXPECT_EQ(voice.position >> synth::kPositionBits, ch.SampleStart);
  // With -1 and 0 no restart and no new sample are pending, so the next update does not start the
  // note again.
  EXPECT_EQ(state.Channels[1].RestartOffset, -1);
  EXPECT_EQ(state.Channels[1].NewSample, 0);
}

TEST(VoiceOutput, RestartOffsetPastTheEndStartsAtTheLastValue) {
  mxm::Module module = test::SmallModule(4, 16);
  test::Put(module, 0, 0, 0, 49, 1);
  auto player = test::StartPlayer(module);
  PlayerState& state = *player->state;
  RecordingBus bus;
  state.CardPort = kBase;
  ResetSynth(state, bus, 4);
  ReplayTick(state);
  // An offset of 1,048,576 values lies far beyond the end of the small sample. It is set after the
  // tick that starts the note, so the voice update is what meets it.
  state.Channels[0].RestartOffset = 1 << 20;
  bus.writes.clear();
  UpdateVoices(state, bus);
  // SampleEnd is one past the last value, hence the subtraction.
  const uint32_t last = state.Channels[0].SampleEnd - 1;
  // Makes sure that the update wrote a position at all before the position is compared.
  ASSERT_FALSE(bus.WritesTo(synth::kRegPositionHigh).empty());
  EXPECT_EQ(bus.synth.voice(0).position >> synth::kPositionBits, last);
}

TEST(VoiceOutput, Note49PlaysAbout8358ValuesASecondInBothPeriodModes) {
  for (bool linear : {true, false}) {
    mxm::Module module = test::SmallModule(4, 16);
    module.LinearPitch = linear;
    test::Put(module, 0, 0, 0, 49, 1);
    auto player = test::StartPlayer(module);
    ASSERT_EQ(player->result.Loaded, 1) << player->result.Message;
    PlayerState& state = *player->state;
    ReplayTick(state);
    // The card makes 617,400 / VoiceCount frames a second, and a frequency of 1024 moves one
    // sample value a frame. At 14 voices a frequency of 194 gives 194 x 44,100 / 1024, about
    // 8,355. One step of frequency is about 43 values a second, so within the tolerance of 15 only
    // 194 passes.
    double per_second = state.Channels[0].CardFrequency * 617400.0 / (1024.0 * state.VoiceCount);
    EXPECT_NEAR(per_second, 8358, 15) << (linear ? "linear" : "period");
  }
}

}  // namespace
}  // namespace swirl
