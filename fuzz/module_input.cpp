// "tune.dat": the module loader on the wavetable synthesizer, then the replay
// and the voice output.
//
// The input is the whole module file. It is copied into a heap block of
// exactly its size (the program's module buffer is larger; here any read
// past the file's end is seen by the address sanitizer), loaded with a card
// at port 0x220, started at order position 0 and played for a few thousand
// music ticks, each with its voice update, as the music timer runs them.
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_inputs.h"
#include "music/card_setting.h"
#include "music/load_module.h"
#include "music/module_format.h"
#include "music/player_state.h"
#include "music/replay.h"
#include "music/voice_output.h"
#include "platform/gf1_registers.h"
#include "platform/gf1_synth.h"
#include "platform/port_bus.h"

namespace swirl::fuzz {
namespace {

constexpr uint16_t kCardPort = 0x220;
// About a minute of music at the usual 50 ticks a second.
constexpr int kReplayTicks = 3000;

// The synthesizer on a bus of its own: the card's ports at kCardPort, nothing
// else answering. The card's time moves only while the voice update waits
// for a ramp's end: each poll of a ramp still running lets a millisecond of
// sound pass, so that fades end after a poll or two and the voices play
// through their samples.
class CardBus final : public PortBus {
 public:
  explicit CardBus(Gf1Synth& synth) : synth_(synth) {}
  uint8_t In8(uint16_t port) override {
    if (!Mine(port)) return 0xFF;
    const uint8_t value = synth_.Read8(port - kCardPort);
    const bool ramp_read = port - kCardPort == synth::kPortDataHigh &&
                           selected_ == synth::kReadOffset + synth::kRegRampControl;
    if (!ramp_read || (value & synth::kRampStopped) != 0) return value;
    int16_t frame[2];
    synth_.MixStereo16(frame, 1, Gf1Synth::kMinHostRate);
    return synth_.Read8(port - kCardPort);
  }
  void Out8(uint16_t port, uint8_t value) override {
    if (!Mine(port)) return;
    if (port - kCardPort == synth::kPortRegisterSelect) selected_ = value;
    synth_.Write8(port - kCardPort, value);
  }
  uint16_t In16(uint16_t port) override { return Mine(port) ? synth_.Read16(port - kCardPort) : 0xFFFF; }
  void Out16(uint16_t port, uint16_t value) override {
    if (Mine(port)) synth_.Write16(port - kCardPort, value);
  }
  void EnableInterrupts() override {}
  void DisableInterrupts() override {}

 private:
  bool Mine(uint16_t port) const { return port >= kCardPort && port - kCardPort < synth_.PortSpan(); }
  Gf1Synth& synth_;
  uint8_t selected_ = 0;
};

}  // namespace

void RunModuleInput(const uint8_t* data, size_t size) {
  if (size > kModuleBufferBytes) return;  // the program refuses these before the loader
  std::vector<uint8_t> module(data, data + size);
  // One synthesizer for the process: its megabyte of card memory is cleared
  // by the reset rather than allocated for every input.
  static Gf1Synth* synth = new Gf1Synth();
  synth->Reset();
  CardBus bus(*synth);
  auto state = std::make_unique<PlayerState>();
  CardSetting card;
  card.CardPort = kCardPort;

  const LoadResult result =
      LoadModule(module.data(), static_cast<uint32_t>(module.size()), *state, 65536, card, bus);
  if (!result.Loaded) {
    // A refusal says why, and leaves the state as the loader cleared it.
    FUZZ_CHECK(result.Message[0] != '\0');
    FUZZ_CHECK(std::memchr(result.Message, '\0', kLoadMessageBytes) != nullptr);
    FUZZ_CHECK(state->Header.ChannelCount == 0);
    ReplayTick(*state);  // does nothing on a state without a module
    return;
  }
  FUZZ_CHECK(result.Message[0] == '\0');
  PlayerState& s = *state;
  ResetSynth(s, bus, s.Header.ChannelCount);
  StartReplay(s, 0);
  for (int tick = 0; tick < kReplayTicks; ++tick) {
    UpdateVoices(s, bus);
    ReplayTick(s);
  }
  FUZZ_CHECK(s.OrderPosition < s.Header.SongLength);
}

}  // namespace swirl::fuzz
