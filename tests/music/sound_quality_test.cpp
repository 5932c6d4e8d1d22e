// Sound quality through the whole chain: the loader uploads the samples, the
// music timer runs the voice update and the replay, the synthesizer mixes.
// A clean tone must step from one output frame to the next no further than
// its own waveform does at the rate it plays; only where a note starts or
// stops may the card's volume ramps add to that. Loops must keep their
// exact length, which a repeated or skipped value at a loop's join or turn
// would change.
#include <gtest/gtest.h>

#include "music/effect_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "music/music_timer.h"
#include "music/replay.h"
#include "platform/machine.h"
#include "tests/music/music_test_support.h"
#include "tools/swirl_tune/loaded_module.h"
#include "tools/swirl_tune/render.h"

namespace swirl::test {
namespace {

// 14 voices make 617,400 / 14 = 44,100 card frames a second: at this host
// rate every host frame is one card frame, so a ramp moves once a frame.
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr int kSpeed = 6;
constexpr int kTickCounts = 23868;  // tempo 125
// Rows whose notes start, restart and stop the tone.
constexpr int kStartRow = 0, kRetriggerRow = 12, kCutRow = 24;
// How long a start or stop may take: the fade-out, the wait and the fade-in
// (a few milliseconds), and the next tick, whose voice update sets the exact
// volume: the ramp ends on a whole step of 256, and the small rest is
// written at once.
constexpr size_t kTransitionFrames = static_cast<size_t>(kTickCounts * uint64_t{kRate} / Machine::kTimerHz) + kRate / 100;

struct Tone {
  const char* name;
  mxm::Sample sample;
  double values_per_cycle;  // length of one cycle of the played waveform, in sample values
};

// A sine of `period` values and amplitude `amplitude` (at the sample's own scale).
std::vector<int16_t> Sine(uint32_t length, uint32_t period, double amplitude) {
  std::vector<int16_t> data(length);
  for (uint32_t i = 0; i < length; ++i) {
    data[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * kPi * i / period)));
  }
  return data;
}

Tone HeldTone() {
  // 8-bit, no loop, long enough to last the whole render.
  mxm::Sample s;
  s.Data = Sine(60000, 64, 100);
  return {"held 8-bit tone", s, 64};
}

Tone LoopedTone() {
  // 16-bit; the loop is two whole cycles starting at a zero crossing, where
  // the wave is steepest, so a gap or a doubled value at the join shows.
  mxm::Sample s;
  s.SixteenBit = true;
  s.Data = Sine(192, 64, 20000);
  s.Loop = mxm::LoopMode::kForward;
  s.LoopStart = 64;
  s.LoopEnd = 192;
  return {"forward loop", s, 64};
}

Tone BidirectionalTone() {
  // 16-bit: one rising ramp of 40 values, played forward and back as a
  // triangle of 78 values a cycle (the turning values are not repeated).
  // 80 bytes of sample data: the loader uploads whole 16-byte units only.
  mxm::Sample s;
  s.SixteenBit = true;
  for (int i = 0; i < 40; ++i) s.Data.push_back(static_cast<int16_t>(std::lround(-20000 + 40000.0 * i / 39)));
  s.Loop = mxm::LoopMode::kBidirectional;
  s.LoopStart = 0;
  s.LoopEnd = 40;
  return {"bidirectional loop", s, 78};
}

std::vector<uint8_t> ToneModule(const mxm::Sample& sample) {
  mxm::Module m;
  m.ChannelCount = 1;
  m.InitialSpeed = kSpeed;
  m.InitialTempo = 125;
  m.Orders = {0};
  m.Patterns.emplace_back(32, 1);
  mxm::Instrument inst;
  inst.Samples.push_back(sample);
  m.Instruments.push_back(inst);
  Put(m, 0, kStartRow, 0, 49, 1);
  Put(m, 0, kRetriggerRow, 0, 49, 1);
  Put(m, 0, kCutRow, 0, 0, 0, 0, fx::kSetVolume, 0x00);  // volume 0
  return Write(m);
}

// The host frame at which the card starts the notes of a row: the voice
// update of the tick after the one that read the row.
size_t RowSoundsAt(int row) {
  const uint64_t counts = kMaxTimerPeriod + static_cast<uint64_t>(row * kSpeed + 1) * kTickCounts;
  return static_cast<size_t>(counts * kRate / Machine::kTimerHz);
}

// Largest step between successive values of the waveform as it plays,
// relative to its largest value.
double RelativeSlope(const Tone& tone) {
  const std::vector<int16_t>& d = tone.sample.Data;
  int peak = 0, step = 0;
  for (size_t i = 0; i < d.size(); ++i) {
    peak = std::max(peak, std::abs(d[i]));
    if (i + 1 < d.size()) step = std::max(step, std::abs(d[i + 1] - d[i]));
  }
  return static_cast<double>(step) / peak;
}

