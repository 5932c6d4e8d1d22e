// A whole `swirl-tune render` of a busy module: the loader, the music timer
// with the voice update and the replay at every tick, and the synthesizer
// mixing 32 voices, from the timer's install to the song's end. Reported as
// seconds of sound per CPU second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "music/effect_commands.h"
#include "tools/mxm_writer/mxm_writer.h"
#include "tools/swirl_tune/render.h"

namespace {

using namespace swirl;

mxm::Sample Wave(bool sixteen_bit, mxm::LoopMode loop, uint32_t length, uint32_t seed) {
  mxm::Sample s;
  s.SixteenBit = sixteen_bit;
  const int scale = sixteen_bit ? 120 : 1;
  for (uint32_t i = 0; i < length; ++i) {
    // A rough saw with a second partial: plain integer arithmetic.
    const int v = static_cast<int>((i * (3 + seed)) % 200) - 100 + static_cast<int>((i * 7) % 40) - 20;
    s.Data.push_back(static_cast<int16_t>(v * scale));
  }
  s.Loop = loop;
  s.LoopStart = length / 4;
  s.LoopEnd = length;
  return s;
}

// 32 channels, four instruments (8-bit and 16-bit samples, forward and
// bidirectional loops, envelopes, auto-vibrato), a note on every channel
// every 4 rows (each one fades the old note out and the new one in), and an
// effect on every row: two 64-row patterns at speed 6, about 15 s of sound.
std::vector<uint8_t> BusyModule() {
  mxm::Module m;
  m.ChannelCount = 32;
  m.InitialSpeed = 6;
  m.InitialTempo = 125;
  m.Orders = {0, 1};
  const mxm::LoopMode loops[] = {mxm::LoopMode::kForward, mxm::LoopMode::kBidirectional};
  for (uint32_t n = 0; n < 4; ++n) {
    mxm::Instrument inst;
    inst.Samples.push_back(Wave(n % 2 == 1, loops[n / 2], 2048 + 512 * n, n));
    inst.Volume = mxm::Envelope::Segments({{3, 20}, {8, 64}, {6, 40}, {6, 60}, {0, 30}});
    inst.Volume.LoopStart = 2;
    inst.Volume.LoopEnd = 3;
    inst.Panning = mxm::Envelope::Segments({{10, 10}, {10, 54}, {10, 10}, {0, 32}});
    inst.Panning.LoopStart = 0;
    inst.Panning.LoopEnd = 2;
    inst.Vibrato = {0, 20, 8, 12};
    m.Instruments.push_back(inst);
  }
  const uint8_t effects[][2] = {{fx::kVibrato, 0x46},        {fx::kArpeggio, 0x37},
                                {fx::kTonePortamentoVolumeSlide, 0x02}, {fx::kTremolo, 0x35},
                                {fx::kVibratoVolumeSlide, 0x01}, {fx::kVolumeSlide, 0x10},
                                {fx::kTonePortamento, 0x08}, {fx::kPortamentoUp, 0x01},
                                {fx::kPortamentoDown, 0x01}, {fx::kPanningSlide, 0x02}};
  for (int p = 0; p < 2; ++p) {
    m.Patterns.emplace_back(64, 32);
    for (uint32_t r = 0; r < 64; ++r) {
      for (uint32_t c = 0; c < 32; ++c) {
        mxm::Cell& cell = m.Patterns[p].At(r, c);
        if (r % 4 == c % 4) {
          cell.Note = static_cast<uint8_t>(30 + (r + 5 * c) % 36);
          cell.Instrument = static_cast<uint8_t>(1 + c % 4);
        }
        const auto& e = effects[(r + c) % 10];
        cell.Effect = e[0];
        cell.Parameter = e[1];
      }
    }
  }
  return mxm::WriteModule(m).Bytes;
}

void BM_RenderBusyModule(benchmark::State& state) {
  const std::vector<uint8_t> module = BusyModule();
  tune::RenderSettings settings;
  settings.sample_rate = 48000;
  settings.exact_card = state.range(0) != 0;
  double seconds = 0;
  for (auto _ : state) {
    tune::Rendering out;
    std::string message;
    if (!tune::RenderModule(module, settings, out, message)) {
      state.SkipWithError(message.c_str());
      return;
    }
    benchmark::DoNotOptimize(out.samples.data());
    seconds += static_cast<double>(out.frames) / settings.sample_rate;
  }
  state.counters["sound_s_per_cpu_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
  state.counters["sound_s"] = seconds / static_cast<double>(state.iterations());
}
// Argument 0: the emulated card glides volume and pan; 1: the exact card.
BENCHMARK(BM_RenderBusyModule)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
