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

// Keeps a digest of the shown frame of every pass, by pass number.
class DigestOutput final : public FrameOutput {
 public:
  explicit DigestOutput(Demo& demo) : demo_(demo) {}
  bool TakeFrame(const DisplayAdapter& display, uint64_t) override {
    digests[demo_.frames_presented - 1] = Fnv(display.memory().data(), 320 * 200 * 3);
    return true;
  }
  std::string failure() const override { return ""; }
  std::map<uint64_t, uint64_t> digests;

 private:
  Demo& demo_;
};

struct Schedule {
  std::optional<uint32_t> ticks_per_frame;
  std::optional<double> fps;
};

// Runs the show from `start_tick` on `schedule` until `end_tick` (or for
// `frames` frames after the start, when given) and gives the digests.
std::map<uint64_t, uint64_t> RunShow(const Schedule& schedule, uint32_t start_tick, uint32_t end_tick,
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
  while (DemoFrame(*show->demo) && (frames == 0 || digests.digests.size() < frames)) {
  }
  return digests.digests;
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
  // run starts, on a frame-rate schedule and on a ticks-per-frame one.
  struct Case {
    Schedule schedule;
    uint32_t start;
  };
  const Schedule fps{std::nullopt, 30.0};
  const Schedule ticks{3u, std::nullopt};
  const Case cases[] = {
      {fps, 1},       {fps, 1000},  {fps, 2640},  {fps, 3500},  {fps, 5100},  {fps, 6600},  {fps, 8000},
      {fps, 9300},    {fps, 12500}, {fps, 13900}, {fps, 14100}, {fps, 14250}, {ticks, 2600}, {ticks, 5000},
      {ticks, 13950}, {ticks, 14230},
  };
  std::map<const Schedule*, std::map<uint64_t, uint64_t>> reference;
  reference[&fps] = RunShow(fps, 0, kTimelineLength);
  reference[&ticks] = RunShow(ticks, 0, kTimelineLength);
  for (const Case& c : cases) {
    const Schedule* key = c.schedule.fps ? &fps : &ticks;
    std::map<uint64_t, uint64_t> seeked = RunShow(c.schedule, c.start, kTimelineLength, 40);
    ASSERT_FALSE(seeked.empty()) << "start " << c.start;
    int compared = 0;
    for (const auto& [pass, digest] : seeked) {
      ASSERT_TRUE(reference[key].count(pass)) << "start " << c.start << " pass " << pass;
      EXPECT_EQ(digest, reference[key][pass]) << "start " << c.start << ", pass " << pass << " (first "
                                              << seeked.begin()->first << ")";
      ++compared;
    }
    EXPECT_GE(compared, 1);
  }
}

}  // namespace
}  // namespace swirl
