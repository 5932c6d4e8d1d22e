// swirl-pack's commands on a synthetic resource file: replace refuses what
// cannot fit or cannot be read and then leaves the file as it was; extract
// and replace agree on how pictures look.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>

#include "common/png_file.h"
#include "gfx/grid_animation.h"
#include "gfx/picture_codec.h"
#include "tests/core/temp_dir.h"
#include "tools/swirl_pack/pack_commands.h"
#include "tools/swirl_pack/png_io.h"
#include "tools/swirl_pack/resource_file.h"
#include "tools/swirl_pack/resource_view.h"

namespace swirl {
namespace {

// A file that cannot be opened reads as an empty vector, with no failure reported here, so callers
// compare contents or sizes to notice one.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream is flushed and closed as it goes out of scope, so
// the bytes can be read back as soon as this returns.
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs `swirl-pack ARGS...` with its output captured.
int Pack(const Arguments& args, std::string* err = nullptr, std::string* out = nullptr) {
  // The command runs inside the test process, so its output is caught by redirecting the two
  // streams. Both captures are ended before returning, as a second capture of the same stream
  // cannot start while one is open.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const int status = RunSwirlPack(args);
  const std::string captured = testing::internal::GetCapturedStderr();
  const std::string printed = testing::internal::GetCapturedStdout();
  // The strings are overwritten rather than appended to, so a caller can reuse one across commands
  // and sees the last command's text only.
  if (err != nullptr) *err = captured;
  if (out != nullptr) *out = printed;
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
  // The path is returned even if the write failed: a fatal assertion needs a function returning
  // void, so the failure is recorded here and the test goes on.
  EXPECT_TRUE(WritePngRgb(path, w, h, rgb.data(), &error)) << error;
  return path;
}

std::array<uint8_t, 3> GreyDisc(int x, int y, int w, int h) {
  // The distance from the centre in units of a third of the height, so the disc reaches its edge
  // at r = 1.
  const double r = std::hypot(x - w / 2.0, y - h / 2.0) / (h / 3.0);
  // Brightness falls from the centre in steps of 16, giving at most 13 grey levels in even areas.
  // At 160x100 the centre (80, 50) gives 16 * 12 = 192, and (96, 50) has r = 0.48, so 12 * 0.52
  // rounds to 6 and gives 96.
  const auto v = static_cast<uint8_t>(r < 1 ? 16 * std::lround(12 * (1 - r)) : 0);
  return {v, v, v};
}

// The resource file is built once for the suite, and each test works on its own copy, so one
// test's replacements do not reach another. The folder is shared, though, so pictures written by
// different tests need different names unless their contents are the same.
class PackCommands : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    ASSERT_EQ(Pack({"build", "--synthetic", "--quiet", "-o", dir_->File("built.dat")}), 0);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    // Test names are unique within the suite, so naming the copy after the running test keeps the
    // copies apart.
    path_ = dir_->File(std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".dat");
    std::filesystem::copy_file(dir_->File("built.dat"), path_, std::filesystem::copy_options::overwrite_existing);
  }

  // Static because the suite-wide set-up and tear-down run without a fixture object. Valid from
  // the first test's set-up until the suite is torn down.
  static TempDir* dir_;
  std::string path_;
};

TempDir* PackCommands::dir_ = nullptr;

TEST_F(PackCommands, ReplaceRefusesWhatCannotFitAndLeavesTheFileUnchanged) {
  const std::vector<uint8_t> before = ReadAll(path_);
  // Noise has no runs to exploit: far more than entry 3's 2,943 bytes.
  uint32_t seed = 1;
  const std::string noise = Png(*dir_, "noise.png", 160, 100, [&](int, int) {
    // A linear congruential step that wraps at 32 bits. The fixed seed makes the noise the same on
    // every run, and the top byte is taken because the low bits of such a generator repeat after
    // short periods.
    seed = seed * 1664525u + 1013904223u;
    const auto v = static_cast<uint8_t>(seed >> 24);
    return std::array<uint8_t, 3>{v, v, v};
  });
  std::string err;
  EXPECT_EQ(Pack({"replace", path_, "3", noise}, &err), 1);
  // The checks leave out the packed size and the number of bytes over, so the text is tested
  // without fixing how well the packer compresses noise.
  EXPECT_NE(err.find("do not fit its slot of 2943 bytes ("), std::string::npos) << err;
  EXPECT_NE(err.find(" over)"), std::string::npos) << err;
  EXPECT_NE(err.find("fewer levels and larger even areas make a picture smaller"), std::string::npos) << err;
  EXPECT_NE(err.find("is unchanged"), std::string::npos) << err;
  EXPECT_TRUE(ReadAll(path_) == before);
  // The temporary file carries the process id in its name. The command ran in this process, so
  // getpid() gives the same number, and a refusal must leave no such file behind.
  EXPECT_FALSE(std::filesystem::exists(path_ + ".part" + std::to_string(::getpid())));
}

