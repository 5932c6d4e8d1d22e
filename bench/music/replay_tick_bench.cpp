// ReplayTick on a busy module: 32 channels, each with an envelope
// instrument (looping volume envelope, panning envelope, auto-vibrato) and
// an effect on every row.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "music/card_setting.h"
#include "music/effect_commands.h"
#include "music/load_module.h"
#include "music/replay.h"
#include "music/volume_commands.h"
#include "platform/port_bus.h"
#include "tools/mxm_writer/mxm_writer.h"

namespace {

using namespace swirl;

// Enough of a card for the loader: memory that holds what is written.
class MemoryCard : public PortBus {
 public:
  // One byte is kept, whatever address is selected, so a write followed at once by a read gives
  // that byte back. Port 0x327 is 0x107 above the base 0x220 that Load puts in the card setting;
  // the two must change together.
  uint8_t In8(uint16_t port) override { return port == 0x327 ? last_ : 0; }
  void Out8(uint16_t port, uint8_t value) override {
    if (port == 0x327) last_ = value;
  }
  uint16_t In16(uint16_t) override { return 0; }
  void Out16(uint16_t, uint16_t) override {}
  void EnableInterrupts() override {}
  void DisableInterrupts() override {}

 private:
  uint8_t last_ = 0;
};

// Builds the same song for all three benchmarks; linear picks the pitch mode, and glissando
// changes the effects on the odd channels and on row 0.
mxm::Module BusyModule(bool linear, bool glissando) {
  mxm::Module m;
  m.ChannelCount = 32;
  m.LinearPitch = linear;
  m.InitialSpeed = 6;
  m.Orders = {0, 1};
  mxm::Instrument inst;
  mxm::Sample s;
  // The saw steps by 5 from -100 to 95 and restarts every 40 samples, so it stays within 8 bits.
  for (int i = 0; i < 256; ++i) s.Data.push_back(static_cast<int16_t>((i * 5) % 200 - 100));
  s.Loop = mxm::LoopMode::kForward;
  s.LoopEnd = 256;
  inst.Samples.push_back(s);
  inst.Volume = mxm::Envelope::Segments({{3, 20}, {8, 64}, {6, 40}, {6, 60}, {0, 30}});
  inst.Volume.LoopStart = 2;
  inst.Volume.LoopEnd = 3;
  inst.Panning = mxm::Envelope::Segments({{10, 10}, {10, 54}, {10, 10}, {0, 32}});
  inst.Panning.LoopStart = 0;
  inst.Panning.LoopEnd = 2;
  inst.Vibrato = {0, 20, 8, 12};
  inst.Fadeout = 0x100;
  m.Instruments.push_back(inst);
  const uint8_t effects[][2] = {
      {fx::kVibrato, 0x46},        {fx::kArpeggio, 0x37},           {fx::kTonePortamentoVolumeSlide, 0x02},
      {fx::kTremolo, 0x35},        {fx::kVibratoVolumeSlide, 0x01}, {fx::kMultiRetrigger, 0x12},
      {fx::kPanningSlide, 0x02},   {fx::kVolumeSlide, 0x10},        {fx::kTremor, 0x21},
      {fx::kTonePortamento, 0x08}, {fx::kPortamentoUp, 0x01},       {fx::kPortamentoDown, 0x01}};
  for (int p = 0; p < 2; ++p) {
    m.Patterns.emplace_back(64, 32);
    for (uint32_t r = 0; r < 64; ++r) {
      for (uint32_t c = 0; c < 32; ++c) {
        mxm::Cell& cell = m.Patterns[p].At(r, c);
        // Note starts are staggered: 4 of the 32 channels start one on each row, and a channel
        // gets one every 8 rows. Channel 3 starts on row 3 with note 30 + (3 + 9) % 40 = 42.
        if (r % 8 == c % 8) {
          cell.Note = static_cast<uint8_t>(30 + (r + 3 * c) % 40);
          cell.Instrument = 1;
        }
        // Neighbouring channels run different effects on the same row, and a channel moves to the
        // next effect on each row. The 12 is the length of the table above.
        const auto& e = effects[(r + c) % 12];
        // The odd channels take the tone portamento but keep the table's parameter, so their
        // speeds still vary.
        cell.Effect = glissando && (c % 2) ? fx::kTonePortamento : e[0];
        cell.Parameter = e[1];
        cell.Volume = (c % 3 == 0) ? vol::Byte(vol::kVibrato, 2) : 0;
        // This comes after the effect is chosen because it replaces it, on even channels too: the
        // glissando setting must come before the portamentos of the later rows.
        if (glissando && r == 0) {
          cell.Effect = fx::kGlissando;
          cell.Parameter = 1;
        }
      }
    }
  }
  return m;
}

// The loader is handed all three by address, so they live together in one heap object and stay in
// place when Load returns it.
struct Loaded {
  std::vector<uint8_t> bytes;
  MemoryCard card;
  std::unique_ptr<PlayerState> state = std::make_unique<PlayerState>();
};

// Gives null when the module does not load; RunTicks turns that into a skipped benchmark.
std::unique_ptr<Loaded> Load(const mxm::Module& module) {
  auto loaded = std::make_unique<Loaded>();
  loaded->bytes = mxm::WriteModule(module).Bytes;
  CardSetting setting;
  setting.CardPort = 0x220;
  const LoadResult r = LoadModule(loaded->bytes.data(), static_cast<uint32_t>(loaded->bytes.size()), *loaded->state,
                                  65536, setting, loaded->card);
  if (!r.Loaded) return nullptr;
  loaded->state->VoiceCount = VoiceCountFor(32);
  StartReplay(*loaded->state, 0);
  // At speed 6, 64 ticks reach into the eleventh row, and the first note of each channel lies in
  // rows 0 to 7, the first 48 ticks.
  for (int t = 0; t < 64; ++t) ReplayTick(*loaded->state);  // every channel sounding
  return loaded;
}

void RunTicks(benchmark::State& bench, const mxm::Module& module) {
  auto loaded = Load(module);
  if (!loaded) {
    bench.SkipWithError("the module did not load");
    return;
  }
  // The song plays on from one iteration to the next, so the time is an average over its rows and
  // effects, not the cost of one repeated tick.
  for (auto _ : bench) {
    ReplayTick(*loaded->state);
    benchmark::DoNotOptimize(loaded->state->Channels[31].CardFrequency);
  }
  bench.SetItemsProcessed(bench.iterations());
}

void BM_ReplayTickBusy32Linear(benchmark::State& bench) { RunTicks(bench, BusyModule(true, false)); }
void BM_ReplayTickBusy32Amiga(benchmark::State& bench) { RunTicks(bench, BusyModule(false, false)); }
// Half the channels in a glissando tone portamento with Amiga periods: the
// nearest-note search is the replay's most expensive step.
void BM_ReplayTickBusy32AmigaGlissando(benchmark::State& bench) { RunTicks(bench, BusyModule(false, true)); }

BENCHMARK(BM_ReplayTickBusy32Linear);
BENCHMARK(BM_ReplayTickBusy32Amiga);
BENCHMARK(BM_ReplayTickBusy32AmigaGlissando);

}  // namespace
