// The one PNG writer: what libpng and two independent viewers read back from
// its files, at every kind of picture and compression level.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/png_encoder.h"
#include "common/png_file.h"
#include "tests/core/temp_dir.h"

namespace swirl {
namespace {

// `ok` turns true only once libpng has decoded the whole picture. The sizes are filled in as soon
// as the header is read, so they mean nothing on their own while `ok` is false.
struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// libpng's own reading of `png`, to 8-bit red, green, blue.
Decoded DecodeWithLibpng(const std::vector<uint8_t>& png) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return d;
  // The format has to be set before PNG_IMAGE_SIZE, which works out the buffer size from it: three
  // bytes a pixel here, whatever colour type the file has.
  image.format = PNG_FORMAT_RGB;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  d.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, so the result can be compared byte for
  // byte with a sample's `rgb`.
  d.ok = png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return d;
}

// Gives the same bytes for the same seed, each below `levels`. Indexes count in blocks of seven,
// and every third block repeats the byte before it: bytes 0 to 6 are 0, 7 to 20 are random, 21 to
// 27 all equal byte 20. A picture of seven bytes or fewer is therefore all zero.
std::vector<uint8_t> Noise(size_t bytes, uint32_t seed, int levels) {
  std::mt19937 random(seed);
  // The zero fill matters: byte 0 has no predecessor and copies itself.
  std::vector<uint8_t> v(bytes);
  // Runs of equal bytes among the noise, so that matches are found as well.
  for (size_t i = 0; i < bytes; ++i) v[i] = (i / 7) % 3 == 0 ? v[i > 0 ? i - 1 : 0] : static_cast<uint8_t>(random() % levels);
  return v;
}

// A test picture and the red, green, blue a reader must see.
struct Sample {
  const char* name;
  int width, height;
  PngPixels layout;
  int colours;  // for kIndexed
  std::vector<uint8_t> pixels;
  std::vector<std::array<uint8_t, 3>> palette;
  std::vector<uint8_t> rgb;

