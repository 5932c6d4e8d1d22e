// The page's session: its sound clock, its seeks, and its other clocks after
// a seek; and where the script's ticks fall in time.
#include "host/web/web_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/timeline.h"
#include "host/web/tick_time.h"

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
    if (i == 20) session.SeekTo(RunStart(3));
  });
  EXPECT_GT(p.covered[20], p.covered[19] + 44100) << "the jump did not move the clock";
  // From the jump on, the clock follows the requests as before it.
  for (size_t i = 21; i < p.covered.size(); ++i) {
    const int64_t drift = static_cast<int64_t>(p.covered[i] - p.covered[20]) - static_cast<int64_t>(p.handed[i] - p.handed[20]);
    ASSERT_LT(std::abs(drift), 64) << "request " << i;
  }
}

std::vector<int16_t> Listen(WebSession& session, int requests, int frames) {
  std::vector<int16_t> samples;
  for (int i = 0; i < requests; ++i) {
    const int16_t* out = session.Audio(frames);
    samples.insert(samples.end(), out, out + 2 * frames);
  }
  return samples;
}

TEST(WebSession, AfterAJumpTheSoundIsThatOfAShowingBegunThere) {
  // Forward in place, then back by starting over, each from a moment the
  // sound has reached part-way through a request: what is heard from the
  // jump on is, sample for sample, what a showing begun at that tick
  // plays, and the tune is heard there.
  WebSettings s = Settings();
  s.keep_audio = true;
  s.audio_rate = 44100;
  WebSession jumped(s);
  ASSERT_TRUE(jumped.Start()) << jumped.Messages();
  Listen(jumped, 9, 4410);
  for (const int run : {20, 3}) {
    SCOPED_TRACE(testing::Message() << "a jump to run " << run + 1);
    ASSERT_EQ(jumped.Tick() < RunStart(run), run == 20);
    ASSERT_TRUE(jumped.SeekTo(RunStart(run)));
    s.start_tick = RunStart(run);
    WebSession begun(s);
    ASSERT_TRUE(begun.Start()) << begun.Messages();
    const std::vector<int16_t> heard = Listen(jumped, 10, 441), expected = Listen(begun, 10, 441);
    EXPECT_TRUE(heard == expected) << "the sound after the jump is not that of the run";
    double squares = 0;
    for (int16_t v : heard) squares += static_cast<double>(v) * v;
    EXPECT_GT(std::sqrt(squares / static_cast<double>(heard.size())), 30.0) << "silence after the jump";
    Listen(jumped, 3, 4410);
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

bool SamePicture(const WebSession& a, const WebSession& b) {
  return std::memcmp(a.Picture(), b.Picture(), 320 * 200 * 4) == 0;
}

TEST(WebSession, SeeksLandWhereAskedAndNeverPastTheEnd) {
  WebSession jumped(Settings());
  ASSERT_TRUE(jumped.Start()) << jumped.Messages();
  const uint32_t last = kEndTick - 1;
  struct Case {
    uint32_t to, lands;
  };
  // Forward in place, back (starting over), to the start, and at or past
  // the end tick, which would end the show: the tick before it.
  for (const Case c : {Case{RunStart(5), RunStart(5)}, Case{RunStart(2) + 7, RunStart(2) + 7}, Case{0, 0},
                       Case{RunStart(39), RunStart(39)}, Case{RunStart(40), last}, Case{kEndTick, last},
                       Case{99999, last}}) {
    ASSERT_TRUE(jumped.SeekTo(c.to)) << "to " << c.to;
    EXPECT_EQ(jumped.Tick(), c.lands) << "to " << c.to;
    ASSERT_TRUE(jumped.Frame()) << "the show ended after a seek to " << c.to;
  }
  EXPECT_EQ(jumped.LastTick(), last);

  // Starting over leaves nothing of the showing before: the frame equals
  // that of a showing that went straight there.
  ASSERT_TRUE(jumped.SeekTo(RunStart(2)));
  WebSession straight(Settings());
  ASSERT_TRUE(straight.Start());
  ASSERT_TRUE(straight.SeekTo(RunStart(2)));
  ASSERT_TRUE(jumped.Frame());
  ASSERT_TRUE(straight.Frame());
  EXPECT_TRUE(SamePicture(jumped, straight));
}

TEST(WebSession, ADeterministicSeekShowsTheFramesOfAShowingBegunThere) {
  // The page's ?start-tick and its seek bar in the deterministic mode give
  // the frames of the native --start-tick with the same schedule: the first
  // is composed at the first pass that reaches the tick.
  WebSettings s = Settings();
  s.ticks_per_frame = 64;
  s.start_tick = 3000;
  WebSession begun(s);
  ASSERT_TRUE(begun.Start()) << begun.Messages();
  s.start_tick = 0;
  WebSession sought(s);
  ASSERT_TRUE(sought.Start());
  for (int i = 0; i < 5; ++i) sought.Frame();
  ASSERT_TRUE(sought.SeekTo(3000));
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(begun.Frame());
    ASSERT_TRUE(sought.Frame());
    EXPECT_EQ(begun.Tick(), 3008u + 64u * static_cast<uint32_t>(frame));
    EXPECT_EQ(sought.Tick(), begun.Tick());
    EXPECT_TRUE(SamePicture(begun, sought)) << "frame " << frame;
  }
}

TEST(WebSession, ThePagesClockAndTheFixedRateGoOnFromAJump) {
  // The page's clock: seconds since the show began, paused time left out.
  WebSession paced(Settings());
  ASSERT_TRUE(paced.Start());
  paced.AdvanceToSeconds(1.0);
  EXPECT_GT(paced.Tick(), 10u);
  double seconds = 1.0;
  for (int run : {20, 3}) {  // forward, then back (starting over)
    paced.SeekTo(RunStart(run));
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
    fixed.SeekTo(RunStart(run));
    const uint64_t at = fixed.Now();
    fixed.Frame();  // the seek's frame
    fixed.Frame();
    fixed.Frame();
    EXPECT_GE(fixed.Now(), at + Machine::kTimerHz / 25) << "run " << run;
    EXPECT_LT(fixed.Now(), at + 2 * Machine::kTimerHz / 25) << "run " << run;
  }
}

TEST(TickTime, TicksFallWhereTheShowsClockPutsThem) {
  // The show's own clock at a tick, in real time (one interrupt a pass),
  // against the formula: a tempo the tune does not keep, or a wrong first
  // period, shows here.
  WebSession show(Settings());
  ASSERT_TRUE(show.Start());
  for (uint32_t tick : {1u, 2u, 50u, RunStart(17), RunStart(39), kEndTick - 1}) {
    ASSERT_TRUE(show.SeekTo(tick));
    ASSERT_EQ(show.Tick(), tick);
    const double now = static_cast<double>(show.Now()) / Machine::kTimerHz;
    EXPECT_NEAR(SecondsOfTick(tick), now, 0.001) << "tick " << tick;
  }
}

TEST(TickTime, AMomentWrittenToTheHundredthComesBackToItsTick) {
  for (uint32_t tick = 0; tick < kTimelineLength; ++tick) {
    const double written = std::round(SecondsOfTick(tick) * 100) / 100;
    ASSERT_EQ(TickNearestSeconds(written), tick) << written << " s";
  }
  struct Case {
    double seconds;
    uint32_t tick;
  };
  for (const Case c : {Case{-3, 0}, Case{std::nan(""), 0}, Case{0.02, 0}, Case{0.04, 1}, Case{282.03, 14097},
                       Case{1e12, 4294967295u}}) {
    EXPECT_EQ(TickNearestSeconds(c.seconds), c.tick) << c.seconds;
  }
}

}  // namespace
}  // namespace swirl