// Mean cycle length in frames, from the first to the last rising zero
// crossing, each placed between its two frames.
double MeanCycleFrames(const std::vector<int>& x) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 0; i + 1 < x.size(); ++i) {
    if (x[i] < 0 && x[i + 1] >= 0) {
      const double at = static_cast<double>(i) + static_cast<double>(-x[i]) / (x[i + 1] - x[i]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  return crossings > 1 ? (last - first) / (crossings - 1) : 0;
}

TEST(SoundQuality, TonesStepNoFurtherThanTheirWaveformAndLoopsKeepTheirLength) {
  for (const Tone& tone : {HeldTone(), LoopedTone(), BidirectionalTone()}) {
    SCOPED_TRACE(tone.name);
    const std::vector<uint8_t> module = ToneModule(tone.sample);

    // The rate the tone plays at, from the replay's card frequency: at 14
    // voices and this host rate, frequency / 1024 sample values a frame.
    std::string message;
    auto replay = tune::LoadModuleBytes(module, 0, message);
    ASSERT_TRUE(replay) << message;
    ReplayTick(*replay->state);
    const double values_per_frame = replay->state->Channels[0].CardFrequency / 1024.0;
    ASSERT_GT(values_per_frame, 0.1);
    ASSERT_LT(values_per_frame, 0.5);

    tune::RenderSettings settings;
    settings.sample_rate = kRate;
    settings.seconds = 3.5;
    tune::Rendering out;
    ASSERT_TRUE(tune::RenderModule(module, settings, out, message)) << message;
    std::vector<int> left(out.frames);
    for (size_t i = 0; i < out.frames; ++i) left[i] = out.samples[2 * i];

    // Sections between the note events: before the first note, the tone,
    // the restarted tone, and after the cut.
    const size_t events[] = {RowSoundsAt(kStartRow), RowSoundsAt(kRetriggerRow), RowSoundsAt(kCutRow)};
    ASSERT_LT(events[2] + kTransitionFrames, out.frames);
    const size_t bounds[][2] = {{0, events[0]},
                                {events[0] + kTransitionFrames, events[1]},
                                {events[1] + kTransitionFrames, events[2]},
                                {events[2] + kTransitionFrames, out.frames}};
    const double slope = RelativeSlope(tone) * values_per_frame;
    int tone_peak = 0;
    for (int s = 0; s < 4; ++s) {
      const auto [from, to] = bounds[s];
      int peak = 0;
      for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(left[i]));
      if (s == 1 || s == 2) tone_peak = std::max(tone_peak, peak);
      // Within a section the volume holds: a step is the waveform's own,
      // give or take the rounding of interpolation, gains and output.
      const double limit = peak * slope + 3;
      for (size_t i = from; i + 1 < to; ++i) {
        ASSERT_LE(std::abs(left[i + 1] - left[i]), limit)
            << "section " << s << ", frame " << i << ": " << left[i] << " -> " << left[i + 1];
      }
      if (s == 1 || s == 2) {
        ASSERT_GT(peak, 1000) << "section " << s << " is silent";
        // Loops keep their length: a value repeated or skipped at each join
        // or turn would make every cycle a value longer or shorter.
        const double expected = tone.values_per_cycle / values_per_frame;
        EXPECT_NEAR(MeanCycleFrames(std::vector<int>(left.begin() + from, left.begin() + to)), expected,
                    expected * 0.002)
            << "section " << s;
      }
    }
    // Where a note starts or stops, the ramps may add at most a quarter of
    // the tone's level a frame (the fastest ramp moves a volume by 1,008 of
    // the 4,096 steps of its power of two); a note started or stopped
    // without a ramp would jump by up to the whole level.
    const double limit = tone_peak * (slope + 0.25) + 3;
    for (size_t e : events) {
      for (size_t i = e > 0 ? e - 1 : 0; i < e + kTransitionFrames; ++i) {
        ASSERT_LE(std::abs(left[i + 1] - left[i]), limit)
            << "note event at frame " << e << ", frame " << i << ": " << left[i] << " -> " << left[i + 1];
      }
    }
    // Silence before the first note, and a tone that dies away after the cut.
    EXPECT_EQ(*std::max_element(left.begin(), left.begin() + static_cast<long>(events[0])), 0);
    int tail = 0;
    for (size_t i = bounds[3][0]; i < out.frames; ++i) tail = std::max(tail, std::abs(left[i]));
    EXPECT_LT(tail, tone_peak / 100);
  }
}

}  // namespace
}  // namespace swirl::test
