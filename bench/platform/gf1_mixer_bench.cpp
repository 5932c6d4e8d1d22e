// The synthesizer's mixer: one second of 48 kHz stereo from 32 active voices
// per iteration, so iterations per second is the speed in times real time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gf1_mixer.h"
#include "platform/gf1_registers.h"
#include "platform/gf1_synth.h"

namespace swirl {
namespace {

using namespace synth;

constexpr int kRate = 48000;

// Registers are reached in two steps, the number first and then the data: 8-bit values go to the
// high data port, 16-bit ones to the low.
class Card {
 public:
  void Set8(uint8_t reg, uint8_t value) {
    synth.Write8(kPortRegisterSelect, reg);
    synth.Write8(kPortDataHigh, value);
  }
  void Set16(uint8_t reg, uint16_t value) {
    synth.Write8(kPortRegisterSelect, reg);
    synth.Write16(kPortDataLow, value);
  }
  // The low word's register directly follows the high word's, so callers name just the high one.
  void SetAddress(uint8_t high_reg, uint32_t address) {
    Set16(high_reg, AddressHighWord(address));
    Set16(static_cast<uint8_t>(high_reg + 1), AddressLowWord(address));
  }
  Gf1Synth synth;
};

// Card addresses of a voice's sample; the retriggered benchmark uses start to send the voice back.
struct Sample {
  uint8_t mode;
  uint32_t start, loop_start, end;
};

// 32 voices on looping samples of both widths and both loop kinds, at
// pitches a tune uses, with the volume steady.
std::vector<Sample> SetUp(Card& card) {
  // A fixed seed fills the memory with the same bytes in every run, so results can be compared.
  std::mt19937 rng(7);
  card.Set8(kRegMemoryAddressHigh, 0);
  for (uint32_t a = 0; a < kMemoryBytes; ++a) {
    card.Set8(kRegMemoryAddressHigh, MemoryAddressHighByte(a));
    card.Set16(kRegMemoryAddressLow, MemoryAddressLowWord(a));
    card.synth.Write8(kPortMemoryData, static_cast<uint8_t>(rng()));
  }
  card.Set8(kRegReset, kResetRunning | kResetOutputOn | kResetInterrupts);
  card.Set8(kRegActiveVoices, ActiveVoicesValue(kVoices));
  std::vector<Sample> samples;
  for (int v = 0; v < kVoices; ++v) {
    const bool wide = v % 2 == 1;
    // Odd voices are 16-bit and start in the second or fourth 256 KB bank, even ones are 8-bit and
    // 64 KB apart. Voice 5 starts at 0x40000 + 0xA000 = 0x4A000, voice 4 at 0x20000.
    const uint32_t base = wide ? 0x40000u * (v % 4) + 0x2000u * v : 0x8000u * v;
    const uint32_t length = 2000 + 700 * v;
    // Width goes by twos and loop kind by threes, so every six voices cover all four combinations:
    // voice 0 is 8-bit bidirectional, voice 1 16-bit forward.
    const uint8_t mode = static_cast<uint8_t>((wide ? kVoice16Bit : 0) | kVoiceLoop |
                                              (v % 3 == 0 ? kVoiceBidirectional : 0));
    samples.push_back({mode, base, base + length / 3, base + length});
    card.synth.Write8(kPortVoiceSelect, static_cast<uint8_t>(v));
    // The voice is held stopped while its registers are written; the control write at the end of
    // the loop body starts it with everything in place.
    card.Set8(kRegVoiceControl, kVoiceStopped | kVoiceStop);
    card.SetAddress(kRegLoopStartHigh, samples.back().loop_start);
    card.SetAddress(kRegEndHigh, samples.back().end);
    card.SetAddress(kRegPositionHigh, samples.back().start);
    // Bit 0 is cleared: voice 1 gives 261 and is written as 260.
    card.Set16(kRegFrequency, static_cast<uint16_t>((200 + 61 * v) & 0xFFFE));
    card.Set16(kRegVolume, 0xE000);
    card.Set8(kRegPan, static_cast<uint8_t>(v % 16));
    card.Set8(kRegRampRate, RampRateValue(0, 63));
    // Holds the volume ramp stopped, so the level written above stays.
    card.Set8(kRegRampControl, 3);
    card.Set8(kRegVoiceControl, mode);
  }
  return samples;
}

// One second in chunks of `chunk` frames, as an audio callback asks for it.
void BM_Mix32Voices(benchmark::State& state) {
  const int chunk = static_cast<int>(state.range(0));
  Card card;
  SetUp(card);
  std::vector<int16_t> out(2 * static_cast<size_t>(chunk));
  for (auto _ : state) {
    // Whole chunks are mixed, so 512 takes 94 calls and 48,128 frames, while 16 and 2 divide the
    // second exactly.
    for (int done = 0; done < kRate; done += chunk) {
      card.synth.MixStereo16(out.data(), chunk, kRate);
      benchmark::DoNotOptimize(out.data());
    }
  }
  // The rate counter divides the iterations by the elapsed CPU time: 2 ms an iteration reads as
  // 500.
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The small chunks bring out the fixed cost of a call: 24,000 calls at 2 frames against 94 at 512.
BENCHMARK(BM_Mix32Voices)->Arg(512)->Arg(16)->Arg(2)->Unit(benchmark::kMillisecond);

// The same into a 32-bit sum buffer.
void BM_Mix32VoicesInto32(benchmark::State& state) {
  Card card;
  SetUp(card);
  std::vector<int32_t> out(2 * 512);
  for (auto _ : state) {
    for (int done = 0; done < kRate; done += 512) {
      card.synth.MixInto(out.data(), 512, kRate);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix32VoicesInto32)->Unit(benchmark::kMillisecond);

// The plain form, frame by frame, on the same voices: the reference.
void BM_Mix32VoicesPlain(benchmark::State& state) {
  Card card;
  SetUp(card);
  std::vector<Voice> voices;
  // These are copies of the voices as SetUp left them, so the synthesizer's own voices stay as
  // they were and it supplies just the memory.
  for (int v = 0; v < kVoices; ++v) voices.push_back(card.synth.voice(v));
  std::vector<uint8_t> ticks(512, 0);
  std::vector<int32_t> sums(2 * 512);
  for (auto _ : state) {
    for (int done = 0; done < kRate; done += 512) {
      // Each voice goes through the whole block before the next one, all into the same sums.
      for (Voice& voice : voices) MixVoicePlain(voice, card.synth.memory(), ticks.data(), 512, sums.data());
      benchmark::DoNotOptimize(sums.data());
    }
  }
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix32VoicesPlain)->Unit(benchmark::kMillisecond);

// A busy tune: every 20 ms each voice fades out, restarts and fades in, so a
// good part of the time goes by in volume ramps.
void BM_Mix32VoicesRetriggered(benchmark::State& state) {
  Card card;
  const std::vector<Sample> samples = SetUp(card);
  // 960 frames, which is 20 ms; 50 of them make exactly one second.
  constexpr int kTick = kRate / 50;
  std::vector<int16_t> out(2 * kTick);
  for (auto _ : state) {
    for (int tick = 0; tick < 50; ++tick) {
      for (int v = 0; v < kVoices; ++v) {
        card.synth.Write8(kPortVoiceSelect, static_cast<uint8_t>(v));
        card.Set8(kRegRampStart, 0x04);
        card.Set8(kRegRampEnd, 0xFC);
        // The ramp runs down from the current level towards the start value, at the rate SetUp
        // wrote.
        card.Set8(kRegRampControl, kRampDownward);
      }
      // Leaves 2 ms for the fade-out before the voices jump; the second call mixes the other 864
      // frames of the tick.
      card.synth.MixStereo16(out.data(), 96, kRate);
      for (int v = 0; v < kVoices; ++v) {
        card.synth.Write8(kPortVoiceSelect, static_cast<uint8_t>(v));
        // Moved after the fade-out, so the jump falls where the voice is quiet. The voice control
        // is not written again, so the loop mode from SetUp stays in force.
        card.SetAddress(kRegPositionHigh, samples[v].start);
        card.Set8(kRegRampStart, 0x10);
        // The fade-in ends at 0xE0, the high byte of the 0xE000 volume in SetUp, so each tick
        // returns to the steady level.
        card.Set8(kRegRampEnd, 0xE0);
        card.Set8(kRegRampControl, 0x00);
      }
      card.synth.MixStereo16(out.data(), kTick - 96, kRate);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix32VoicesRetriggered)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace swirl