TEST_F(PackCommands, ReplaceRefusesPicturesItCannotUse) {
  const std::vector<uint8_t> before = ReadAll(path_);
  const std::string good = Png(*dir_, "disc.png", 160, 100, [](int x, int y) { return GreyDisc(x, y, 160, 100); });
  const std::vector<uint8_t> png = ReadAll(good);
  // The first half keeps the PNG signature, so this file fails later in reading than the text file
  // below, which has no signature and gets another message.
  WriteAll(dir_->File("truncated.png"), std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2));
  WriteAll(dir_->File("text.png"), std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
  std::vector<uint8_t> spoiled = png;
  spoiled[spoiled.size() / 2] ^= 0xFF;  // a damaged compressed stream or checksum
  WriteAll(dir_->File("spoiled.png"), spoiled);
  const std::string small = Png(*dir_, "small.png", 100, 100, [](int, int) { return std::array<uint8_t, 3>{}; });
  // An animation's steps with the middle one missing: the rest would be
  // stored a place early.
  std::filesystem::create_directories(dir_->File("gap"));
  for (const char* step : {"gap/step_0000.png", "gap/step_0002.png"}) {
    Png(*dir_, step, 80, 50, [](int x, int y) { return GreyDisc(x, y, 80, 50); });
  }
  struct Bad {
    Arguments args;  // after "replace"
    const char* says;
  };
  // Status 1 is expected for all of these: the entry number is valid but the pictures are not
  // usable. The good picture is 160x100, so it also serves as a wrong size for entry 21, which
  // takes 320x200 only, and for entry 1, a 32x1024 table.
  const Bad bad[] = {
      {{path_, "3", dir_->File("truncated.png")}, "cannot be read as PNG"},
      {{path_, "3", dir_->File("spoiled.png")}, "cannot be read as PNG"},
      {{path_, "3", dir_->File("text.png")}, "is not a PNG file"},
      {{path_, "3", dir_->File("missing.png")}, "cannot open"},
      {{path_, "3", small}, "is 100x100; this entry takes 160x100 or 320x200"},
      {{path_, "3", good, good}, "takes one picture, not 2"},
      {{path_, "21", good}, "this entry takes 320x200"},
      {{path_, "1", good}, "takes 32x1024"},
      {{path_, "11", dir_->File("gap")}, "has no step_0001.png; an animation's steps run from step_0000.png without a gap"},
  };
  for (const Bad& b : bad) {
    std::string err;
    Arguments args{"replace"};
    args.insert(args.end(), b.args.begin(), b.args.end());
    EXPECT_EQ(Pack(args, &err), 1) << b.says;
    EXPECT_NE(err.find(b.says), std::string::npos) << err;
    // Compared after every case, so a refusal that still wrote to the file is reported beside the
    // case that caused it.
    EXPECT_TRUE(ReadAll(path_) == before) << b.says;
  }
  std::string err;
  // Status 2 marks an entry that cannot be named as a target: one that shares another's bytes, a
  // number past the last entry, or text that is no number.
  EXPECT_EQ(Pack({"replace", path_, "49", good}, &err), 2);
  EXPECT_NE(err.find("shares entry 0's bytes"), std::string::npos) << err;
  EXPECT_EQ(Pack({"replace", path_, "50", good}), 2);
  EXPECT_EQ(Pack({"replace", path_, "x", good}), 2);
  WriteAll(dir_->File("short.dat"), std::vector<uint8_t>(1000, 0));
  EXPECT_EQ(Pack({"replace", dir_->File("short.dat"), "3", good}, &err), 1);
  EXPECT_NE(err.find("has 1000 bytes; a resource file holds at least 1939887"), std::string::npos) << err;
}

