// The capture's files: PNG frames from the worker pool and the streaming WAV.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/wav_stream.h"
#include "host/frame_capture.h"
#include "tests/core/temp_dir.h"

namespace swirl {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A display in the 24-bit mode showing frame `n` of a moving pattern.
void Paint(DisplayAdapter& display, int n) {
  uint8_t* mem = const_cast<uint8_t*>(display.memory().data());
  for (int p = 0; p < 320 * 200; ++p) {
    mem[3 * p + 0] = static_cast<uint8_t>(4 * ((p + n) % 64));      // blue
    mem[3 * p + 1] = static_cast<uint8_t>(4 * ((p / 320) % 64));    // green
    mem[3 * p + 2] = static_cast<uint8_t>(4 * ((n * 7) % 64));      // red
  }
}

std::vector<uint8_t> DecodeRgb(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  return rgb;
}

TEST(FrameCapture, WritesTheSameFilesForAnyNumberOfThreadsAndTheRightPixels) {
  DisplayAdapter display;
  display.VesaSetMode(DisplayAdapter::kMode24);
  std::vector<std::string> first;
  for (int threads : {1, 5}) {
    TempDir dir;
    std::string error;
    auto capture = FrameCapture::Open(dir.File("frames"), false, threads, &error);
    ASSERT_TRUE(capture) << error;
    for (int n = 0; n < 24; ++n) {
      Paint(display, n);
      ASSERT_TRUE(capture->TakeFrame(display, static_cast<uint64_t>(n)));
    }
    ASSERT_TRUE(capture->Finish(&error)) << error;
    std::vector<std::string> files;
    for (int n = 0; n < 24; ++n) {
      char name[16];
      std::snprintf(name, sizeof(name), "%06d.png", n);
      files.push_back(Slurp(dir.path() / "frames" / name));
    }
    if (first.empty()) {
      first = files;
      // What the display showed, red first: the 24-bit memory is blue, green, red.
      std::vector<uint8_t> shown(320 * 200 * 3);
      display.ScanOut(shown.data());
      EXPECT_EQ(DecodeRgb(dir.path() / "frames" / "000023.png"), shown);
    } else {
      EXPECT_EQ(files, first);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "frames"), fs::directory_iterator()), 24);
  }
}

TEST(FrameCapture, RefusesAFolderWithFramesUnlessToldToReplaceThem) {
  TempDir dir;
  fs::create_directories(dir.path() / "f");
  std::ofstream(dir.path() / "f" / "000007.png") << "old";
  std::ofstream(dir.path() / "f" / "notes.txt") << "mine";
  std::string error;
  EXPECT_FALSE(FrameCapture::Open(dir.File("f"), false, 1, &error));
  EXPECT_NE(error.find("already holds 1 frame files"), std::string::npos) << error;
  EXPECT_NE(error.find("--overwrite"), std::string::npos) << error;
  EXPECT_TRUE(fs::exists(dir.path() / "f" / "000007.png"));

  EXPECT_TRUE(FrameCapture::Open(dir.File("f"), true, 1, &error)) << error;
  EXPECT_FALSE(fs::exists(dir.path() / "f" / "000007.png"));
  EXPECT_TRUE(fs::exists(dir.path() / "f" / "notes.txt"));  // not a frame: left alone

  // A path that cannot be a folder is refused before any work.
  std::ofstream(dir.path() / "plain") << "x";
  EXPECT_FALSE(FrameCapture::Open(dir.File("plain"), false, 1, &error));
  EXPECT_NE(error.find("plain"), std::string::npos) << error;
}

uint32_t Le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

TEST(WavStream, HeaderTellsTheLengthOnDiskAtEveryStopAndFinishCutsToTheRun) {
  TempDir dir;
  std::string error;
  auto wav = WavStream::Open(dir.File("a.wav"), 48000, &error);
  ASSERT_TRUE(wav) << error;
  std::vector<int16_t> chunk(2 * 1000);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<int16_t>(i * 37 - 30000);
  for (int k = 0; k < 300; ++k) {
    wav->Consume(chunk.data(), 1000);
    if (k % 50 == 0) {
      // Whatever is on disk now is a complete file that says how long it is.
      const std::string now = Slurp(dir.path() / "a.wav");
      ASSERT_GE(now.size(), 44u);
      EXPECT_EQ(Le32(now, 40) + 44u, now.size()) << k;
      EXPECT_EQ(Le32(now, 4) + 8u, now.size()) << k;
    }
  }
  ASSERT_TRUE(wav->Finish(123456, &error)) << error;
  const std::string done = Slurp(dir.path() / "a.wav");
  EXPECT_EQ(done.size(), 44u + 123456u * 4);
  EXPECT_EQ(Le32(done, 40), 123456u * 4);
  // Little-endian samples in order.
  EXPECT_EQ(static_cast<uint8_t>(done[44]), static_cast<uint8_t>(chunk[0] & 0xFF));
  EXPECT_EQ(static_cast<uint8_t>(done[45]), static_cast<uint8_t>((chunk[0] >> 8) & 0xFF));
}

}  // namespace
}  // namespace swirl
