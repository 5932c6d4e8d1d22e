// Live data files: an edit of omena.dat or tune.dat reaches the running show
// at the tick it was at, and a damaged one never does.
#include "host/live_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/setup_policy.h"
#include "core/demo_main.h"
#include "core/resource_layout.h"
#include "host/host_loop.h"
#include "tests/core/temp_dir.h"

namespace swirl {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// As an editor saves: a new file renamed over the old one.
void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  {
    std::ofstream out(path + ".new", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  fs::rename(path + ".new", path);
}

class FrameDigests final : public FrameOutput {
 public:
  explicit FrameDigests(Demo& demo) : demo_(demo) {}
  bool TakeFrame(const DisplayAdapter& display, uint64_t) override {
    const uint8_t* p = display.memory().data();
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < 320 * 200 * 3; ++i) h = (h ^ p[i]) * 1099511628211ull;
    digests[demo_.frames_presented - 1] = h;
    return true;
  }
  std::string failure() const override { return ""; }
  std::map<uint64_t, uint64_t> digests;

 private:
  Demo& demo_;
};

// One show on the ticks-per-frame schedule, driven frame by frame as the
// window's host drives it.
struct RunningShow {
  RunningShow(const ShowSetup& setup, uint32_t start_tick) : show(BuildShow(setup)) {
    show->pc->console().CaptureOutput(true);
    HostLoopSettings settings;
    settings.ticks_per_frame = kTicksPerFrame;
    loop = std::make_unique<HostLoop>(*show->pc, *show->demo, settings, nullptr);
    digests = std::make_unique<FrameDigests>(*show->demo);
    loop->AddOutput(digests.get());
    started = StartShow(*show, loop.get(), start_tick);
  }
  // Runs until `count` frames have been composed since the start.
  void Frames(size_t count) {
    const size_t until = digests->digests.size() + count;
    while (digests->digests.size() < until && DemoFrame(*show->demo)) {
    }
  }
  uint32_t tick() const { return show->demo->timeline.TickCounter.load(); }

  static constexpr uint32_t kTicksPerFrame = 4;
  std::unique_ptr<Show> show;
  std::unique_ptr<HostLoop> loop;
  std::unique_ptr<FrameDigests> digests;
  bool started = false;
};

class LiveDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ULTRASND", kDefaultUltrasnd, 1);
    for (const char* name : {kResourceFileName, kTuneFileName}) {
      fs::copy_file(std::string(SWIRL_DATA_DIR) + "/" + name, user.File(name));
    }
    setup.data_folders = {user.path().string()};
    setup.demo.end_tick = kTimelineLength;
    std::string error;
    live = LiveData::Open(setup, &error, 0ms);
    ASSERT_NE(live, nullptr) << error;
    live_setup = setup;
    live_setup.data_folders = {live->folder()};
  }

  TempDir user;  // the folder the user edits
  ShowSetup setup, live_setup;
  std::unique_ptr<LiveData> live;
};

// The pixels of the first 256-colour image, turned into their negative: a
// valid edit that the lens runs of the script show.
std::vector<uint8_t> EditedResources(std::vector<uint8_t> omena) {
  const size_t block = omena.size() - kResourceBlockSize;
  const size_t pixels = block + kResourceLayout[46].offset + 10 + 768;
  for (size_t i = 0; i < 320 * 200; ++i) omena[pixels + i] = static_cast<uint8_t>(255 - omena[pixels + i]);
  return omena;
}

TEST_F(LiveDataTest, AnEditReachesTheShowAtTheTickItWasAt) {
  const uint32_t kStart = 12600;  // the lens over the first 256-colour image
  RunningShow before(live_setup, kStart);
  ASSERT_TRUE(before.started) << before.show->pc->console().captured_errors();
  before.Frames(3);
  EXPECT_EQ(live->Poll(LiveData::Clock::now()), LiveData::Change::kNone);

  const std::vector<uint8_t> edited = EditedResources(ReadAll(user.File(kResourceFileName)));
  Save(user.File(kResourceFileName), edited);
  ASSERT_EQ(live->Poll(LiveData::Clock::now()), LiveData::Change::kReloaded) << live->message();
  EXPECT_EQ(ReadAll(live->folder() + "/" + kResourceFileName), edited);

  // The host rebuilds the show from the live folder at the tick it was at;
  // it must show what a fresh run of the edited files shows there, which
  // differs from what the old files showed.
  const uint32_t at = before.tick();
  RunningShow reloaded(live_setup, at);
  ASSERT_TRUE(reloaded.started);
  reloaded.Frames(4);
  before.Frames(4);

  TempDir fresh_dir;
  Save(fresh_dir.File(kResourceFileName), edited);
  fs::copy_file(user.File(kTuneFileName), fresh_dir.File(kTuneFileName));
  ShowSetup fresh_setup = setup;
  fresh_setup.data_folders = {fresh_dir.path().string()};
  RunningShow fresh(fresh_setup, at);
  fresh.Frames(4);

  EXPECT_EQ(reloaded.digests->digests, fresh.digests->digests);
  int differing = 0;
  for (const auto& [pass, digest] : reloaded.digests->digests) {
    ASSERT_TRUE(before.digests->digests.count(pass)) << "pass " << pass;
    differing += before.digests->digests[pass] != digest;
  }
  EXPECT_GT(differing, 0) << "the edit is not seen";
}