TEST_F(PackCommands, ExtractedPicturesComeBackAsTheSameBytes) {
  // Put a picture in, draw the file, and feed the drawings back: a picture
  // drawn by extract is read by replace as the values it was drawn from.
  const std::string disc = Png(*dir_, "disc3.png", 160, 100, [](int x, int y) { return GreyDisc(x, y, 160, 100); });
  ASSERT_EQ(Pack({"replace", path_, "3", disc}), 0);
  // A grid of lines, with columns 0, 40, ... 280 and rows 0, 50, 100 and 150 at level 248 and the
  // rest black.
  const std::string full = Png(*dir_, "full.png", 320, 200, [](int x, int y) {
    const auto v = static_cast<uint8_t>((x % 40 == 0 || y % 50 == 0) ? 8 * 31 : 0);
    return std::array<uint8_t, 3>{v, v, v};
  });
  ASSERT_EQ(Pack({"replace", path_, "21", full}), 0);
  // Taken after both pictures are in, so it is the state that feeding the drawings back must
  // reproduce.
  const std::vector<uint8_t> placed = ReadAll(path_);
  const std::string out = dir_->File("extracted");
  ASSERT_EQ(Pack({"extract", path_, out}), 0);
  EXPECT_EQ(Pack({"list", path_}), 0);
  for (const char* name : {"entry_03_half_size_picture.png", "entry_21_full_size_picture.png",
                           "entry_46_256_colour_image.png", "entry_01_colour_map.png"}) {
    // The two digits after "entry_" are the entry's number: "entry_03_..." gives "03", then 3.
    const int entry = std::stoi(std::string(name).substr(6, 2));
    std::string err;
    EXPECT_EQ(Pack({"replace", path_, std::to_string(entry), out + "/" + name}, &err), 0) << name << err;
  }
  // One comparison after all four replacements is enough: each must give back the bytes it found,
  // and a difference left by any of them would still show here.
  EXPECT_TRUE(ReadAll(path_) == placed);
  std::string error;
  const std::optional<PngImage> sheet = ReadPng(out + "/contact_sheet.png", error);
  ASSERT_TRUE(sheet.has_value()) << error;
  // Ten cells of 164 pixels across and five of 116 down, with 4 pixels more each way: 1644x584,
  // room for 50 entries.
  EXPECT_EQ(sheet->width, 10 * 164 + 4);
  EXPECT_EQ(sheet->height, 5 * 116 + 4);
  size_t written = 0, folders = 0;
  // The iteration does not descend into folders, so the PNG files of the animation steps are not
  // counted among the pictures.
  for (const auto& e : std::filesystem::directory_iterator(out)) {
    written += e.path().extension() == ".png";
    folders += e.is_directory();
  }
  EXPECT_EQ(written, 42u);  // 41 pictures and the sheet
  EXPECT_EQ(folders, 8u);   // the steps of each animation

  // Extracted again over the same folder after entry 11 got shorter, its
  // folder holds the new steps only, so that it goes back as they are.
  const std::string step = out + "/entry_11_grid_animation/step_0000.png";
  // The same picture may be given more than once; three times makes an animation of three steps.
  ASSERT_EQ(Pack({"replace", path_, "11", step, step, step}), 0);
  // Without --force, extracting into a folder that already holds an extraction is refused.
  EXPECT_EQ(Pack({"extract", path_, out}), 1);
  ASSERT_EQ(Pack({"extract", path_, out, "--force"}), 0);
  size_t steps = 0;
  for (const auto& e : std::filesystem::directory_iterator(out + "/entry_11_grid_animation")) steps += e.is_regular_file();
  EXPECT_EQ(steps, 3u);
}

TEST_F(PackCommands, ReplaceFitsAnAnimationAndImagesOfAnyColours) {
  std::vector<std::string> frames;
  for (int f = 0; f < 6; ++f) {
    frames.push_back(Png(*dir_, "frame" + std::to_string(f) + ".png", 80, 50, [f](int x, int y) {
      // The rounded term runs from 1 to 15, so v is a multiple of 8 from 8 to 120. Red is 40
      // higher, which gives the frames colour as well as movement.
      const auto v = static_cast<uint8_t>(8 * std::lround(8 + 7 * std::sin(x * 0.2 + y * 0.1 + f * 0.5)));
      return std::array<uint8_t, 3>{static_cast<uint8_t>(std::min(255, v + 40)), v, v};
    }));
  }
  Arguments args{"replace", path_, "11"};
  args.insert(args.end(), frames.begin(), frames.end());
  ASSERT_EQ(Pack(args), 0);
  std::string error;
  std::optional<ResourceFile> file = ReadResourceFile(path_, error);
  ASSERT_TRUE(file.has_value());
  // The whole slot is passed, not the record's own length, so the check must also accept a record
  // that ends before its slot does.
  EXPECT_EQ(CheckGridAnimation(file->Entry(11), ResourceSlotSize(11)).error, DecodeError::kNone);
  // The step count is stored low byte first, so for a count below 256 the first byte is the count
  // itself.
  EXPECT_EQ(file->Entry(11)[0], 6);  // six steps

  // A true-colour picture of far more than 256 colours becomes a 256-colour image.
  const std::string sky = Png(*dir_, "sky.png", 320, 200, [](int x, int y) {
    // Red takes all of 0..255 across the width and green 200 values down the height, so the
    // picture has thousands of distinct colours and must be reduced.
    return std::array<uint8_t, 3>{static_cast<uint8_t>(x * 255 / 319), static_cast<uint8_t>(y * 255 / 199),
                                  static_cast<uint8_t>((x + y) % 256)};
  });
  ASSERT_EQ(Pack({"replace", path_, "47", sky}), 0);
  // The object read earlier holds the file as it was before this replacement, so the file is read
  // again.
  file = ReadResourceFile(path_, error);
  EXPECT_EQ(std::string(file->Entry(47), file->Entry(47) + 4), "RIX3");
  EXPECT_EQ(Pack({"list", path_}), 0);
}

