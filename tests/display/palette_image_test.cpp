#include "display/palette_image.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <set>
#include <tuple>

#include "tools/palette_gen/cielab.h"
#include "tools/palette_gen/colour_key.h"

namespace swirl {
namespace {

constexpr int kColours = 223;

struct Entry {
  int red, green, blue;
};

Entry PaletteEntry(int index) {
  const uint8_t* p = PaletteImage + kPaletteOffset + 3 * index;
  return Entry{p[0], p[1], p[2]};
}

int TableEntry(int key) { return PaletteImage[kColourIndexTableOffset + key]; }

// The key as the 256-colour presenter builds it from a pixel's channels.
int PresenterKey(int red, int green, int blue) { return (red & 62) * 512 + (green & 62) * 16 + (blue & 62) / 2; }

TEST(PaletteImageTest, HeaderIsRix3Of32By1024WithVgaPaletteUncompressed) {
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(PaletteImage), 4), "RIX3");
  EXPECT_EQ(PaletteImage[4] | PaletteImage[5] << 8, 32);
  EXPECT_EQ(PaletteImage[6] | PaletteImage[7] << 8, 1024);
  EXPECT_EQ(PaletteImage[8], 0xAF);
  EXPECT_EQ(PaletteImage[9], 0);
}

TEST(PaletteImageTest, TellingEntries) {
  struct Case {
    int red, green, blue;  // a frame pixel
    int index;
    Entry colour;
  };
  const Case cases[] = {
      {0, 0, 0, 0, {0, 0, 0}},
      {1, 1, 1, 0, {0, 0, 0}},          // the same key as black
      {63, 63, 63, 7, {63, 63, 63}},
      {62, 62, 62, 7, {63, 63, 63}},
      {32, 32, 32, 187, {32, 32, 28}},
      {33, 33, 33, 187, {32, 32, 28}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.red << ", " << c.green << ", " << c.blue);
    const int index = TableEntry(PresenterKey(c.red, c.green, c.blue));
    EXPECT_EQ(index, c.index);
    const Entry e = PaletteEntry(index);
    EXPECT_EQ(std::tie(e.red, e.green, e.blue), std::tie(c.colour.red, c.colour.green, c.colour.blue));
  }
}

TEST(PaletteImageTest, PaletteHoldsDistinctSixBitColoursAndBlackAbove222) {
  std::set<std::tuple<int, int, int>> seen;
  for (int i = 0; i < 256; ++i) {
    const Entry e = PaletteEntry(i);
    SCOPED_TRACE(i);
    EXPECT_LE(e.red, 63);
    EXPECT_LE(e.green, 63);
    EXPECT_LE(e.blue, 63);
    if (i >= kColours) {
      EXPECT_EQ(e.red + e.green + e.blue, 0);
    } else {
      EXPECT_TRUE(seen.insert({e.red, e.green, e.blue}).second) << "duplicate colour";
    }
  }
}

TEST(PaletteImageTest, EveryKeyNamesAnEntryBelow223) {
  int highest = 0;
  for (int key = 0; key < 32768; ++key) highest = std::max(highest, TableEntry(key));
  EXPECT_LE(highest, kColours - 1);
}

// Every key other than the three fixed ones maps to an entry at the least
// distance from the key's colour (channels 2v + 1) of all 223; where two
// entries are equally near either is right.
TEST(PaletteImageTest, KeysMapToTheNearestColourUnderTheCie94Distance) {
  std::array<Lab, kColours> palette;
  for (int i = 0; i < kColours; ++i) {
    const Entry e = PaletteEntry(i);
    palette[i] = LabFromLevels(e.red, e.green, e.blue);
  }
  const int mid_grey_key = PresenterKey(32, 32, 32);
  int checked = 0;
  // Every third key, which meets every value of each 5-bit field.
  for (int key = 1; key < 32767; key += 3) {
    if (key == mid_grey_key) continue;
    const Rgb6 c = KeyColour(key);
    const Lab lab = LabFromLevels(c.red, c.green, c.blue);
    double nearest = std::numeric_limits<double>::infinity();
    for (const Lab& p : palette) nearest = std::min(nearest, SquaredDistance(lab, p));
    ASSERT_EQ(SquaredDistance(lab, palette[TableEntry(key)]), nearest) << "key " << key;
    ++checked;
  }
  EXPECT_GT(checked, 10000);
}

}  // namespace
}  // namespace swirl
