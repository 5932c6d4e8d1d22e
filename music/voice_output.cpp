#include "music/voice_output.h"

#include <type_traits>

#include "music/card_setting.h"
#include "platform/gf1_registers.h"
#include "platform/machine.h"

namespace swirl {

namespace {

constexpr uint8_t kStopVoice = synth::kVoiceStopped | synth::kVoiceStop;
constexpr uint8_t kStopRamp = synth::kRampStopped | synth::kRampStop;
constexpr uint8_t kFastestRamp = synth::RampRateValue(0, 63);  // increment 63 at every card frame
// A fade goes down to near silence; a ramp toward a volume runs within these
// bounds, and a step smaller than kSmallStep is written at once.
constexpr uint16_t kFadeFloor = 0x0400;
constexpr uint16_t kRampCeiling = 0xFC00;
constexpr uint16_t kRampFloor = 0x1000;
constexpr uint16_t kSmallStep = 0x1000;
// The mix control as the driver leaves it after a reset: line input and
// output on, the latches on.
constexpr uint8_t kMixAfterReset = synth::kMixLatchesOn;

// The voice update is written once, over any bus: the machine's own
// instance calls the machine's port functions directly, so that the short
// path of each card access is inlined into it.
template <typename Bus>
struct Card {
  Bus& bus;
  uint16_t base;

