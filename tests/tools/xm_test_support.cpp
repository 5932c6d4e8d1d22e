/*
 * Builds small XM modules in memory, converts them to MXM bytes, and either loads those bytes into
 * a player or traces them. Trace passes Convert's bytes to TraceConverted, which writes them to a
 * temporary file, runs the trace subcommand on it and parses the printed text back into structs.
 * Load works on the bytes directly and keeps them, the card and the player state together in one
 * object.
 */
#include "tests/tools/xm_test_support.h"

#include <fstream>
#include <sstream>

#include "music/card_setting.h"
#include "music/load_module.h"
#include "music/replay.h"
#include "tests/core/temp_dir.h"
#include "tools/swirl_tune/subcommands.h"

namespace swirl::xmtest {

xm::Sample ToneSample(bool sixteen_bit, uint32_t length, uint8_t loop_type, uint32_t loop_start,
                      uint32_t loop_length) {
  xm::Sample s;
  s.SixteenBit = sixteen_bit;
  for (uint32_t i = 0; i < length; ++i) {
    const int v = (i % 16) < 8 ? 90 : -90;
    // The i % 7 term varies the low byte, so 16-bit data is not just 8-bit data times 256: i = 3
    // gives 23043.
    s.Data.push_back(static_cast<int16_t>(sixteen_bit ? v * 256 + static_cast<int>(i % 7) : v));
  }
  // A sample that plays without a loop ends at 0, as one-shots mostly do
  // (one that ends off zero gets a fade appended).
  if (loop_length == 0 && length > 0) s.Data.back() = 0;
  s.LoopType = loop_type;
  s.LoopStart = loop_start;
  s.LoopLength = loop_length;
  return s;
}

xm::Instrument OneSampleInstrument(xm::Sample sample) {
  xm::Instrument inst;
  inst.Samples.push_back(std::move(sample));
  return inst;
}

xm::Module SmallXm(uint32_t channels, uint32_t rows) {
  xm::Module m;
  m.Channels = static_cast<uint16_t>(channels);
  m.Orders = {0};
  // Rows come first here, the reverse of this function's own parameters.
  m.Patterns.emplace_back(rows, channels);
  // The loop spans all 64 values, four whole 16-value waves, so it repeats without a break.
  m.Instruments.push_back(OneSampleInstrument(ToneSample(false, 64, xm::kLoopForward, 0, 64)));
  return m;
}

Converted Convert(const xm::Module& m, bool delta, bool tune_pitch, uint32_t voices) {
  Converted c;
  xm::ConvertOptions options;
  options.DeltaCoded = delta;
  options.TunePitch = tune_pitch;
  options.Voices = voices;
  c.result = xm::ConvertToMxm(m, options);
  c.written = mxm::WriteModule(c.result.Module);
  return c;
}

std::unique_ptr<LoadedPlayer> Load(std::vector<uint8_t> bytes) {
  auto p = std::make_unique<LoadedPlayer>();
  p->bytes = std::move(bytes);
  CardSetting setting;
  setting.CardPort = 0x220;
  p->card = std::make_unique<tune::SampleMemoryCard>(setting.CardPort);
  p->result = LoadModule(p->bytes.data(), static_cast<uint32_t>(p->bytes.size()), *p->state, 65536,
                         setting, *p->card);
  if (p->result.Loaded) {
    // At least 14 voices: 4 channels give 14, 20 stay 20.
    p->state->VoiceCount = p->state->Header.ChannelCount < 14 ? 14 : p->state->Header.ChannelCount;
    StartReplay(*p->state, 0);
  }
  return p;
}

std::vector<TraceLine> Trace(const xm::Module& m, uint32_t ticks, uint32_t channel) {
  return TraceConverted(Convert(m).written.Bytes, ticks, channel);
}

std::vector<TraceLine> TraceConverted(const std::vector<uint8_t>& bytes, uint32_t ticks, uint32_t channel) {
  TempDir dir;
  const std::string path = dir.File("module.dat");
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // RunTrace reads it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::ostringstream out, err;
  const int status =
      tune::RunTrace({path, "--ticks", std::to_string(ticks)}, out, err);
  std::vector<TraceLine> lines;
  if (status != 0) return lines;
  std::istringstream in(out.str());
  TraceLine t{};
  // Stops at the end of the text or the first token that is not a number.
  while (in >> t.tick >> t.channel >> t.order >> t.row >> t.period >> t.volume >> t.pan >>
         t.frequency >> t.card_volume >> t.card_pan) {
    if (t.channel == static_cast<long>(channel)) lines.push_back(t);
  }
  return lines;
}

}  // namespace swirl::xmtest