TEST_F(PackCommands, ReplaceWritesThroughALinkKeepsTheModeAndLosesNoConcurrentChange) {
  const std::string disc = Png(*dir_, "disc_link.png", 160, 100, [](int x, int y) { return GreyDisc(x, y, 160, 100); });
  const std::string link = path_ + ".link";
  std::filesystem::create_symlink(path_, link);
  // Read and write for the owner and read for the group, a mode a newly created file would not
  // usually get, so losing it in the replacement would show.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                          std::filesystem::perms::group_read);
  ASSERT_EQ(Pack({"replace", link, "3", disc}), 0);
  // Had the new file been put in place of the link itself, the link would now be a regular file
  // and its target would still hold the old picture.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::status(path_).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  // The starting point for both rounds below, with entry 3 already replaced and entries 2 and 21
  // as built.
  const std::vector<uint8_t> after_link = ReadAll(path_);

  // Two replacements of different entries at once, in two processes: both
  // land.
  const std::string full = Png(*dir_, "full_lock.png", 320, 200, [](int x, int) {
    const auto v = static_cast<uint8_t>(x % 64 < 32 ? 200 : 0);
    return std::array<uint8_t, 3>{v, v, v};
  });
  // The coordinates are swapped, so the disc's centre lies at column 50, row 80 and the bottom
  // edge cuts it off.
  const std::string other = Png(*dir_, "disc_lock.png", 160, 100, [](int x, int y) { return GreyDisc(y, x, 160, 100); });
  for (int round = 0; round < 2; ++round) {
    const pid_t child = fork();
    if (child == 0) {
      // The child's output goes nowhere, so that it does not mix with the test's own. Status 3
      // tells a failed redirection from the command's own statuses.
      if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(3);
      // _exit skips the exit handlers and buffered output inherited from the parent, so the child
      // ends with the command's status and does not act as a second test runner.
      _exit(RunSwirlPack({"replace", path_, "21", full}));
    }
    const int mine = Pack({"replace", path_, "2", other});
    int status = 0;
    // The child must have finished before the file is read, or its change might not be there yet.
    // Waiting before the assertions also means that a failure leaves no child behind.
    waitpid(child, &status, 0);
    ASSERT_EQ(mine, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string error;
    const std::optional<ResourceFile> file = ReadResourceFile(path_, error);
    ASSERT_TRUE(file.has_value()) << error;
    const std::vector<uint8_t> was = after_link;
    // The entries' block is the last kResourceBlockSize bytes of the file, and the layout's
    // offsets count from its start.
    const size_t block = was.size() - kResourceBlockSize;
    // Both slots must differ from the starting point. If one process had written back a copy read
    // before the other's change, one of the two would still hold its old bytes.
    EXPECT_NE(std::memcmp(file->Entry(2), was.data() + block + kResourceLayout[2].offset, ResourceSlotSize(2)), 0);
    EXPECT_NE(std::memcmp(file->Entry(21), was.data() + block + kResourceLayout[21].offset, ResourceSlotSize(21)), 0);
    // The next round compares with the same starting point, so without this the first round's
    // changes would satisfy it even if a new one were lost.
    WriteAll(path_, after_link);
  }
}

TEST_F(PackCommands, ReplaceJudgesAPictureBySizeBeforeDecodingAndReportsHowCloseAnEditCame) {
  // A picture of the wrong size is refused from its header: a 4096x4096 one
  // needs 48 MB decoded, and the message names its size.
  const std::string big = Png(*dir_, "big.png", 4096, 4096, [](int, int) { return std::array<uint8_t, 3>{}; });
  std::string err, out;
  EXPECT_EQ(Pack({"replace", path_, "16", big}, &err), 1);
  EXPECT_NE(err.find("is 4096x4096; this entry takes 160x100 or 320x200"), std::string::npos) << err;
  // A saturated colour the layers cannot hold is stored as close as they
  // allow, and said so.
  const std::string loud = Png(*dir_, "loud.png", 320, 200, [](int x, int) {
    return std::array<uint8_t, 3>{static_cast<uint8_t>(x < 160 ? 255 : 0), 0, static_cast<uint8_t>(x < 160 ? 0 : 255)};
  });
  ASSERT_EQ(Pack({"replace", path_, "16", loud}, &err, &out), 0) << err;
  // An inexact result is still a success: the status is 0 and the difference is told on standard
  // output, measured on the six-bit scale of 0 to 63.
  EXPECT_NE(out.find("stored as close as the format allows"), std::string::npos) << out;
  EXPECT_NE(out.find("of 63 in a channel"), std::string::npos) << out;
}

TEST_F(PackCommands, ReplaceFitsAPictureOfAnotherSizeAndSaysWhenColourIsDropped) {
  const std::string wide = Png(*dir_, "wide.png", 500, 300, [](int x, int y) { return GreyDisc(x, y, 500, 300); });
  std::string err, out;
  // A size the entry does not take is refused unless --fit is given, so a picture is not scaled or
  // cut without being asked for.
  EXPECT_EQ(Pack({"replace", path_, "3", wide}, &err), 1);
  EXPECT_NE(err.find("is 500x300; this entry takes 160x100 or 320x200"), std::string::npos) << err;
  // The scale is the larger of 320/500 = 0.64 and 200/300 = 0.667, so that the picture covers the
  // entry: 333x200, of which 13 columns are then cut.
  ASSERT_EQ(Pack({"replace", path_, "3", wide, "--fit"}, &err, &out), 0) << err;
  EXPECT_NE(out.find("fitted \"" + wide + "\" to 320x200: scaled 500x300 by 0.667 to 333x200"), std::string::npos) << out;
  EXPECT_EQ(err.find("colour"), std::string::npos) << err;  // grey into grey: nothing dropped
  const std::string red = Png(*dir_, "red.png", 160, 100, [](int, int) { return std::array<uint8_t, 3>{200, 0, 0}; });
  ASSERT_EQ(Pack({"replace", path_, "3", red}, &err, &out), 0) << err;
  // Dropping the colour is a warning on standard error; the picture is stored all the same and the
  // status is 0.
  EXPECT_NE(err.find("has colour; entry 3 (half-size picture) holds grey levels only"), std::string::npos) << err;
  EXPECT_EQ(Pack({"replace", path_, "1", wide, "--fit"}, &err), 1);
  EXPECT_NE(err.find("is a table, not a picture; --fit cannot make one"), std::string::npos) << err;
}

TEST_F(PackCommands, AColourPictureDrawnElsewhereIsFittedFromItsColoursAlone) {
  // The true-colour drawing of entry 16 without the values extract carries
  // in the low bits (as a picture editor that rewrote every pixel leaves
  // it): its colours alone bring back the stored picture.
  std::string error;
  const std::optional<ResourceFile> file = ReadResourceFile(path_, error);
  ASSERT_TRUE(file.has_value()) << error;
  // Each call starts from a fresh codec state, so the two results compared below depend on the
  // entry's bytes alone. The 18000 bytes are 160x100 luminance values and two colour grids of 1000
  // each.
  auto unpack = [](const ResourceFile& f) {
    PictureCodecState state;
    std::vector<uint8_t> pixels(18000);
    UnpackPicture(state, f.Entry(16), ResourceSlotSize(16), pixels.data(), pixels.size());
    return pixels;
  };
  const std::vector<uint8_t> stored = unpack(*file);
  const RgbImage drawn = DrawColourPicture(stored.data(), kTrueColourPhase);
  ASSERT_TRUE(WritePngRgb(dir_->File("drawn16.png"), 320, 200, drawn.rgb.data(), &error)) << error;
  std::string out;
  ASSERT_EQ(Pack({"replace", path_, "16", dir_->File("drawn16.png")}, nullptr, &out), 0);
  EXPECT_NE(out.find("stored exactly"), std::string::npos) << out;
  // The stored values are compared rather than the packed bytes, so the test holds even if the
  // same picture is packed differently.
  EXPECT_TRUE(unpack(*ReadResourceFile(path_, error)) == stored);
}

}  // namespace
}  // namespace swirl