  void Select(uint32_t voice) { bus.Out8(base + synth::kPortVoiceSelect, static_cast<uint8_t>(voice)); }
  void Write8(uint8_t reg, uint8_t value) {
    bus.Out8(base + synth::kPortRegisterSelect, reg);
    bus.Out8(base + synth::kPortDataHigh, value);
  }
  void Write16(uint8_t reg, uint16_t value) {
    bus.Out8(base + synth::kPortRegisterSelect, reg);
    bus.Out16(base + synth::kPortDataLow, value);
  }
  uint8_t Read8(uint8_t reg) {
    bus.Out8(base + synth::kPortRegisterSelect, reg);
    return bus.In8(base + synth::kPortDataHigh);
  }
  uint16_t Read16(uint8_t reg) {
    bus.Out8(base + synth::kPortRegisterSelect, reg);
    return bus.In16(base + synth::kPortDataLow);
  }
  // A short wait: seven reads of the card memory data port.
  void Wait() {
    constexpr int kReads = 7;
    if constexpr (std::is_same_v<Bus, Machine>) {
      bus.InDiscarded8(base + synth::kPortMemoryData, kReads);
    } else {
      for (int i = 0; i < kReads; ++i) bus.In8(base + synth::kPortMemoryData);
    }
  }
  // Writes the card repeats once after a wait: ramp control, and voice
  // control when it stops the voice.
  void WriteTwice(uint8_t reg, uint8_t value) {
    Write8(reg, value);
    Wait();
    Write8(reg, value);
  }
  void WriteAddress(uint8_t high_reg, uint8_t low_reg, uint32_t address) {
    Write16(high_reg, synth::AddressHighWord(address));
    Write16(low_reg, synth::AddressLowWord(address));
  }
};

template <typename Bus>
void ResetSynthOn(PlayerState& state, Bus& bus, uint32_t channels) {
  state.VoiceCount = VoiceCountFor(channels);
  if (state.CardPort == 0) return;
  Card<Bus> card{bus, state.CardPort};
  card.Write8(synth::kRegReset, 0);  // held in reset
  card.Wait();
  card.Wait();
  card.Write8(synth::kRegReset, synth::kResetRunning);
  card.Wait();
  card.Wait();
  card.Write8(synth::kRegActiveVoices, synth::ActiveVoicesValue(static_cast<int>(state.VoiceCount)));
  for (uint32_t voice = 0; voice < kMaxChannels; ++voice) {
    card.Select(voice);
    card.Write16(synth::kRegVolume, 0);
    card.WriteTwice(synth::kRegVoiceControl, kStopVoice);
    card.WriteTwice(synth::kRegRampControl, kStopRamp);
    card.Write8(synth::kRegRampRate, kFastestRamp);
    card.Wait();
  }
  card.Write8(synth::kRegReset, synth::kResetRunning | synth::kResetOutputOn | synth::kResetInterrupts);
  card.Select(0);
  bus.Out8(state.CardPort + synth::kPortMixControl, kMixAfterReset);
}

template <typename Bus>
void FadeVoiceOutOn(const PlayerState& state, Bus& bus) {
  Card<Bus> card{bus, state.CardPort};
  card.Write8(synth::kRegRampStart, synth::RampLimitOf(kFadeFloor));
  card.Write8(synth::kRegRampEnd, synth::RampLimitOf(kRampCeiling));
  card.WriteTwice(synth::kRegRampControl, synth::kRampDownward);
}

template <typename Bus>
void RampVolumeToOn(const PlayerState& state, Bus& bus, uint16_t target) {
  Card<Bus> card{bus, state.CardPort};
  uint16_t current = card.Read16(synth::kReadOffset + synth::kRegVolume);
  if (current == target) return;
  bool downward = current > target;
  uint32_t lo = downward ? target : current, hi = downward ? current : target;
  if (hi - lo < kSmallStep) {
    card.Write16(synth::kRegVolume, target);
    return;
  }
  if (lo < kRampFloor) lo = kRampFloor;
  if (hi > kRampCeiling) hi = kRampCeiling;
  card.Write8(synth::kRegRampStart, synth::RampLimitOf(static_cast<uint16_t>(lo)));
  card.Write8(synth::kRegRampEnd, synth::RampLimitOf(static_cast<uint16_t>(hi)));
  card.WriteTwice(synth::kRegRampControl, downward ? synth::kRampDownward : 0);
}

template <typename Bus>
void UpdateVoicesOn(PlayerState& state, Bus& bus) {
  if (state.CardPort == 0) return;
  Card<Bus> card{bus, state.CardPort};
  const uint32_t channels = state.Header.ChannelCount <= kMaxChannels ? state.Header.ChannelCount : kMaxChannels;

  // 1. Voices whose channel starts a note anew are stopped and faded out.
  for (uint32_t c = 0; c < channels; ++c) {
    ChannelState& ch = state.Channels[c];
    if (!ch.Active || !ch.StartPending) continue;
    card.Select(c);
    card.WriteTwice(synth::kRegVoiceControl, static_cast<uint8_t>(ch.Mode | kStopVoice));
    FadeVoiceOutOn(state, bus);
    ch.StartPending = 0;
  }
  // 2. Wait for every voice's ramp to end, so the fade-outs are heard before
  // the new notes start.
  for (uint32_t c = 0; c < channels; ++c) {
    card.Select(c);
    for (uint32_t reads = 0; reads < kRampWaitLimit; ++reads) {
      if (card.Read8(synth::kReadOffset + synth::kRegRampControl) & synth::kRampStopped) break;
    }
  }
  // 3. Each voice gets its channel's values.
  for (uint32_t c = 0; c < channels; ++c) {
    ChannelState& ch = state.Channels[c];
    card.Select(c);
    if (!ch.Active) {
      FadeVoiceOutOn(state, bus);
    } else {
      if (ch.NewSample) {
        card.WriteAddress(synth::kRegLoopStartHigh, synth::kRegLoopStartLow, ch.LoopStart);
        card.WriteAddress(synth::kRegEndHigh, synth::kRegEndLow, ch.SampleEnd);
      }
      if (ch.RestartOffset != -1) {
        uint32_t position = ch.SampleStart + static_cast<uint32_t>(ch.RestartOffset);
        if (position > ch.SampleEnd - 1 || position < ch.SampleStart) position = ch.SampleEnd - 1;
        card.WriteAddress(synth::kRegPositionHigh, synth::kRegPositionLow, position);
        uint8_t control = card.Read8(synth::kReadOffset + synth::kRegVoiceControl);
        card.Write8(synth::kRegVoiceControl, static_cast<uint8_t>((control & synth::kVoiceBackward) | ch.Mode));
      }
      if (card.Read8(synth::kReadOffset + synth::kRegVoiceControl) & synth::kVoiceStopped) {
        FadeVoiceOutOn(state, bus);
      } else {
        card.Write8(synth::kRegPan, ch.CardPan);
        card.Write16(synth::kRegFrequency, ch.CardFrequency);
        RampVolumeToOn(state, bus, ch.CardVolume);
      }
    }
    ch.NewSample = 0;
    ch.RestartOffset = -1;
  }
}

}  // namespace

void ResetSynth(PlayerState& state, PortBus& bus, uint32_t channels) { ResetSynthOn(state, bus, channels); }
void ResetSynth(PlayerState& state, Machine& pc, uint32_t channels) { ResetSynthOn(state, pc, channels); }
void UpdateVoices(PlayerState& state, PortBus& bus) { UpdateVoicesOn(state, bus); }
void UpdateVoices(PlayerState& state, Machine& pc) { UpdateVoicesOn(state, pc); }
void FadeVoiceOut(const PlayerState& state, PortBus& bus) { FadeVoiceOutOn(state, bus); }
void RampVolumeTo(const PlayerState& state, PortBus& bus, uint16_t target) { RampVolumeToOn(state, bus, target); }

}  // namespace swirl
