/*
 * Checks the coordinate-map remappers against results worked out independently. The fixture holds
 * the sources (a picture plane, a blue-green-red frame and a palette image), a pair of maps and a
 * table of row starts. A test fills the maps, runs a remapper into a fresh buffer and compares the
 * pixels with a formula, a table of cases or the plain form of the same routine. Map entries count
 * 1/256 of a source pixel. Positions outside the source read as 0 or black, except in the image
 * remapper, which takes the nearest edge pixel.
 */
#include "warp/remappers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace swirl {
namespace {

// Source patterns are chosen so that a wrong fetch shows: the pixels of the frame all differ from
// each other, and neither the picture nor the frame contains the value that stands for outside.
class RemapperTest : public ::testing::Test {
 protected:
  RemapperTest()
      : map_block_(kCoordMapsBytes),
        maps_(CoordMapsInBlock(map_block_.data())),
        row_offsets_(kScreenHeight),
        picture_(kScreenPixels),
        frame_(3 * kScreenPixels),
        image_(kImageBytes) {
    // The remappers find a source row through this table, so entry y is the index of the row's
    // first pixel, counted in pixels and not bytes.
    for (int y = 0; y < kScreenHeight; ++y) row_offsets_[y] = 320u * y;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const int p = y * kScreenWidth + x;
        // Values run from 1 to 63. A 0 in a result can then come only from outside the source, and
        // 63 is also the cap of the luma sum, so a picture value alone is never cut.
        picture_[p] = static_cast<uint8_t>(1 + (x * 7 + y * 13) % 63);  // never 0
        // The column wraps at 256, so columns 44 and 300 both store 44 here. The third byte tells
        // them apart, since 256 leaves 4 when divided by 63, and being at least 1 it keeps every
        // frame pixel from being black.
        frame_[3 * p + 0] = static_cast<uint8_t>(x);
        frame_[3 * p + 1] = static_cast<uint8_t>(y);
        frame_[3 * p + 2] = static_cast<uint8_t>(1 + (x + y) % 63);
        image_[kImagePixelOffset + p] = static_cast<uint8_t>(x * 3 + y * 5);
      }
    }
    for (int c = 0; c < 256; ++c) {  // red, green, blue, each distinct
      // Entry 70 becomes red 6, green 17, blue 57. Entries 64 apart share red and blue but differ
      // by 16 in green, so no two entries are the same colour.
      image_[kImagePaletteOffset + 3 * c + 0] = static_cast<uint8_t>(c % 64);
      image_[kImagePaletteOffset + 3 * c + 1] = static_cast<uint8_t>((c / 4) % 64);
      image_[kImagePaletteOffset + 3 * c + 2] = static_cast<uint8_t>(63 - c % 64);
    }
  }

  // u and v are called with the screen column and row and give the source position for that pixel
  // in 1/256 steps, so 256 moves one whole source pixel.
  template <class U, class V>
  void FillMaps(U u, V v) {
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        maps_.u[y * kScreenWidth + x] = u(x, y);
        maps_.v[y * kScreenWidth + x] = v(x, y);
      }
    }
  }
  void FillIdentityMaps() {
    // 256 * x is the very start of column x, with a fraction of 0, so each screen pixel reads its
    // own place.
    FillMaps([](int x, int) { return 256 * x; }, [](int, int y) { return 256 * y; });
  }

  // The frame pixel (blue, green, red) that image pixel n shows.
  std::array<uint8_t, 3> ImageColour(int n) const {
    // The pixel's byte is a palette index, and each palette entry takes three bytes, hence the
    // factor 3.
    const uint8_t* c = &image_[kImagePaletteOffset + 3 * image_[kImagePixelOffset + n]];
    // The palette stores red first and the frame blue first, so the order is turned round.
    return {c[2], c[1], c[0]};
  }
  std::array<uint8_t, 3> FramePixel(const std::vector<uint8_t>& f, int p) const {
    return {f[3 * p], f[3 * p + 1], f[3 * p + 2]};
  }

  // maps_ is made from this block's data pointer. Members are built in the order of declaration,
  // so the block must stay above maps_, and it must not be resized afterwards.
  std::vector<uint8_t> map_block_;
  CoordMaps maps_;
  std::vector<uint32_t> row_offsets_;
  std::vector<uint8_t> picture_;
  std::vector<uint8_t> frame_;
  std::vector<uint8_t> image_;
};

