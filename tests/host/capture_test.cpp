// The capture's files: PNG frames from the worker pool and the streaming WAV.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/wav_stream.h"
#include "host/frame_capture.h"
#include "tests/core/temp_dir.h"
#include "tests/support/read_file.h"

namespace swirl {
namespace {

using test::PngRgb;
using test::Slurp;

namespace fs = std::filesystem;

// Frame `n` of a moving pattern in whatever mode `display` is in.
void Paint(DisplayAdapter& display, int n) {
  uint8_t* mem = const_cast<uint8_t*>(display.memory().data());
  const size_t bytes = DisplayAdapter::ShownBytes(display.layout());
  for (size_t i = 0; i < bytes; ++i) mem[i] = static_cast<uint8_t>((i * 7 + i / 960 + static_cast<size_t>(n) * 13) % 251);
}

// What a capture is shown, frame by frame: every mode, pictures held for
// several frames, and a palette that changes under unchanged memory.
struct Step {
  const char* what;
  int paint;  // the pattern's frame; -1 leaves the memory as it is
  int mode = 0;  // a mode to set first, 0 none
  int palette = -1;  // a DAC to load first (256-colour mode), -1 none
};
const Step kSteps[] = {
    {"24-bit", 0, DisplayAdapter::kMode24}, {"24-bit, held", -1}, {"24-bit, held again", -1}, {"24-bit, next", 1},
    {"24-bit, held", -1}, {"15-bit", 2, DisplayAdapter::kMode15}, {"15-bit, held", -1},
    {"256 colours", 3, DisplayAdapter::kMode13, 0}, {"256 colours, held", -1},
    {"256 colours, the memory held, the palette not", -1, 0, 1}, {"text", -1, DisplayAdapter::kTextMode},
    {"text, held", -1}, {"24-bit again, all zero as text was", -1, DisplayAdapter::kMode24},
};
constexpr uint64_t kDistinctPictures = 7;

void Show(DisplayAdapter& display, const Step& step) {
  if (step.mode == DisplayAdapter::kMode24 || step.mode == DisplayAdapter::kMode15) display.VesaSetMode(static_cast<uint16_t>(step.mode));
  if (step.mode == DisplayAdapter::kMode13 || step.mode == DisplayAdapter::kTextMode) display.BiosSetMode(static_cast<uint8_t>(step.mode));
  if (step.palette >= 0) {
    display.WritePort(DisplayAdapter::kDacWriteIndexPort, 0);
    for (int i = 0; i < 768; ++i) display.WritePort(DisplayAdapter::kDacDataPort, static_cast<uint8_t>(i * (3 + step.palette)));
  }
  if (step.paint >= 0) Paint(display, step.paint);
}

TEST(FrameCapture, WritesWhatWasShownAndTheSameFilesForAnyNumberOfThreads) {
  std::vector<std::string> first;
  for (int threads : {1, 5}) {
    DisplayAdapter display;
    TempDir dir;
    std::string error;
    auto capture = FrameCapture::Open(dir.File("frames"), false, threads, kPngLevelDefault, &error);
    ASSERT_TRUE(capture) << error;
    std::vector<std::vector<uint8_t>> shown;
    for (const Step& step : kSteps) {
      Show(display, step);
      shown.emplace_back(320 * 200 * 3);
      display.ScanOut(shown.back().data());
      ASSERT_TRUE(capture->TakeFrame(display, shown.size() - 1));
    }
    ASSERT_TRUE(capture->Finish(&error)) << error;
    EXPECT_EQ(capture->counts().written, std::size(kSteps));
    EXPECT_EQ(capture->counts().encoded, kDistinctPictures);  // a picture held is not encoded again
    std::vector<std::string> files;
    for (size_t n = 0; n < shown.size(); ++n) {
      char name[32];
      std::snprintf(name, sizeof(name), "%06zu.png", n);
      files.push_back(Slurp(dir.path() / "frames" / name));
      EXPECT_EQ(PngRgb(dir.path() / "frames" / name), shown[n]) << kSteps[n].what << ", " << threads << " threads";
    }
    if (first.empty()) {
      first = files;
    } else {
      EXPECT_EQ(files, first);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "frames"), fs::directory_iterator()),
              static_cast<long>(std::size(kSteps)));
  }
}

