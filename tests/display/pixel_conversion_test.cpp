#include "display/pixel_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "display/display_modes.h"
#include "display/video_output.h"
#include "platform/display_adapter.h"

namespace swirl {
namespace {

// Every byte value, at every offset from an aligned start, over lengths that
// end inside and outside a vector block.
TEST(PixelConversion, VectorFormsMatchThePlainForms) {
  std::mt19937 random(7);
  // The 64 spare bytes leave room for the largest offset, 15, after 4096 pixels of three bytes.
  std::vector<uint8_t> src(3 * 4096 + 64);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i < 256 ? i : random());
  for (size_t offset : {0, 1, 5, 15}) {
    for (size_t pixels : {0, 1, 15, 16, 17, 100, 4096}) {
      // The extra byte keeps its 0xAA unless a conversion writes past its end, and comparing whole
      // vectors shows that.
      std::vector<uint8_t> fast(3 * pixels + 1, 0xAA), plain(3 * pixels + 1, 0xAA);
      WidenChannels(src.data() + offset, fast.data(), 3 * pixels);
      WidenChannelsPlain(src.data() + offset, plain.data(), 3 * pixels);
      EXPECT_EQ(fast, plain) << "widen, offset " << offset << ", " << pixels << " pixels";
      PackRgb15(src.data() + offset, fast.data(), pixels);
      PackRgb15Plain(src.data() + offset, plain.data(), pixels);
      EXPECT_EQ(fast, plain) << "15-bit, offset " << offset << ", " << pixels << " pixels";
    }
  }
}

// Each row pairs a presenter with the adapter mode that shows its bytes: set
// the mode, present a frame of one colour, and the screen shows that colour
// (to the mode's precision; the 256-colour mode's nearest palette entry).
TEST(DisplayModes, EachModeShowsTheColourItsPresenterWrote) {
  const struct {
    uint8_t blue, green, red;  // 0..63
  } colours[] = {{63, 0, 32}, {32, 32, 32}, {0, 0, 63}};
  for (const DisplayMode& mode : kDisplayModes) {
    for (const auto& c : colours) {
      SCOPED_TRACE(testing::Message() << "mode " << std::hex << mode.adapter->number << std::dec << ", colour "
                                      << int(c.blue) << " " << int(c.green) << " " << int(c.red));
      Machine pc;
      VideoOutput video{mode.video_mode};
      SetVideoMode(video, pc);
      ASSERT_EQ(pc.display().mode(), mode.adapter->number);
      std::vector<uint8_t> frame(3 * 320 * 200);
      for (size_t p = 0; p < 320 * 200; ++p) {
        frame[3 * p] = c.blue;
        frame[3 * p + 1] = c.green;
        frame[3 * p + 2] = c.red;
      }
      PresentFrame(video, pc, frame.data());
      std::vector<uint8_t> rgb(3 * 320 * 200);
      pc.display().ScanOut(rgb.data());
      const int tolerance = mode.adapter->layout == PixelLayout::kIndexed8 ? 24 : 8;
      EXPECT_NEAR(rgb[0], 4 * c.red, tolerance);
      EXPECT_NEAR(rgb[1], 4 * c.green, tolerance);
      EXPECT_NEAR(rgb[2], 4 * c.blue, tolerance);
    }
  }
}

}  // namespace
}  // namespace swirl
