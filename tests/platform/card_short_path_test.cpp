// The machine's short path for card accesses against its full path: one
// machine with the synthesizer it knows, one with the same synthesizer behind
// a card it does not know (every access on the full path, a word at the data
// port as its two byte accesses), both running the same random program.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/audio_buffer.h"
#include "platform/gf1_registers.h"
#include "platform/gf1_synth.h"
#include "platform/machine.h"

namespace swirl {
namespace {

using namespace synth;

constexpr uint16_t kBase = 0x220;

// The synthesizer reached through the card interface alone, byte by byte,
// catching up in the plain form.
class PlainCard final : public SoundCardDevice {
 public:
  explicit PlainCard(bool exact) {
    synth_.SetExactCard(exact);
    synth_.SetPlainCatchUp(true);
  }
  uint16_t PortSpan() const override { return synth_.PortSpan(); }
  uint8_t Read8(uint16_t offset) override { return synth_.Read8(offset); }
  void Write8(uint16_t offset, uint8_t value) override { synth_.Write8(offset, value); }
  uint16_t Read16(uint16_t offset) override {
    const uint8_t low = synth_.Read8(offset);
    return static_cast<uint16_t>(low | (synth_.Read8(static_cast<uint16_t>(offset + 1)) << 8));
  }
  void Write16(uint16_t offset, uint16_t value) override {
    synth_.Write8(offset, static_cast<uint8_t>(value));
    synth_.Write8(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
  }
  void MixStereo16(int16_t* out, int frames, int host_rate) override { synth_.MixStereo16(out, frames, host_rate); }
  int CatchFrames() const override { return synth_.CatchFrames(); }
  void Catch(int frames, int host_rate) override { synth_.Catch(frames, host_rate); }
  const Gf1Synth& synth() const { return synth_; }

 private:
  Gf1Synth synth_;
};

// kWait: `value` reads whose values are not wanted (InDiscarded8).
enum class Kind { kOut8, kOut16, kIn8, kIn16, kWait, kSpend, kSti, kCli };
struct Op {
  Kind kind;
  uint16_t offset;  // from the card's base
  uint16_t value;
};

// Register numbers the program selects: the voice registers by write and read
// number, the globals, and one the card does not know.
constexpr uint8_t kRegisters[] = {kRegVoiceControl, kRegFrequency, kRegLoopStartHigh, kRegLoopStartLow,
                                  kRegEndHigh, kRegEndLow, kRegRampRate, kRegRampStart, kRegRampEnd,
                                  kRegVolume, kRegPositionHigh, kRegPositionLow, kRegPan, kRegRampControl,
                                  kRegActiveVoices, kRegMemoryAddressLow, kRegMemoryAddressHigh, kRegReset,
                                  0x3F};

std::vector<Op> RandomProgram(std::mt19937& rng, int length) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<Op> ops;
  for (int i = 0; i < length; ++i) {
    const uint16_t value = static_cast<uint16_t>(pick(0, 0xFFFF));
    switch (pick(0, 19)) {
      case 0: case 1: ops.push_back({Kind::kOut8, kPortVoiceSelect, static_cast<uint16_t>(pick(0, 31))}); break;
      case 2: case 3: case 4: {
        uint8_t reg = kRegisters[pick(0, std::size(kRegisters) - 1)];
        if (reg < 0x40 && pick(0, 2) == 0) reg = static_cast<uint8_t>(reg + kReadOffset);
        ops.push_back({Kind::kOut8, kPortRegisterSelect, reg});
        break;
      }
      case 5: case 6: ops.push_back({Kind::kOut8, static_cast<uint16_t>(pick(0, 1) ? kPortDataHigh : kPortDataLow), value}); break;
      case 7: case 8: ops.push_back({Kind::kOut16, kPortDataLow, value}); break;
      case 9: case 10: ops.push_back({Kind::kIn8, kPortDataHigh, 0}); break;
      case 11: ops.push_back({Kind::kIn16, kPortDataLow, 0}); break;
      case 12: case 13: ops.push_back({Kind::kIn8, kPortMemoryData, 0}); break;
      case 14: {
        // A short wait, now and then on a port it does not take in one step.
        const uint16_t port = pick(0, 5) == 0 ? kPortDataHigh : kPortMemoryData;
        ops.push_back({Kind::kWait, port, static_cast<uint16_t>(pick(0, 1) ? 7 : pick(0, 40))});
        break;
      }
      case 15: ops.push_back({Kind::kOut8, kPortMemoryData, value}); break;
      case 16: {
        // Ports the card decodes otherwise, or not at all.
        const uint16_t others[] = {kPortMixControl, 0x001, 0x106, kPortVoiceSelect, kPortRegisterSelect};
        ops.push_back({pick(0, 1) ? Kind::kOut8 : Kind::kIn8, others[pick(0, 4)], value});
        break;
      }
      case 17: ops.push_back({Kind::kSpend, 0, static_cast<uint16_t>(pick(0, 60))}); break;
      case 18: ops.push_back({Kind::kSti, 0, 0}); break;
      default: ops.push_back({Kind::kCli, 0, 0}); break;
    }
  }
  return ops;
}

// One machine running the program: a share of it in each timer interrupt
// (a nested one does a few accesses only), and between the interrupts in the
// frame loop's cli sections and outside them. It logs every value read and
// the clock after every access.
struct Rig {
  Machine pc;
  AudioBuffer sound;
  const std::vector<Op>* ops = nullptr;
  size_t next = 0;
  int depth = 0;
  std::vector<uint64_t> log;

  explicit Rig(const MachineConfig& config) : pc(config) {}

