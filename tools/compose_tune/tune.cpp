#include "tools/compose_tune/tune.h"

#include <cstdio>
#include <cstdlib>

#include "tools/compose_tune/instruments.h"
#include "tools/compose_tune/mix.h"
#include "tools/compose_tune/song.h"
#include "tools/compose_tune/tune_plan.h"

namespace swirl::compose {
namespace {

constexpr uint32_t kSilentRows = 16;

uint8_t AddPattern(xm::Module& m, xm::Pattern pattern) {
  for (size_t p = 0; p < m.Patterns.size(); ++p) {
    if (m.Patterns[p] == pattern) return static_cast<uint8_t>(p);
  }
  m.Patterns.push_back(std::move(pattern));
  return static_cast<uint8_t>(m.Patterns.size() - 1);
}

}  // namespace

xm::Module ComposeTune() {
  Score sheet = ComposeSheet();
  MixSheet(sheet);

  // The first row lasts seven ticks and every later row six, so that the
  // rows line up with the script's runs. The speed change goes into the
  // first free effect column of row 1.
  bool placed = false;
  for (uint32_t c = kChannelCount; c-- > 0 && !placed;) {
    xm::Cell& cell = sheet.At(1, c);
    if (cell.Effect == 0 && cell.Parameter == 0) {
      cell.Effect = fx::kSpeedTempo;
      cell.Parameter = kSpeed;
      placed = true;
    }
  }
  if (!placed) {
    std::fprintf(stderr, "compose-tune: no free effect column on row 1\n");
    std::abort();
  }

  xm::Module m;
  m.Name = "swirl";
  m.Tracker = "swirl compose-tune";
  m.Channels = kChannelCount;
  m.LinearFrequencies = true;
  m.Speed = kFirstRowSpeed;
  m.Tempo = kTempo;
  m.Instruments = MakeInstruments();

  for (uint32_t run = 0; run + 1 < kRunCount; ++run) {
    const uint32_t end = kRunStartRows[run + 1];
    for (uint32_t row = kRunStartRows[run]; row < end; row += kLongestPattern) {
      const uint32_t rows = end - row < kLongestPattern ? end - row : kLongestPattern;
      xm::Pattern pattern(rows, kChannelCount);
      for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < kChannelCount; ++c) pattern.At(r, c) = sheet.At(row + r, c);
      }
      m.Orders.push_back(AddPattern(m, std::move(pattern)));
    }
  }
  // After the end the song rests on a silent pattern for ever.
  m.RestartPosition = static_cast<uint16_t>(m.Orders.size());
  m.Orders.push_back(AddPattern(m, xm::Pattern(kSilentRows, kChannelCount)));
  return m;
}

}  // namespace swirl::compose
