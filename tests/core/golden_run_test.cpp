// Whole deterministic runs on the build's data, pinned by digests: the
// screenshot and the shown pixels of one frame from the middle of every run
// of the script that a normal run reaches, and the sound of a short run of
// the program. When the data, the pictures or the sound change on purpose,
// regenerate the digests with
//   SWIRL_UPDATE_GOLDEN=1 ctest -R GoldenRun
// and review the change.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/demo_main.h"
#include "tests/core/loaded_demo.h"
#include "tests/core/temp_dir.h"
#include "tests/support/golden_file.h"
#include "tests/support/sha256.h"

namespace swirl {
namespace {

constexpr uint32_t kTicksPerFrame = 32;

// The frame of pass p shows the state after the handlers of ticks 0 .. 32p - 1
// (pass 0: before any). Kept: pass 0, and for every run that starts before
// the end tick the last pass drawn at or before the run's middle.
std::map<uint64_t, int> KeptPasses() {
  std::map<uint64_t, int> kept = {{0, -1}};
  for (size_t r = 0; r < kTimelineRuns.size(); ++r) {
    const TimelineRun& run = kTimelineRuns[r];
    if (run.first_tick >= kEndTick) continue;
    const uint32_t middle = run.first_tick + run.ticks / 2;
    kept[(middle + 1) / kTicksPerFrame] = static_cast<int>(r);
  }
  return kept;
}

class DigestHost : public FrameHost {
 public:
  DigestHost(Machine& pc, const TimelineState& timeline) : pc_(pc), timeline_(timeline), rgb_(320 * 200 * 3) {}
  void BeforeFrame(uint64_t pass) override {
    if (pass > 0) pc_.RunTimerInterrupts(kTicksPerFrame);
  }
  void FramePresented(uint64_t pass) override {
    auto kept = kept_.find(pass);
    if (kept != kept_.end()) {
      // The run whose handler ran last before this frame was drawn.
      const uint32_t ticks = timeline_.TickCounter.load();
      const int run = ticks == 0 ? -1 : TimelineRunOf(ticks - 1);
      EXPECT_EQ(run, kept->second) << "pass " << pass << " after tick " << ticks;
      if (run >= 0) runs_seen.insert(run);
      pc_.display().ScanOut(rgb_.data());
      char name[32];
      if (run < 0) {
        std::snprintf(name, sizeof name, "start frame %llu", static_cast<unsigned long long>(pass));
      } else {
        std::snprintf(name, sizeof name, "run %02d frame %llu", run + 1, static_cast<unsigned long long>(pass));
      }
      digests[name] = Sha256Hex(rgb_.data(), rgb_.size());
    }
    last_pass = pass;
  }
  std::map<std::string, std::string> digests;
  std::set<int> runs_seen;
  uint64_t last_pass = 0;

 private:
  Machine& pc_;
  const TimelineState& timeline_;
  const std::map<uint64_t, int> kept_ = KeptPasses();
  std::vector<uint8_t> rgb_;
};

std::map<std::string, std::string> ReadGolden(const std::string& path) {
  std::map<std::string, std::string> golden;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t colon = line.find(": ");
    if (!line.empty() && line[0] != '#' && colon != std::string::npos) golden[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return golden;
}

// Compares `digests` with the golden file tests/core/golden/NAME, or with
// SWIRL_UPDATE_GOLDEN set writes them there under the comment `how`.
void MatchGolden(const std::string& name, const std::string& how, const std::map<std::string, std::string>& digests) {
  const std::string path = std::string(SWIRL_SOURCE_DIR) + "/tests/core/golden/" + name;
  if (test::UpdatingGolden()) {
    std::string text = "# " + how + "\n";
    for (const auto& [key, digest] : digests) text += key + ": " + digest + "\n";
    return test::WriteGolden(path, text);
  }
  const std::map<std::string, std::string> golden = ReadGolden(path);
  ASSERT_FALSE(golden.empty()) << "no digests in " << path << "; run with SWIRL_UPDATE_GOLDEN=1";
  for (const auto& [key, digest] : golden) {
    auto got = digests.find(key);
    EXPECT_TRUE(got != digests.end() && got->second == digest)
        << key << ": " << (got == digests.end() ? "missing" : got->second) << ", golden " << digest;
  }
  for (const auto& [key, digest] : digests) EXPECT_EQ(golden.count(key), 1u) << key << " is not in " << path;
}

TEST(GoldenRun, DeterministicRunMatchesItsDigests) {
  TempDir dir;
  Machine pc;
  pc.console().CaptureOutput(true);
  std::string data = BuildDataDir();
  pc.files().SetResolver([&](const std::string& name) {
    return name == "omena.dat" || name == "tune.dat" ? data + "/" + name : dir.File(name);
  });
  Demo demo(pc);
  DigestHost host(pc, demo.timeline);
  demo.host = &host;
  ASSERT_EQ(DemoMain(demo), 0) << pc.console().captured_errors();
  // Every run a normal run reaches has a frame among the digests.
  for (size_t r = 0; r < kTimelineRuns.size(); ++r) {
    if (kTimelineRuns[r].first_tick < kEndTick) {
      EXPECT_EQ(host.runs_seen.count(static_cast<int>(r)), 1u) << "run " << r + 1;
    }
  }
  std::ifstream raw(dir.File("turk.raw"), std::ios::binary);
  std::vector<uint8_t> turk((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  ASSERT_EQ(turk.size(), 192000u);
  host.digests["turk.raw"] = Sha256Hex(turk.data(), turk.size());
  host.digests["frames"] = std::to_string(host.last_pass + 1);

  MatchGolden("deterministic_run.txt",
              "swirl --headless --ticks-per-frame " + std::to_string(kTicksPerFrame) + " on the build's data",
              host.digests);
}

// The sound of the program's own --wav output for the first minute of the
// tune: the mixer, the voices and the replay as a listener hears them.
TEST(GoldenRun, SoundOfAShortRunMatchesItsDigest) {
#ifndef SWIRL_BINARY
  GTEST_SKIP() << "built without the swirl program";
#else
  TempDir dir;
  const std::string args = "--headless --ticks-per-frame 500 --end-tick 3000 --quiet --wav out.wav";
  const std::string command = "cd '" + dir.path().string() + "' && env -u ULTRASND '" SWIRL_BINARY "' --data-dir '" +
                              BuildDataDir() + "' " + args + " >out.txt 2>err.txt </dev/null";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
  std::ifstream in(dir.File("out.wav"), std::ios::binary);
  const std::vector<uint8_t> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(wav.size(), 44u);
  MatchGolden("deterministic_sound.txt", "swirl " + args + " on the build's data",
              {{"out.wav", Sha256Hex(wav.data(), wav.size())}, {"bytes", std::to_string(wav.size())}});
#endif
}

}  // namespace
}  // namespace swirl