  void Run(const Op& op) {
    const auto port = static_cast<uint16_t>(kBase + op.offset);
    switch (op.kind) {
      case Kind::kOut8: pc.Out8(port, static_cast<uint8_t>(op.value)); break;
      case Kind::kOut16: pc.Out16(port, op.value); break;
      case Kind::kIn8: log.push_back(pc.In8(port)); break;
      case Kind::kIn16: log.push_back(pc.In16(port)); break;
      case Kind::kWait: pc.InDiscarded8(port, op.value); break;
      case Kind::kSpend: pc.Spend(op.value); break;
      case Kind::kSti: if (depth > 0) pc.EnableInterrupts(); break;
      case Kind::kCli: if (depth > 0) pc.DisableInterrupts(); break;
    }
    log.push_back(pc.Now());
  }
  void RunSome(size_t count) {
    for (size_t i = 0; i < count && next < ops->size(); ++i) Run((*ops)[next++]);
  }
  static void Routine(void* context) {
    Rig& rig = *static_cast<Rig*>(context);
    rig.pc.Out8(InterruptController::kCommandPort, InterruptController::kEndOfInterrupt);
    ++rig.depth;
    rig.RunSome(rig.depth == 1 ? 40 : 3);
    --rig.depth;
  }
};

TEST(CardShortPath, SoundsAndReadsAsTheFullPath) {
  struct Case {
    int rate;
    uint32_t cost;  // of a card access, in thousandths of a count
    uint32_t interval;  // timer counts between interrupts
    bool exact;
  };
  const Case cases[] = {
      {48000, 1193, 1500, false},
      {44100, 1193, 700, true},
      {22050, 2500, 1100, false},
      {48000, 999, 400, false},
      {48000, 1000, 800, false},  // whole counts: accesses land exactly on a frame's moment
      {32000, 0, 900, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, cost " << c.cost << ", interval " << c.interval);
    std::mt19937 rng(c.rate + c.cost + c.interval);
    const std::vector<Op> ops = RandomProgram(rng, 30000);
    std::vector<uint8_t> samples(0x4000);
    for (uint8_t& b : samples) b = static_cast<uint8_t>(rng());
    MachineConfig config;
    config.audio_rate = c.rate;
    config.card_port_cost_millicounts = c.cost;
    Rig fast(config), plain(config);
    auto synth = std::make_unique<Gf1Synth>();
    synth->SetExactCard(c.exact);
    const Gf1Synth* fast_synth = synth.get();
    fast.pc.AttachSoundCard(kBase, std::move(synth));
    auto card = std::make_unique<PlainCard>(c.exact);
    const PlainCard* plain_card = card.get();
    plain.pc.AttachSoundCard(kBase, std::move(card));
    for (Rig* rig : {&fast, &plain}) {
      Machine& pc = rig->pc;
      rig->ops = &ops;
      pc.SetAudioSink(&rig->sound);
      // Samples in card memory and the card running, from cli sections as
      // the loader does it.
      for (uint32_t a = 0; a < samples.size(); ++a) {
        if (a % 16 == 0) pc.DisableInterrupts();
        pc.Out8(kBase + kPortRegisterSelect, kRegMemoryAddressLow);
        pc.Out16(kBase + kPortDataLow, static_cast<uint16_t>(a));
        pc.Out8(kBase + kPortMemoryData, samples[a]);
        if (a % 16 == 15) pc.EnableInterrupts();
      }
      pc.Out8(kBase + kPortRegisterSelect, kRegReset);
      pc.Out8(kBase + kPortDataHigh, kResetRunning | kResetOutputOn);
      pc.SetIrqHandler(0, {&Rig::Routine, rig});
      pc.Out8(IntervalTimer::kControlPort, IntervalTimer::kChannel0RateGenerator);
      pc.Out8(IntervalTimer::kChannel0Port, static_cast<uint8_t>(c.interval));
      pc.Out8(IntervalTimer::kChannel0Port, static_cast<uint8_t>(c.interval >> 8));
    }
    std::mt19937 steps(c.interval);
    while (fast.next < ops.size()) {
      const uint64_t ahead = std::uniform_int_distribution<uint64_t>(0, 3 * c.interval)(steps);
      const bool in_cli = (steps() & 1) != 0;
      for (Rig* rig : {&fast, &plain}) {
        rig->pc.AdvanceBy(ahead);
        if (in_cli) rig->pc.DisableInterrupts();
        rig->RunSome(5);
        if (in_cli) rig->pc.EnableInterrupts();
      }
      ASSERT_EQ(fast.next, plain.next);
      ASSERT_EQ(fast.log.size(), plain.log.size());
    }
    for (Rig* rig : {&fast, &plain}) rig->pc.AdvanceBy(c.interval);
    EXPECT_EQ(fast.pc.Now(), plain.pc.Now());
    EXPECT_EQ(fast.pc.timer_interrupts(), plain.pc.timer_interrupts());
    EXPECT_TRUE(fast.log == plain.log);
    ASSERT_EQ(fast.sound.available(), plain.sound.available());
    std::vector<int16_t> fast_out(2 * fast.sound.available()), plain_out(fast_out.size());
    fast.sound.Take(fast_out.data(), fast_out.size() / 2);
    plain.sound.Take(plain_out.data(), plain_out.size() / 2);
    EXPECT_TRUE(fast_out == plain_out);
    // The program makes sound, so that the comparison says something.
    EXPECT_NE(std::count(fast_out.begin(), fast_out.end(), int16_t{0}), static_cast<long>(fast_out.size()));
    for (int v = 0; v < kVoices; ++v) {
      EXPECT_EQ(fast_synth->voice(v).position, plain_card->synth().voice(v).position) << "voice " << v;
      EXPECT_EQ(fast_synth->voice(v).ramp.volume, plain_card->synth().voice(v).ramp.volume) << "voice " << v;
    }
  }
}

}  // namespace
}  // namespace swirl