  // The picture only points into this sample's vectors, so the sample must outlive it and stay
  // unchanged meanwhile. The colour count comes from the palette itself, which is empty for the
  // layouts without one.
  PngPicture Picture() const {
    PngPicture p;
    p.width = width;
    p.height = height;
    p.layout = layout;
    p.pixels = pixels.data();
    p.palette = palette.data();
    p.colours = static_cast<int>(palette.size());
    return p;
  }
};

// Works out the expected `rgb` here, without the encoder, so that a mistake in the encoder cannot
// hide in the expectation.
Sample MakeSample(const char* name, int width, int height, PngPixels layout, int colours, uint32_t seed) {
  Sample s{name, width, height, layout, colours, {}, {}, {}};
  const size_t pixels = static_cast<size_t>(width) * height;
  if (layout == PngPixels::kIndexed) {
    // Passing `colours` as the number of levels keeps every index below the palette's size, which
    // the lookup into `s.palette` below relies on.
    s.pixels = Noise(pixels, seed, colours);
    const std::vector<uint8_t> colour_bytes = Noise(3 * static_cast<size_t>(colours), seed + 1, 256);
    for (int k = 0; k < colours; ++k) s.palette.push_back({colour_bytes[3 * k], colour_bytes[3 * k + 1], colour_bytes[3 * k + 2]});
    for (uint8_t index : s.pixels) s.rgb.insert(s.rgb.end(), s.palette[index].begin(), s.palette[index].end());
  } else {
    s.pixels = Noise(3 * pixels, seed, 256);
    s.rgb = s.pixels;
    if (layout == PngPixels::kBgr) {
      // Blue, green, red 10, 20, 30 is expected back as 30, 20, 10.
      for (size_t p = 0; p < pixels; ++p) std::swap(s.rgb[3 * p], s.rgb[3 * p + 2]);
    }
  }
  return s;
}

// Every name needs a space: the viewers' test replaces the first one to build a file name, and
// `replace` would throw if `find` found none.
std::vector<Sample> Samples() {
  return {
      MakeSample("rgb 320x200", 320, 200, PngPixels::kRgb, 0, 1),
      MakeSample("bgr 320x200", 320, 200, PngPixels::kBgr, 0, 2),
      MakeSample("rgb 1x1", 1, 1, PngPixels::kRgb, 0, 3),
      MakeSample("bgr 2x3", 2, 3, PngPixels::kBgr, 0, 4),
      MakeSample("rgb 1x300", 1, 300, PngPixels::kRgb, 0, 5),
      MakeSample("indexed 33x17 of 256", 33, 17, PngPixels::kIndexed, 256, 6),
      MakeSample("indexed 5x4 of 1", 5, 4, PngPixels::kIndexed, 1, 7),
      MakeSample("indexed 160x100 of 16", 160, 100, PngPixels::kIndexed, 16, 8),
  };
}

TEST(PngWriter, LibpngReadsBackEveryPictureAtEveryLevel) {
  for (const Sample& s : Samples()) {
    for (int level : {kPngLevelStored, 1, kPngLevelDefault, 9, kPngLevelSmallest}) {
      PngEncoder encoder(level);
      std::vector<uint8_t> png;
      ASSERT_TRUE(encoder.Encode(s.Picture(), png)) << s.name << " level " << level;
      const Decoded d = DecodeWithLibpng(png);
      ASSERT_TRUE(d.ok) << s.name << " level " << level;
      EXPECT_EQ(d.width, s.width) << s.name;
      EXPECT_EQ(d.height, s.height) << s.name;
      EXPECT_EQ(d.rgb, s.rgb) << s.name << " level " << level;
      // A second picture through the same encoder is made as the first was.
      std::vector<uint8_t> again;
      ASSERT_TRUE(encoder.Encode(s.Picture(), again));
      EXPECT_EQ(again, png) << s.name;
    }
  }
}

TEST(PngWriter, RefusesWhatNoFileCanHold) {
  const Sample good = MakeSample("rgb", 4, 4, PngPixels::kRgb, 0, 9);
  const Sample indexed = MakeSample("indexed", 4, 4, PngPixels::kIndexed, 4, 10);
  struct Case {
    const char* name;
    PngPicture picture;
    int level;
  };
  std::vector<Case> cases;
  // Copies a picture that is fit and changes one thing, so each refusal has a single cause. The
  // copies still point into `good` and `indexed`, which therefore have to live as long as `cases`.
  auto with = [&](const char* name, const Sample& base, auto change, int level = kPngLevelDefault) {
    PngPicture p = base.Picture();
    change(p);
    cases.push_back({name, p, level});
  };
  with("no width", good, [](PngPicture& p) { p.width = 0; });
  with("negative height", good, [](PngPicture& p) { p.height = -1; });
  // The buffer still holds only 4x4 pixels, so the refusal has to come before any pixel is read.
  // The same goes for the 257 colours below, with a palette of four.
  with("wider than the reader takes", good, [](PngPicture& p) { p.width = kPngMaxSide + 1; });
  with("no pixels", good, [](PngPicture& p) { p.pixels = nullptr; });
  with("no palette", indexed, [](PngPicture& p) { p.palette = nullptr; });
  with("an empty palette", indexed, [](PngPicture& p) { p.colours = 0; });
  with("257 colours", indexed, [](PngPicture& p) { p.colours = 257; });
  with("level 13", good, [](PngPicture&) {}, 13);
  with("level -1", good, [](PngPicture&) {}, -1);
  for (const Case& c : cases) {
    PngEncoder encoder(c.level);
    // Starts with five bytes in it, so that the check for an empty result shows a refused Encode
    // clears its output.
    std::vector<uint8_t> png(5, 1);
    EXPECT_FALSE(encoder.Encode(c.picture, png)) << c.name;
    EXPECT_TRUE(png.empty()) << c.name;
    EXPECT_NE(PngEncoder::Unfit(c.picture, c.level), nullptr) << c.name;
  }
  TempDir dir;
  std::string error;
  // `cases[0]` is the picture with no width; keep a case with a bad size first, as the message is
  // expected to state the number 8192.
  EXPECT_FALSE(WritePngFile(dir.File("bad.png"), cases[0].picture, &error));
  EXPECT_NE(error.find("bad.png"), std::string::npos) << error;
  EXPECT_NE(error.find("8192"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir.File("bad.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("bad.png.part")));
}

// A file that cannot be opened reads as an empty string, so a viewer that wrote nothing fails the
// comparison with `expected`.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Other programs' readings of the files: Pillow and ImageMagick, each where
// it is installed (Debian packages python3-pil and imagemagick).
TEST(PngWriter, OtherViewersReadTheFilesAsWritten) {
  TempDir dir;
  std::vector<std::string> files;
  std::string expected;  // every file's pixels, one after the other
  for (const Sample& s : Samples()) {
    for (int level : {kPngLevelStored, kPngLevelDefault, kPngLevelSmallest}) {
      // "rgb 320x200" becomes "rgb-320x200-", then the level and ".png". The level keeps the three
      // files of one sample apart.
      files.push_back(dir.File(std::string(s.name).replace(std::string(s.name).find(' '), 1, "-") + "-" +
                               std::to_string(level) + ".png"));
      std::string error;
      ASSERT_TRUE(WritePngFile(files.back(), s.Picture(), &error, false, level)) << error;
      // Appended once for each level, in the order of `files`, because the viewers write out every
      // file's pixels in that order.
      expected.append(s.rgb.begin(), s.rgb.end());
    }
  }
  std::string quoted;
  // The quotes are needed because some names keep a space, such as "indexed-33x17 of 256".
  for (const std::string& f : files) quoted += " '" + f + "'";
  const std::string out = dir.File("pixels.raw"), err = dir.File("err.txt");
  struct Viewer {
    const char* name;
    const char* present;
    std::string command;  // each file's pixels appended to `out`
  } viewers[] = {
      {"Pillow", "/usr/bin/python3 -c 'import PIL' 2>/dev/null",
       "/usr/bin/python3 -c 'import sys\nfrom PIL import Image\nwith open(sys.argv[1], \"wb\") as out:\n"
       "  for name in sys.argv[2:]:\n    im = Image.open(name); im.load(); out.write(im.convert(\"RGB\").tobytes())' '" +
           out + "'" + quoted},
      {"ImageMagick", "command -v stream >/dev/null",
       "for f in" + quoted + "; do stream -map rgb -storage-type char \"$f\" - || exit 1; done >'" + out + "'"},
  };
  int used = 0;
  for (const Viewer& v : viewers) {
    // A probe that exits with anything but 0 counts as the viewer not being installed, and is no
    // failure.
    if (std::system(v.present) != 0) continue;
    ++used;
    // Both viewers write to the same file; without this, one that wrote nothing could pass on the
    // pixels left by the one before.
    std::remove(out.c_str());
    // The parentheses make the redirection cover the whole command, loop included, so the failure
    // message below can show all of its errors.
    const std::string command = "(" + v.command + ") 2>'" + err + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << v.name << ": " << Slurp(err);
    // Compared inside EXPECT_TRUE so that a mismatch does not print both strings, which run to
    // over a million bytes.
    EXPECT_TRUE(Slurp(out) == expected) << v.name << " reads other pixels";
  }
  // One viewer is enough for the test to count; it is skipped only when neither was found.
  if (used == 0) GTEST_SKIP() << "neither Pillow (python3-pil) nor ImageMagick (imagemagick) is installed";
}

}  // namespace
}  // namespace swirl
