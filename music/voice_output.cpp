#include "music/voice_output.h"

#include "music/card_setting.h"
#include "music/gf1_registers.h"

namespace swirl {

namespace {

struct Card {
  PortBus& bus;
  uint16_t base;

  void Select(uint32_t voice) { bus.Out8(base + gf1::kVoiceSelect, static_cast<uint8_t>(voice)); }
  void Write8(uint8_t reg, uint8_t value) {
    bus.Out8(base + gf1::kRegisterSelect, reg);
    bus.Out8(base + gf1::kData8, value);
  }
  void Write16(uint8_t reg, uint16_t value) {
    bus.Out8(base + gf1::kRegisterSelect, reg);
    bus.Out16(base + gf1::kData16, value);
  }
  uint8_t Read8(uint8_t reg) {
    bus.Out8(base + gf1::kRegisterSelect, reg);
    return bus.In8(base + gf1::kData8);
  }
  uint16_t Read16(uint8_t reg) {
    bus.Out8(base + gf1::kRegisterSelect, reg);
    return bus.In16(base + gf1::kData16);
  }
  // A short wait: seven reads of the card memory data port.
  void Wait() {
    for (int i = 0; i < 7; ++i) bus.In8(base + gf1::kMemoryData);
  }
  // Writes the card repeats once after a wait: ramp control, and voice
  // control when it stops the voice.
  void WriteTwice(uint8_t reg, uint8_t value) {
    Write8(reg, value);
    Wait();
    Write8(reg, value);
  }
  void WriteAddress(uint8_t high_reg, uint8_t low_reg, uint32_t address) {
    Write16(high_reg, static_cast<uint16_t>((address >> 7) & 0x1FFF));
    Write16(low_reg, static_cast<uint16_t>((address & 0x7F) << 9));
  }
};

}  // namespace

void ResetSynth(PlayerState& state, PortBus& bus, uint32_t channels) {
  state.VoiceCount = VoiceCountFor(channels);
  if (state.CardPort == 0) return;
  Card card{bus, state.CardPort};
  card.Write8(gf1::kReset, 0);
  card.Wait();
  card.Wait();
  card.Write8(gf1::kReset, 1);
  card.Wait();
  card.Wait();
  card.Write8(gf1::kActiveVoices, static_cast<uint8_t>((state.VoiceCount - 1) | 0xC0));
  for (uint32_t voice = 0; voice < kMaxChannels; ++voice) {
    card.Select(voice);
    card.Write16(gf1::kCurrentVolume, 0);
    card.WriteTwice(gf1::kVoiceControl, 3);
    card.WriteTwice(gf1::kRampControl, 3);
    card.Write8(gf1::kRampRate, 0x3F);
    card.Wait();
  }
  card.Write8(gf1::kReset, 7);
  card.Select(0);
  bus.Out8(state.CardPort + gf1::kMixControl, 0x08);
}

void FadeVoiceOut(const PlayerState& state, PortBus& bus) {
  Card card{bus, state.CardPort};
  card.Write8(gf1::kRampStart, 0x04);
  card.Write8(gf1::kRampEnd, 0xFC);
  card.WriteTwice(gf1::kRampControl, 0x40);
}

void RampVolumeTo(const PlayerState& state, PortBus& bus, uint16_t target) {
  Card card{bus, state.CardPort};
  uint16_t current = card.Read16(gf1::kReadCurrentVolume);
  if (current == target) return;
  bool downward = current > target;
  uint32_t lo = downward ? target : current, hi = downward ? current : target;
  if (hi - lo < 0x1000) {
    card.Write16(gf1::kCurrentVolume, target);
    return;
  }
  if (lo < 0x1000) lo = 0x1000;
  if (hi > 0xFC00) hi = 0xFC00;
  card.Write8(gf1::kRampStart, static_cast<uint8_t>(lo >> 8));
  card.Write8(gf1::kRampEnd, static_cast<uint8_t>(hi >> 8));
  card.WriteTwice(gf1::kRampControl, downward ? 0x40 : 0x00);
}

void UpdateVoices(PlayerState& state, PortBus& bus) {
  if (state.CardPort == 0) return;
  Card card{bus, state.CardPort};
  const uint32_t channels = state.Header.ChannelCount <= kMaxChannels ? state.Header.ChannelCount : kMaxChannels;

  // 1. Voices whose channel starts a note anew are stopped and faded out.
  for (uint32_t c = 0; c < channels; ++c) {
    ChannelState& ch = state.Channels[c];
    if (!ch.Active || !ch.StartPending) continue;
    card.Select(c);
    card.WriteTwice(gf1::kVoiceControl, static_cast<uint8_t>(ch.Mode | 3));
    FadeVoiceOut(state, bus);
    ch.StartPending = 0;
  }
  // 2. Wait for every voice's ramp to end, so the fade-outs are heard before
  // the new notes start.
  for (uint32_t c = 0; c < channels; ++c) {
    card.Select(c);
    for (uint32_t reads = 0; reads < kRampWaitLimit; ++reads) {
      if (card.Read8(gf1::kReadRampControl) & 1) break;
    }
  }
  // 3. Each voice gets its channel's values.
  for (uint32_t c = 0; c < channels; ++c) {
    ChannelState& ch = state.Channels[c];
    card.Select(c);
    if (!ch.Active) {
      FadeVoiceOut(state, bus);
    } else {
      if (ch.NewSample) {
        card.WriteAddress(gf1::kLoopStartHigh, gf1::kLoopStartLow, ch.LoopStart);
        card.WriteAddress(gf1::kEndHigh, gf1::kEndLow, ch.SampleEnd);
      }
      if (ch.RestartOffset != -1) {
        uint32_t position = ch.SampleStart + static_cast<uint32_t>(ch.RestartOffset);
        if (position > ch.SampleEnd - 1 || position < ch.SampleStart) position = ch.SampleEnd - 1;
        card.WriteAddress(gf1::kPositionHigh, gf1::kPositionLow, position);
        uint8_t control = card.Read8(gf1::kReadVoiceControl);
        card.Write8(gf1::kVoiceControl, static_cast<uint8_t>((control & 0x40) | ch.Mode));
      }
      if (card.Read8(gf1::kReadVoiceControl) & 1) {
        FadeVoiceOut(state, bus);
      } else {
        card.Write8(gf1::kPan, ch.CardPan);
        card.Write16(gf1::kFrequency, ch.CardFrequency);
        RampVolumeTo(state, bus, ch.CardVolume);
      }
    }
    ch.NewSample = 0;
    ch.RestartOffset = -1;
  }
}

}  // namespace swirl
