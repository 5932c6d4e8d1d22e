// swirl-pack's commands on a synthetic resource file: replace refuses what
// cannot fit or cannot be read and then leaves the file as it was; extract
// and replace agree on how pictures look.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gfx/grid_animation.h"
#include "gfx/picture_codec.h"
#include "tests/core/temp_dir.h"
#include "tools/swirl_pack/pack_commands.h"
#include "tools/swirl_pack/png_io.h"
#include "tools/swirl_pack/resource_file.h"

namespace swirl {
namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a command with its standard error captured.
int RunCommand(int (*command)(const Arguments&), const Arguments& args, std::string* err = nullptr) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const int status = command(args);
  const std::string captured = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  if (err != nullptr) *err = captured;
  return status;
}

// An RGB picture from a function of (x, y) giving red, green, blue.
template <typename F>
std::string Png(const TempDir& dir, const std::string& name, int w, int h, F colour) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::array<uint8_t, 3> c = colour(x, y);
      std::copy(c.begin(), c.end(), rgb.begin() + (y * w + x) * 3);
    }
  }
  std::string error;
  const std::string path = dir.File(name);
  EXPECT_TRUE(WritePngRgb(path, w, h, rgb.data(), error)) << error;
  return path;
}

std::array<uint8_t, 3> GreyDisc(int x, int y, int w, int h) {
  const double r = std::hypot(x - w / 2.0, y - h / 2.0) / (h / 3.0);
  const auto v = static_cast<uint8_t>(r < 1 ? 16 * std::lround(12 * (1 - r)) : 0);
  return {v, v, v};
}

class PackCommands : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    ASSERT_EQ(BuildCommand({"--synthetic", "--quiet", "-o", dir_->File("built.dat")}), 0);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    path_ = dir_->File(std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".dat");
    std::filesystem::copy_file(dir_->File("built.dat"), path_, std::filesystem::copy_options::overwrite_existing);
  }

  static TempDir* dir_;
  std::string path_;
};

TempDir* PackCommands::dir_ = nullptr;

TEST_F(PackCommands, ReplaceRefusesWhatCannotFitAndLeavesTheFileUnchanged) {
  const std::vector<uint8_t> before = ReadAll(path_);
  // Noise has no runs to exploit: far more than entry 3's 2,943 bytes.
  uint32_t seed = 1;
  const std::string noise = Png(*dir_, "noise.png", 160, 100, [&](int, int) {
    seed = seed * 1664525u + 1013904223u;
    const auto v = static_cast<uint8_t>(seed >> 24);
    return std::array<uint8_t, 3>{v, v, v};
  });
  std::string err;
  EXPECT_EQ(RunCommand(ReplaceCommand, {path_, "3", noise}, &err), 1);
  EXPECT_NE(err.find("do not fit its slot of 2943 bytes ("), std::string::npos) << err;
  EXPECT_NE(err.find(" over)"), std::string::npos) << err;
  EXPECT_NE(err.find("is unchanged"), std::string::npos) << err;
  EXPECT_TRUE(ReadAll(path_) == before);
  EXPECT_FALSE(std::filesystem::exists(path_ + ".part" + std::to_string(::getpid())));
}

TEST_F(PackCommands, ReplaceRefusesPicturesItCannotUse) {
  const std::vector<uint8_t> before = ReadAll(path_);
  const std::string good = Png(*dir_, "disc.png", 160, 100, [](int x, int y) { return GreyDisc(x, y, 160, 100); });
  const std::vector<uint8_t> png = ReadAll(good);
  WriteAll(dir_->File("truncated.png"), std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2));
  WriteAll(dir_->File("text.png"), std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
  std::vector<uint8_t> spoiled = png;
  spoiled[spoiled.size() / 2] ^= 0xFF;  // a damaged compressed stream or checksum
  WriteAll(dir_->File("spoiled.png"), spoiled);
  const std::string small = Png(*dir_, "small.png", 100, 100, [](int, int) { return std::array<uint8_t, 3>{}; });
  struct Bad {
    Arguments args;
    const char* says;
  };
  const Bad bad[] = {
      {{path_, "3", dir_->File("truncated.png")}, "cannot be read as PNG"},
      {{path_, "3", dir_->File("spoiled.png")}, "cannot be read as PNG"},
      {{path_, "3", dir_->File("text.png")}, "is not a PNG file"},
      {{path_, "3", dir_->File("missing.png")}, "cannot open"},
      {{path_, "3", small}, "is 100x100; this entry takes 160x100 or 320x200"},
      {{path_, "3", good, good}, "takes one picture, not 2"},
      {{path_, "21", good}, "this entry takes 320x200"},
      {{path_, "1", good}, "takes 32x1024"},
      {{path_, "49", good}, "shares entry 0's bytes"},
  };
  for (const Bad& b : bad) {
    std::string err;
    EXPECT_EQ(RunCommand(ReplaceCommand, b.args, &err), 1) << b.says;
    EXPECT_NE(err.find(b.says), std::string::npos) << err;
    EXPECT_TRUE(ReadAll(path_) == before) << b.says;
  }
  EXPECT_EQ(RunCommand(ReplaceCommand, {path_, "50", good}), 2);
  EXPECT_EQ(RunCommand(ReplaceCommand, {path_, "x", good}), 2);
  std::string err;
  WriteAll(dir_->File("short.dat"), std::vector<uint8_t>(1000, 0));
  EXPECT_EQ(RunCommand(ReplaceCommand, {dir_->File("short.dat"), "3", good}, &err), 1);
  EXPECT_NE(err.find("has 1000 bytes; a resource file holds at least 1939887"), std::string::npos) << err;
}