TEST(FrameCapture, RefusesAFolderWithFramesUnlessToldToReplaceThem) {
  TempDir dir;
  fs::create_directories(dir.path() / "f");
  std::ofstream(dir.path() / "f" / "000007.png") << "old";
  std::ofstream(dir.path() / "f" / "notes.txt") << "mine";
  std::string error;
  EXPECT_FALSE(FrameCapture::Open(dir.File("f"), false, 1, kPngLevelDefault, &error));
  EXPECT_NE(error.find("already holds 1 frame files"), std::string::npos) << error;
  EXPECT_NE(error.find("--overwrite"), std::string::npos) << error;
  EXPECT_TRUE(fs::exists(dir.path() / "f" / "000007.png"));

  EXPECT_TRUE(FrameCapture::Open(dir.File("f"), true, 1, kPngLevelDefault, &error)) << error;
  EXPECT_FALSE(fs::exists(dir.path() / "f" / "000007.png"));
  EXPECT_TRUE(fs::exists(dir.path() / "f" / "notes.txt"));  // not a frame: left alone

  // A path that cannot be a folder is refused before any work.
  std::ofstream(dir.path() / "plain") << "x";
  EXPECT_FALSE(FrameCapture::Open(dir.File("plain"), false, 1, kPngLevelDefault, &error));
  EXPECT_NE(error.find("plain"), std::string::npos) << error;
}

TEST(FrameCapture, TakesAsManyThreadsAsTheProcessorsItMayUse) {
  // As under taskset: this thread, which the workers would inherit it from,
  // limited to one, then two of the processors it may use.
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
  std::vector<int> mine;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(c, &all)) mine.push_back(c);
  }
  for (size_t allowed = 1; allowed <= std::min<size_t>(2, mine.size()); ++allowed) {
    cpu_set_t some;
    CPU_ZERO(&some);
    for (size_t k = 0; k < allowed; ++k) CPU_SET(mine[k], &some);
    ASSERT_EQ(sched_setaffinity(0, sizeof(some), &some), 0);
    TempDir dir;
    std::string error;
    auto capture = FrameCapture::Open(dir.File("f"), false, 0, kPngLevelDefault, &error);
    ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
    ASSERT_TRUE(capture) << error;
    EXPECT_EQ(capture->threads(), static_cast<int>(allowed));
  }
}

uint32_t Le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  // Goes from the highest byte down. The cast matters because char may be signed, and a byte of
  // 0x80 or more would then fill the upper bits with ones.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

TEST(WavStream, HeaderTellsTheLengthOnDiskAtEveryStopAndFinishCutsToTheRun) {
  TempDir dir;
  { std::ofstream(dir.File("a.wav")) << "the previous file"; }
  std::string error;
  auto wav = WavStream::Open(dir.File("a.wav"), 48000, &error);
  ASSERT_TRUE(wav) << error;
  ASSERT_NE(wav->writing(), dir.File("a.wav"));
  std::vector<int16_t> chunk(2 * 1000);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<int16_t>(i * 37 - 30000);
  for (int k = 0; k < 300; ++k) {
    wav->Consume(chunk.data(), 1000);
    if (k % 50 == 0) {
      // Whatever is on disk now is a complete file that says how long it
      // is, under its temporary name; the old file is still there.
      const std::string now = Slurp(wav->writing());
      EXPECT_EQ(Slurp(dir.path() / "a.wav"), "the previous file");
      ASSERT_GE(now.size(), 44u);
      EXPECT_EQ(Le32(now, 40) + 44u, now.size()) << k;
      EXPECT_EQ(Le32(now, 4) + 8u, now.size()) << k;
    }
  }
  ASSERT_TRUE(wav->Finish(123456, &error)) << error;
  const std::string done = Slurp(dir.path() / "a.wav");
  EXPECT_EQ(done.size(), 44u + 123456u * 4);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);  // no temporary left
  EXPECT_EQ(Le32(done, 40), 123456u * 4);
  // Little-endian samples in order.
  EXPECT_EQ(static_cast<uint8_t>(done[44]), static_cast<uint8_t>(chunk[0] & 0xFF));
  EXPECT_EQ(static_cast<uint8_t>(done[45]), static_cast<uint8_t>((chunk[0] >> 8) & 0xFF));
}

}  // namespace
}  // namespace swirl
