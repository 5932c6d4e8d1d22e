#include "tools/swirl_pack/image_fit.h"

#include <gtest/gtest.h>

namespace swirl {
namespace {

// A picture whose red channel is its column and green its row, so that what
// a fit keeps shows where it came from.
PngImage Ramp(int w, int h) {
  PngImage image;
  image.width = w;
  image.height = h;
  image.rgb.resize(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &image.rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = 7;
    }
  }
  return image;
}

TEST(ImageFit, CoversTheEntryAndCropsAboutTheCentre) {
  const struct {
    int w, h;
    const char* said;
    int first_red, first_green;  // the source column and row the top-left pixel comes from
  } cases[] = {
      {500, 300, "scaled 500x300 by 0.667 to 333x200 and cut 6 columns from the left, 7 from the right", 9, 0},
      {100, 400, "scaled 100x400 by 3.2 to 320x1280 and cut 540 rows from the top, 540 from the bottom", 0, 168},
      {160, 100, "scaled 160x100 by 2 to 320x200", 0, 0},
      {640, 400, "scaled 640x400 by 0.5 to 320x200", 0, 0},
      {320, 200, "", 0, 0},
  };
  for (const auto& c : cases) {
    std::string said;
    const PngImage fitted = FitImage(Ramp(c.w, c.h), 320, 200, said);
    EXPECT_EQ(said, c.said) << c.w << "x" << c.h;
    ASSERT_EQ(fitted.width, 320);
    ASSERT_EQ(fitted.height, 200);
    ASSERT_EQ(fitted.rgb.size(), 320u * 200 * 3);
    EXPECT_NEAR(fitted.rgb[0], c.first_red, 1) << c.w << "x" << c.h;
    EXPECT_NEAR(fitted.rgb[1], c.first_green, 1) << c.w << "x" << c.h;
    EXPECT_EQ(fitted.rgb[2], 7);  // a flat channel stays flat
  }
}

}  // namespace
}  // namespace swirl