TEST_F(PackCommands, ExtractedPicturesComeBackAsTheSameBytes) {
  // Put a picture in, draw the file, and feed the drawings back: a picture
  // drawn by extract is read by replace as the values it was drawn from.
  const std::string disc = Png(*dir_, "disc3.png", 160, 100, [](int x, int y) { return GreyDisc(x, y, 160, 100); });
  ASSERT_EQ(RunCommand(ReplaceCommand, {path_, "3", disc}), 0);
  const std::string full = Png(*dir_, "full.png", 320, 200, [](int x, int y) {
    const auto v = static_cast<uint8_t>((x % 40 == 0 || y % 50 == 0) ? 8 * 31 : 0);
    return std::array<uint8_t, 3>{v, v, v};
  });
  ASSERT_EQ(RunCommand(ReplaceCommand, {path_, "21", full}), 0);
  const std::vector<uint8_t> placed = ReadAll(path_);
  const std::string out = dir_->File("extracted");
  ASSERT_EQ(RunCommand(ExtractCommand, {path_, out}), 0);
  EXPECT_EQ(RunCommand(ListCommand, {path_}), 0);
  for (const char* name : {"entry_03_half_size_picture.png", "entry_21_full_size_picture.png",
                           "entry_46_256_colour_image.png", "entry_01_colour_map.png"}) {
    const int entry = std::stoi(std::string(name).substr(6, 2));
    std::string err;
    EXPECT_EQ(RunCommand(ReplaceCommand, {path_, std::to_string(entry), out + "/" + name}, &err), 0) << name << err;
  }
  EXPECT_TRUE(ReadAll(path_) == placed);
  std::string error;
  const std::optional<PngImage> sheet = ReadPng(out + "/contact_sheet.png", error);
  ASSERT_TRUE(sheet.has_value()) << error;
  EXPECT_EQ(sheet->width, 10 * 164 + 4);
  EXPECT_EQ(sheet->height, 5 * 116 + 4);
  size_t written = 0;
  for (const auto& e : std::filesystem::directory_iterator(out)) written += e.path().extension() == ".png";
  EXPECT_EQ(written, 50u);  // 49 entries and the sheet
}

TEST_F(PackCommands, ReplaceFitsAnAnimationAndImagesOfAnyColours) {
  std::vector<std::string> frames;
  for (int f = 0; f < 6; ++f) {
    frames.push_back(Png(*dir_, "frame" + std::to_string(f) + ".png", 80, 50, [f](int x, int y) {
      const auto v = static_cast<uint8_t>(8 * std::lround(8 + 7 * std::sin(x * 0.2 + y * 0.1 + f * 0.5)));
      return std::array<uint8_t, 3>{static_cast<uint8_t>(std::min(255, v + 40)), v, v};
    }));
  }
  Arguments args{path_, "11"};
  args.insert(args.end(), frames.begin(), frames.end());
  ASSERT_EQ(RunCommand(ReplaceCommand, args), 0);
  std::string error;
  std::optional<ResourceFile> file = ReadResourceFile(path_, error);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(CheckGridAnimation(file->Entry(11), ResourceSlotSize(11)).error, DecodeError::kNone);
  EXPECT_EQ(file->Entry(11)[0], 6);  // six steps

  // A true-colour picture of far more than 256 colours becomes a 256-colour image.
  const std::string sky = Png(*dir_, "sky.png", 320, 200, [](int x, int y) {
    return std::array<uint8_t, 3>{static_cast<uint8_t>(x * 255 / 319), static_cast<uint8_t>(y * 255 / 199),
                                  static_cast<uint8_t>((x + y) % 256)};
  });
  ASSERT_EQ(RunCommand(ReplaceCommand, {path_, "47", sky}), 0);
  file = ReadResourceFile(path_, error);
  EXPECT_EQ(std::string(file->Entry(47), file->Entry(47) + 4), "RIX3");
  EXPECT_EQ(RunCommand(ListCommand, {path_}), 0);
}

TEST_F(PackCommands, EveryCommandExplainsItself) {
  for (auto command : {BuildCommand, ListCommand, ExtractCommand, ReplaceCommand}) {
    EXPECT_EQ(RunCommand(command, {"--help"}), 0);
    EXPECT_EQ(RunCommand(command, {"--no-such-option", "a", "b", "c"}) != 0, true);
  }
  std::string err;
  EXPECT_EQ(RunCommand(BuildCommand, {"--synthetic"}, &err), 2);
  EXPECT_NE(err.find("no output file"), std::string::npos) << err;
}

}  // namespace
}  // namespace swirl