TEST_F(RemapperTest, IdentityMapsCopyTheSource) {
  FillIdentityMaps();
  // 0xEE is 238, above the picture's highest value of 63, so a pixel the remapper failed to write
  // cannot pass for a copied one.
  std::vector<uint8_t> plane(kScreenPixels, 0xEE);
  WarpPicturePlane(picture_.data(), plane.data(), maps_, row_offsets_.data());
  EXPECT_EQ(plane, picture_);

  std::vector<uint8_t> backdrop(3 * kScreenPixels, 0xEE);
  WarpFrameToBackdrop(frame_.data(), backdrop.data(), maps_, row_offsets_.data());
  EXPECT_EQ(backdrop, frame_);

  // The one spare byte catches a remapper that stores four bytes for a three-byte pixel: at the
  // last pixel the fourth byte would land here.
  std::vector<uint8_t> shown(3 * kScreenPixels + 1, 0xEE);
  WarpImageToFrame(image_.data(), shown.data(), maps_, row_offsets_.data());
  for (int p = 0; p < kScreenPixels; ++p) {
    ASSERT_EQ(FramePixel(shown, p), ImageColour(p)) << p;
  }
  EXPECT_EQ(shown.back(), 0xEE) << "wrote past the frame";
}

// Random maps reaching well outside the source on every side, each remapper
// against the formula written out per pixel.
TEST_F(RemapperTest, RandomMapsMatchThePerPixelFormulas) {
  // A fixed seed gives the same maps on each run, so a failure can be repeated.
  std::mt19937 random(11);
  // In whole pixels this is columns -118 to 437, against the valid 0 to 319.
  std::uniform_int_distribution<int32_t> coord(-30000, 112000);
  for (int p = 0; p < kScreenPixels; ++p) {
    maps_.u[p] = coord(random);
    // 5/8 is the ratio of 200 rows to 320 columns, so rows overshoot in proportion: -74 to 273.
    maps_.v[p] = coord(random) * 5 / 8;
  }
  // The last source pixel, read at the first, the last and inner positions.
  for (int p : {0, 1, 4321, kScreenPixels - 2, kScreenPixels - 1}) {
    // 319 * 256 + 255 is 81919, the last position still in column 319. This source pixel ends the
    // frame buffer, so reading more than three bytes from its start would run past the end.
    maps_.u[p] = 319 * 256 + 255;
    maps_.v[p] = 199 * 256 + 255;
  }
  // The palette is overwritten too and now holds bytes above 63, which must reach the frame
  // unscaled.
  for (uint8_t& b : image_) b = static_cast<uint8_t>(random());
  std::vector<uint8_t> luma(kScreenPixels);
  // Luma stays within 0 to 63 because the formula below uses plain integers, while bytes from 128
  // on count as negative in the remapper.
  for (uint8_t& l : luma) l = static_cast<uint8_t>(random() % 64);
  // The luma remapper works in place, so the values from before the call are kept for the formula.
  const std::vector<uint8_t> luma_before = luma;
  const uint8_t fade = 17;

  std::vector<uint8_t> plane(kScreenPixels), backdrop(3 * kScreenPixels), shown(3 * kScreenPixels);
  WarpPicturePlane(picture_.data(), plane.data(), maps_, row_offsets_.data());
  WarpAddPictureToLuma(picture_.data(), luma.data(), maps_, row_offsets_.data(), fade);
  WarpFrameToBackdrop(frame_.data(), backdrop.data(), maps_, row_offsets_.data());
  WarpImageToFrame(image_.data(), shown.data(), maps_, row_offsets_.data());

  const std::array<uint8_t, 3> black = {0, 0, 0};
  for (int p = 0; p < kScreenPixels; ++p) {
    // Floor matters below zero: -1 / 256 in integer division gives column 0, which is inside,
    // while floor gives -1, which is outside.
    const int sx = static_cast<int>(std::floor(maps_.u[p] / 256.0));
    const int sy = static_cast<int>(std::floor(maps_.v[p] / 256.0));
    const bool inside = sx >= 0 && sx < 320 && sy >= 0 && sy < 200;
    const int source = sy * 320 + sx;
    const int s = inside ? picture_[source] : 0;
    ASSERT_EQ(plane[p], s) << p;
    // With fade 17, luma 10 and picture 30 give 0 + 30 = 30, while luma 60 and picture 30 give 43
    // + 30 = 73, cut to 63. The cut at 0 comes before the addition.
    ASSERT_EQ(luma[p], std::min(63, std::max(0, luma_before[p] - fade) + s)) << p;
    ASSERT_EQ(FramePixel(backdrop, p), inside ? FramePixel(frame_, source) : black) << p;
    // Each axis is clamped by itself: column -5 in row 210 becomes column 0 of row 199, which is
    // pixel 63680.
    const int clamped = std::clamp(sy, 0, 199) * 320 + std::clamp(sx, 0, 319);
    ASSERT_EQ(FramePixel(shown, p), ImageColour(clamped)) << p;
  }
}

