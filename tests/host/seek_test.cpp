// Starting the show anywhere: every frame from the start on must be
// byte-identical to the same frame of a run from tick 0 on the same
// schedule, the sound card and the music running as in a normal run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "common/setup_policy.h"
#include "core/demo_main.h"
#include "host/host_loop.h"
#include "host/show.h"

namespace swirl {
namespace {

uint64_t Fnv(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// What a run showed: the tick and a digest of the shown frame of every pass
// that presented one, by pass number.
struct Shown {
  uint32_t tick;
  uint64_t digest;
  bool operator==(const Shown&) const = default;
};

class DigestOutput final : public FrameOutput {
 public:
  explicit DigestOutput(Demo& demo) : demo_(demo) {}
  bool TakeFrame(const DisplayAdapter& display, uint64_t) override {
    frames[demo_.frames_presented - 1] = {demo_.timeline.TickCounter.load(),
                                          Fnv(display.memory().data(), 320 * 200 * 3)};
    return true;
  }
  std::string failure() const override { return ""; }
  std::map<uint64_t, Shown> frames;

 private:
  Demo& demo_;
};

struct Schedule {
  std::optional<uint32_t> ticks_per_frame;
  std::optional<double> fps;
};

// Runs the show from `start_tick` on `schedule` until `end_tick` (or for
// `frames` frames after the start, when given) and gives what it showed.
std::map<uint64_t, Shown> RunShow(const Schedule& schedule, uint32_t start_tick, uint32_t end_tick,
                                  size_t frames = 0) {
  ShowSetup setup;
  setup.data_folders = {SWIRL_DATA_DIR};
  setup.demo.end_tick = end_tick;
  std::unique_ptr<Show> show = BuildShow(setup);
  show->pc->console().CaptureOutput(true);
  HostLoopSettings settings;
  settings.ticks_per_frame = schedule.ticks_per_frame;
  settings.fps = schedule.fps;
  HostLoop loop(*show->pc, *show->demo, settings, nullptr);
  DigestOutput digests(*show->demo);
  loop.AddOutput(&digests);
  EXPECT_TRUE(StartShow(*show, &loop, start_tick)) << show->pc->console().captured_errors();
  while (DemoFrame(*show->demo) && (frames == 0 || digests.frames.size() < frames)) {
  }
  return digests.frames;
}

class SeekTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("ULTRASND", kDefaultUltrasnd, 1); }
};

TEST_F(SeekTest, EveryFrameFromTheStartMatchesTheRunFromTickZero) {
  // Start points in stretches whose frames depend on earlier ones: the
  // scene that adds onto the frame before (the last run of the script), the
  // warps that carry settings from frame to frame, the flag the second
  // scene routine resets for the reprise of the first run, and ordinary
  // run starts, on a frame-rate schedule and on a ticks-per-frame one. The
  // first frame shown is the first pass at or past the start: a start on a
  // pass's own tick shows that pass (a start a tick late would show the
  // next), one between passes the pass after it; and from there on every
  // pass is shown, each the reference's frame.
  struct Case {
    Schedule schedule;
    uint32_t start;
  };
  const Schedule fps{std::nullopt, 30.0};
  const Schedule ticks{3u, std::nullopt};
  const Case cases[] = {
      {fps, 1},       {fps, 1000},  {fps, 2640},  {fps, 3500},  {fps, 5100},  {fps, 6600},  {fps, 8000},
      {fps, 9300},    {fps, 12500}, {fps, 13900}, {fps, 14100}, {fps, 14250}, {ticks, 2600}, {ticks, 2601},
      {ticks, 5000},  {ticks, 5001}, {ticks, 13950}, {ticks, 14230},
  };
  constexpr size_t kFrames = 40;
  std::map<const Schedule*, std::map<uint64_t, Shown>> reference;
  reference[&fps] = RunShow(fps, 0, kTimelineLength);
  reference[&ticks] = RunShow(ticks, 0, kTimelineLength);
  bool on_a_pass = false;
  for (const Case& c : cases) {
    const std::map<uint64_t, Shown>& whole = reference[c.schedule.fps ? &fps : &ticks];
    auto first = whole.begin();
    while (first != whole.end() && first->second.tick < c.start) ++first;
    std::map<uint64_t, Shown> expected;
    for (auto it = first; it != whole.end() && expected.size() < kFrames; ++it) expected.insert(*it);
    ASSERT_FALSE(expected.empty()) << "start " << c.start << " is past the reference's last frame";
    on_a_pass = on_a_pass || first->second.tick == c.start;
    const std::map<uint64_t, Shown> seeked = RunShow(c.schedule, c.start, kTimelineLength, kFrames);
    ASSERT_FALSE(seeked.empty()) << "start " << c.start;
    EXPECT_EQ(seeked.begin()->first, first->first) << "start " << c.start << ": the first pass shown";
    EXPECT_EQ(seeked.size(), expected.size()) << "start " << c.start;
    for (const auto& [pass, shown] : expected) {
      auto got = seeked.find(pass);
      ASSERT_NE(got, seeked.end()) << "start " << c.start << ": pass " << pass << " (tick " << shown.tick
                                   << ") was not shown";
      EXPECT_EQ(got->second.tick, shown.tick) << "start " << c.start << ", pass " << pass;
      EXPECT_EQ(got->second.digest, shown.digest) << "start " << c.start << ", pass " << pass;
    }
  }
  EXPECT_TRUE(on_a_pass) << "no start falls on a pass's tick: a start a tick late would go unseen";
}

}  // namespace
}  // namespace swirl
