// The page's session: its sound clock, its jumps between runs, and its other
// clocks after a jump.
#include "host/web/web_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/timeline.h"

namespace swirl {
namespace {

WebSettings Settings() {
  WebSettings s;
  s.data_dir = SWIRL_DATA_DIR;
  return s;
}

uint32_t RunStart(int run) { return kTimelineRuns[static_cast<size_t>(run)].first_tick; }

// The sound of `requests` requests of the sizes in `sizes`, in turn, and the
// emulated time after each, as frames of sound it covers.
struct Played {
  std::vector<int16_t> samples;
  std::vector<uint64_t> covered, handed;
};

Played Play(const std::vector<int>& sizes, int requests, void (*between)(WebSession&, int) = nullptr) {
  WebSettings s = Settings();
  s.keep_audio = true;
  s.audio_rate = 44100;
  WebSession session(s);
  EXPECT_TRUE(session.Start()) << session.Messages();
  Played p;
  uint64_t handed = 0;
  for (int i = 0; i < requests; ++i) {
    if (between) between(session, i);
    const int n = sizes[static_cast<size_t>(i) % sizes.size()];
    const int16_t* out = session.Audio(n);
    p.samples.insert(p.samples.end(), out, out + 2 * n);
    handed += static_cast<uint64_t>(n);
    p.covered.push_back(session.Now() * 44100 / Machine::kTimerHz);
    p.handed.push_back(handed);
  }
  return p;
}

TEST(WebSession, SoundIsOneUnbrokenStreamThatTheClockFollows) {
  // 2.8 s in the page's request sizes, and the same time in other sizes.
  Played small = Play({128, 512, 300}, 330);
  Played large = Play({4410}, 22);
  ASSERT_GE(small.samples.size(), large.samples.size());
  small.samples.resize(large.samples.size());
  EXPECT_TRUE(small.samples == large.samples) << "sound lost or repeated between requests";
  double squares = 0;
  for (int16_t v : large.samples) squares += static_cast<double>(v) * v;
  EXPECT_GT(std::sqrt(squares / static_cast<double>(large.samples.size())), 30.0) << "the tune is silent";
  // Time covers what was handed out, and runs ahead only by what an
  // interrupt routine spent past the target (a few frames), never drifting.
  for (size_t i = 0; i < small.covered.size(); ++i) {
    ASSERT_GE(small.covered[i], small.handed[i]) << "request " << i;
    ASSERT_LT(small.covered[i], small.handed[i] + 64) << "request " << i;
  }
}

TEST(WebSession, SoundGoesOnFromAJump) {
  Played p = Play({512}, 40, [](WebSession& session, int i) {
    if (i == 20) session.SeekToRun(3);
  });
  EXPECT_GT(p.covered[20], p.covered[19] + 44100) << "the jump did not move the clock";
  // From the jump on, the clock follows the requests as before it.
  for (size_t i = 21; i < p.covered.size(); ++i) {
    const int64_t drift = static_cast<int64_t>(p.covered[i] - p.covered[20]) - static_cast<int64_t>(p.handed[i] - p.handed[20]);
    ASSERT_LT(std::abs(drift), 64) << "request " << i;
  }
}

// The page's card is attached as the program's is: --exact-card changes
// the sound.
TEST(WebSession, TheExactCardIsThePrograms) {
  auto sound = [](bool exact) {
    WebSettings s = Settings();
    s.keep_audio = true;
    s.exact_card = exact;
    WebSession session(s);
    EXPECT_TRUE(session.Start()) << session.Messages();
    std::vector<int16_t> samples;
    for (int i = 0; i < 30; ++i) {
      const int16_t* out = session.Audio(4800);
      samples.insert(samples.end(), out, out + 2 * 4800);
    }
    return samples;
  };
  EXPECT_TRUE(sound(false) != sound(true));
}

TEST(WebSession, JumpsLandOnARunsFirstTickAndAJumpBackStartsOver) {
  WebSession jumped(Settings());
  ASSERT_TRUE(jumped.Start()) << jumped.Messages();
  jumped.SeekToRun(5);
  EXPECT_EQ(jumped.Tick(), RunStart(5));
  jumped.Frame();
  jumped.SeekToRun(2);
  EXPECT_EQ(jumped.Tick(), RunStart(2));
  jumped.SeekToRun(-3);  // clamped to the first run
  EXPECT_EQ(jumped.Tick(), 0u);
  jumped.SeekToRun(99);  // clamped to the last run
  EXPECT_EQ(jumped.Tick(), RunStart(40));
  jumped.SeekToRun(2);

  // Starting over leaves nothing of the showing before: the frame equals
  // that of a showing that went straight to the run.
  WebSession straight(Settings());
  ASSERT_TRUE(straight.Start());
  straight.SeekToRun(2);
  ASSERT_TRUE(jumped.Frame());
  ASSERT_TRUE(straight.Frame());
  EXPECT_EQ(std::memcmp(jumped.Picture(), straight.Picture(), 320 * 200 * 4), 0);
}

TEST(WebSession, ThePagesClockAndTheFixedRateGoOnFromAJump) {
  // The page's clock: seconds since the show began, paused time left out.
  WebSession paced(Settings());
  ASSERT_TRUE(paced.Start());
  paced.AdvanceToSeconds(1.0);
  EXPECT_GT(paced.Tick(), 10u);
  double seconds = 1.0;
  for (int run : {20, 3}) {  // forward, then back (starting over)
    paced.SeekToRun(run);
    seconds += 0.2;  // about 10 ticks
    paced.AdvanceToSeconds(seconds);
    EXPECT_GT(paced.Tick(), RunStart(run) + 5) << "run " << run;
    EXPECT_LT(paced.Tick(), RunStart(run) + 15) << "run " << run;
  }

  // The fixed rate: frame k after a jump shows the jump's moment + k / fps.
  WebSettings s = Settings();
  s.fps = 25;
  WebSession fixed(s);
  ASSERT_TRUE(fixed.Start());
  for (int i = 0; i < 10; ++i) fixed.Frame();
  for (int run : {20, 3}) {
    fixed.SeekToRun(run);
    const uint64_t at = fixed.Now();
    fixed.Frame();
    fixed.Frame();
    EXPECT_GE(fixed.Now(), at + Machine::kTimerHz / 25) << "run " << run;
    EXPECT_LT(fixed.Now(), at + 2 * Machine::kTimerHz / 25) << "run " << run;
  }
}

}  // namespace
}  // namespace swirl