// Every map entry holds the same position; one axis takes the value under
// test, the other a fixed inside position (column 37 or row 21).
TEST_F(RemapperTest, BoundsOfTheSourceOnBothAxes) {
  struct Case {
    bool vertical;
    int32_t value;
    int coord;    // source column or row, or -1 when outside
    int clamped;  // what the image remapper uses instead
  };
  // The pairs 81919 and 81920, and 51199 and 51200, are the last position inside and the first one
  // outside on each axis. The 32-bit extremes catch arithmetic that overflows before the bounds
  // test.
  const Case cases[] = {
      {false, -256, -1, 0},         {false, -1, -1, 0},           {false, 0, 0, 0},
      {false, 255, 0, 0},           {false, 256, 1, 1},           {false, 81919, 319, 319},
      {false, 81920, -1, 319},      {false, INT32_MIN, -1, 0},    {false, INT32_MAX, -1, 319},
      {true, -256, -1, 0},          {true, -1, -1, 0},            {true, 255, 0, 0},
      {true, 51199, 199, 199},      {true, 51200, -1, 199},       {true, INT32_MIN, -1, 0},
  };
  constexpr int kOtherColumn = 37, kOtherRow = 21;
  for (const Case& c : cases) {
    // The fraction 200 would round up to column 38, so this also checks that fractions are cut off
    // and not rounded.
    const int32_t u = c.vertical ? kOtherColumn * 256 + 200 : c.value;
    const int32_t v = c.vertical ? c.value : kOtherRow * 256 + 1;
    FillMaps([u](int, int) { return u; }, [v](int, int) { return v; });
    const bool inside = c.coord >= 0;
    // For an outside case this index is meaningless (coord -1 gives a negative or neighbouring
    // pixel), so it may be used only where inside is true.
    const int source = c.vertical ? c.coord * 320 + kOtherColumn : kOtherRow * 320 + c.coord;
    const int clamped = c.vertical ? c.clamped * 320 + kOtherColumn : kOtherRow * 320 + c.clamped;
    SCOPED_TRACE((c.vertical ? "v = " : "u = ") + std::to_string(c.value));

    std::vector<uint8_t> plane(kScreenPixels, 0xEE);
    WarpPicturePlane(picture_.data(), plane.data(), maps_, row_offsets_.data());
    const uint8_t fetched = inside ? picture_[source] : 0;
    EXPECT_EQ(plane, std::vector<uint8_t>(kScreenPixels, fetched));

    std::vector<uint8_t> luma(kScreenPixels, 20);
    WarpAddPictureToLuma(picture_.data(), luma.data(), maps_, row_offsets_.data(), 0);
    // With fade 0 the starting 20 remains when the position is outside. Inside, a picture value
    // above 43 reaches the cap of 63.
    EXPECT_EQ(luma, std::vector<uint8_t>(kScreenPixels, std::min(63, 20 + fetched)));

    std::vector<uint8_t> backdrop(3 * kScreenPixels, 0xEE);
    WarpFrameToBackdrop(frame_.data(), backdrop.data(), maps_, row_offsets_.data());
    const std::array<uint8_t, 3> black = {0, 0, 0};
    std::vector<uint8_t> shown(3 * kScreenPixels, 0xEE);
    WarpImageToFrame(image_.data(), shown.data(), maps_, row_offsets_.data());
    for (int p = 0; p < kScreenPixels; ++p) {
      ASSERT_EQ(FramePixel(backdrop, p), inside ? FramePixel(frame_, source) : black) << p;
      ASSERT_EQ(FramePixel(shown, p), ImageColour(clamped)) << p;
    }
  }
}