TEST_F(LiveDataTest, ADamagedFileIsRefusedAndTheShowKeepsItsData) {
  const std::vector<uint8_t> omena = ReadAll(user.File(kResourceFileName));
  const std::vector<uint8_t> tune = ReadAll(user.File(kTuneFileName));
  std::vector<uint8_t> garbled_picture = omena;
  const size_t picture = omena.size() - kResourceBlockSize + kResourceLayout[17].offset;
  for (size_t i = 0; i < 600; ++i) garbled_picture[picture + i] = 0xFF;
  std::vector<uint8_t> garbled_tune = tune;
  for (size_t i = 0; i < 64; ++i) garbled_tune[i] = static_cast<uint8_t>(i * 37);

  // The reason is the startup's, naming the file as the user knows it,
  // never the copy that was checked.
  struct Case {
    const char* what;
    const char* file;
    std::vector<uint8_t> bytes;
    std::string message;
  };
  const Case cases[] = {
      {"a resource file cut short", kResourceFileName, std::vector<uint8_t>(omena.begin(), omena.begin() + 5000),
       "omena.dat refused: the resource file \"omena.dat\" has 5000 bytes; it needs at least " +
           std::to_string(omena.size())},
      {"a damaged picture stream", kResourceFileName, garbled_picture,
       "omena.dat refused: omena.dat entry 17: stream ends inside an operation; the production goes on with what "
       "can be decoded"},
      {"a tune with a damaged header", kTuneFileName, garbled_tune,
       "tune.dat refused: the music is off: \"tune.dat\": not an MXM module: the first four bytes are 00 25 4A 6F, "
       "not \"MXM\" and a zero byte"},
      {"an empty tune", kTuneFileName, {},
       "tune.dat refused: the music is off: \"tune.dat\": module is 0 bytes, too short to be an MXM module"},
  };
  for (const Case& c : cases) {
    Save(user.File(c.file), c.bytes);
    EXPECT_EQ(live->Poll(LiveData::Clock::now()), LiveData::Change::kRefused) << c.what;
    EXPECT_EQ(live->message(), c.message) << c.what;
    EXPECT_EQ(ReadAll(live->folder() + "/" + kResourceFileName), omena) << c.what;
    EXPECT_EQ(ReadAll(live->folder() + "/" + kTuneFileName), tune) << c.what;
    Save(user.File(c.file), c.file == std::string(kResourceFileName) ? omena : tune);
    // Putting the good version back is a change too, and a good one.
    EXPECT_EQ(live->Poll(LiveData::Clock::now()), LiveData::Change::kReloaded) << c.what << ": " << live->message();
  }
  // After all that the show still starts from the live folder.
  RunningShow show(live_setup, 0);
  EXPECT_TRUE(show.started) << show.show->pc->console().captured_errors();
}

// A data file larger than the show can read is refused before it is
// copied: a sparse omena.dat of 5 GiB would otherwise take as much of the
// temporary folder. One with bytes in front of its block is copied as the
// block alone, which is all the show reads.
TEST_F(LiveDataTest, ADataFileLargerThanTheShowReadsIsNotCopied) {
  const std::vector<uint8_t> omena = ReadAll(user.File(kResourceFileName));
  {
    std::ofstream out(user.File("omena.new"), std::ios::binary);
    out.seekp(5ll << 30);
    out.write(reinterpret_cast<const char*>(omena.data()), static_cast<std::streamsize>(omena.size()));
  }
  fs::rename(user.File("omena.new"), user.File(kResourceFileName));
  EXPECT_EQ(live->Poll(LiveData::Clock::now()), LiveData::Change::kRefused);
  EXPECT_NE(live->message().find("has 5370649007 bytes, more than the show can read (a DOS file holds at most "
                                 "4294967295); it is not copied"),
            std::string::npos)
      << live->message();
  EXPECT_EQ(ReadAll(live->folder() + "/" + kResourceFileName), omena);

  std::vector<uint8_t> prefixed(100000, 0x55);
  prefixed.insert(prefixed.end(), omena.begin(), omena.end());
  Save(user.File(kResourceFileName), prefixed);
  EXPECT_EQ(live->Poll(LiveData::Clock::now()), LiveData::Change::kReloaded) << live->message();
  EXPECT_EQ(ReadAll(live->folder() + "/" + kResourceFileName), omena);

  Save(user.File(kTuneFileName), std::vector<uint8_t>(700001, 0));
  EXPECT_EQ(live->Poll(LiveData::Clock::now()), LiveData::Change::kRefused);
  EXPECT_NE(live->message().find("has 700001 bytes, more than the show can read (the module buffer holds 700000)"),
            std::string::npos)
      << live->message();
}

}  // namespace
}  // namespace swirl