TEST_F(RemapperTest, AddPictureToLumaFadesTheLumaAndSaturates) {
  struct Case {
    uint8_t luma, fade;
    int picture;  // -1: the position is outside
    uint8_t expected;
  };
  const Case cases[] = {
      {40, 0, 40, 63},   // the sum saturates
      {40, 10, 5, 35},   {40, 10, -1, 30},  // outside adds 0
      {63, 63, 17, 17},  {10, 63, 17, 17},  // a negative difference is cut to 0
      {0, 0, 0, 0},      {63, 0, 0, 63},    {0, 0, 63, 63},
      {100, 0, 0, 63},   // 8-bit: 100 reads as positive, 64..255 saturate to 63
      {200, 0, 5, 5},    // 200 reads as a negative byte: cut to 0
  };
  for (const Case& c : cases) {
    // -1 is the nearest position left of the source, and 0 is its first pixel.
    const int32_t u = c.picture < 0 ? -1 : 0;
    FillMaps([u](int, int) { return u; }, [](int, int) { return 0; });
    // For outside cases the picture is filled with 50, so a wrongly fetched pixel would turn the
    // expected 30 into 63.
    std::vector<uint8_t> picture(kScreenPixels, static_cast<uint8_t>(c.picture < 0 ? 50 : c.picture));
    std::vector<uint8_t> luma(kScreenPixels, c.luma);
    WarpAddPictureToLuma(picture.data(), luma.data(), maps_, row_offsets_.data(), c.fade);
    EXPECT_EQ(luma, std::vector<uint8_t>(kScreenPixels, c.expected))
        << int{c.luma} << " - " << int{c.fade} << " + " << c.picture;
  }
}

// With the full fade the luma layer is replaced by the warped picture.
TEST_F(RemapperTest, AddPictureToLumaAtFullFadeIsTheWarpedPicture) {
  std::mt19937 random(3);
  // Columns run from -16 to 335 and rows from -10 to 209, so most positions fall inside, with a
  // margin outside on each side.
  std::uniform_int_distribution<int32_t> coord(-4000, 86000);
  for (int p = 0; p < kScreenPixels; ++p) {
    maps_.u[p] = coord(random);
    maps_.v[p] = coord(random) * 5 / 8;
  }
  std::vector<uint8_t> luma(kScreenPixels);
  for (uint8_t& l : luma) l = static_cast<uint8_t>(random() % 64);
  std::vector<uint8_t> warped(kScreenPixels);
  WarpPicturePlane(picture_.data(), warped.data(), maps_, row_offsets_.data());
  // Luma is at most 63, so taking off 63 leaves 0 everywhere. The picture's values are at most 63
  // and pass the cap unchanged.
  WarpAddPictureToLuma(picture_.data(), luma.data(), maps_, row_offsets_.data(), 63);
  EXPECT_EQ(luma, warped);
}

// The chosen forms against the plain forms: random source bytes, maps over
// the whole 32-bit range and near the source's edges, with the usual row
// starts and with rows in reverse order.
TEST_F(RemapperTest, FastFormsMatchPlainForms) {
  std::mt19937 random(5);
  // Full-range bytes are usable here because the expected result comes from the plain form and not
  // from a formula limited to 0 to 63.
  for (uint8_t& b : frame_) b = static_cast<uint8_t>(random());
  for (uint8_t& b : picture_) b = static_cast<uint8_t>(random());
  for (uint8_t& b : image_) b = static_cast<uint8_t>(random());
  std::vector<uint8_t> luma(kScreenPixels);
  for (uint8_t& l : luma) l = static_cast<uint8_t>(random());
  // 600 is a little over two pixels, so positions fall on both sides of an edge.
  std::uniform_int_distribution<int32_t> near(-600, 600);
  for (int p = 0; p < kScreenPixels; ++p) {
    switch (random() % 4) {
      case 0:  // anywhere
        maps_.u[p] = static_cast<int32_t>(random());
        maps_.v[p] = static_cast<int32_t>(random());
        break;
      case 1:  // about the far corner
        maps_.u[p] = 256 * kScreenWidth + near(random);
        maps_.v[p] = 256 * kScreenHeight + near(random);
        break;
      case 2:  // about the near corner
        maps_.u[p] = near(random);
        maps_.v[p] = near(random);
        break;
      default:  // inside
        maps_.u[p] = static_cast<int32_t>(random() % (256 * kScreenWidth));
        maps_.v[p] = static_cast<int32_t>(random() % (256 * kScreenHeight));
    }
  }
  std::vector<uint32_t> reversed(kScreenHeight);
  // Source row 0 now starts at pixel 63680. A form that worked out y * 320 itself would pass with
  // the usual rows and fail with these.
  for (int y = 0; y < kScreenHeight; ++y) reversed[y] = 320u * (kScreenHeight - 1 - y);
  for (const std::vector<uint32_t>* rows : {&row_offsets_, &reversed}) {
    std::vector<uint8_t> fast(3 * kScreenPixels, 0xEE), plain(3 * kScreenPixels, 0xEE);
    WarpFrameToBackdrop(frame_.data(), fast.data(), maps_, rows->data());
    WarpFrameToBackdropPlain(frame_.data(), plain.data(), maps_, rows->data());
    SCOPED_TRACE(rows == &reversed ? "reversed rows" : "usual rows");
    ASSERT_EQ(fast, plain);
    WarpImageToFrame(image_.data(), fast.data(), maps_, rows->data());
    WarpImageToFramePlain(image_.data(), plain.data(), maps_, rows->data());
    ASSERT_EQ(fast, plain);
    // 0 and 63 are the ends of the luma range. 200 has its top bit set, so the forms must also
    // agree on a fade that reads as negative in a signed byte.
    for (uint8_t fade : {0, 1, 20, 63, 200}) {
      // Both forms change luma in place, so each fade starts from new copies.
      std::vector<uint8_t> fast_luma = luma, plain_luma = luma;
      WarpAddPictureToLuma(picture_.data(), fast_luma.data(), maps_, rows->data(), fade);
      WarpAddPictureToLumaPlain(picture_.data(), plain_luma.data(), maps_, rows->data(), fade);
      ASSERT_EQ(fast_luma, plain_luma) << int{fade};
    }
  }
}

TEST_F(RemapperTest, ImageFarToTheLeftRepeatsColumnZero) {
  // -1000000 is about 3906 pixels left of the source, which clamps to column 0. The row's fraction
  // of 255 is the largest that still stays in row y.
  FillMaps([](int, int) { return -1000000; }, [](int, int y) { return 256 * y + 255; });
  std::vector<uint8_t> shown(3 * kScreenPixels);
  WarpImageToFrame(image_.data(), shown.data(), maps_, row_offsets_.data());
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      ASSERT_EQ(FramePixel(shown, y * kScreenWidth + x), ImageColour(y * kScreenWidth)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace swirl
