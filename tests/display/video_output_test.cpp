/*
 * Follows the video path from choosing a mode, through setting it, to presenting a frame.
 * Detection is checked by the mode chosen, the console report and the return to text mode. The
 * presenter tests skip detection, name the mode directly, and compare display memory with values
 * worked out for a frame of one colour.
 */
#include "display/video_output.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/palette_image.h"

namespace swirl {
namespace {

// Builds a 320x200 frame of a single colour, three bytes per pixel in blue, green, red order.
std::vector<uint8_t> Frame(uint8_t blue, uint8_t green, uint8_t red) {
  std::vector<uint8_t> f(192000);
  for (size_t p = 0; p < 64000; ++p) {
    f[3 * p] = blue;
    f[3 * p + 1] = green;
    f[3 * p + 2] = red;
  }
  return f;
}

TEST(VideoOutput, DetectionPicksTheBestOfferedModeAndReportsIt) {
  struct Case {
    VesaOffer offer;
    uint8_t mode;
    const char* report;
  } cases[] = {
      {VesaOffer::kAll, kVideoRgb24, "\nVESA mode 10fh (320x200 24 bits per pixel) found.\n\n"},
      {VesaOffer::kOnly15, kVideoRgb15, "\nVESA mode 10dh (320x200 15 bits per pixel) found.\n\n"},
      {VesaOffer::kNone, kVideoIndexed, "\nUsing normal mode 13h (320x200 8 bits per pixel).\n\n"},
  };
  for (const Case& c : cases) {
    MachineConfig config;
    config.vesa = c.offer;
    Machine pc(config);
    pc.console().CaptureOutput(true);
    VideoOutput video;
    DetectVideoMode(video, pc);
    EXPECT_EQ(video.VideoMode, c.mode);
    EXPECT_EQ(pc.console().captured(), c.report);
    EXPECT_EQ(pc.display().mode(), DisplayAdapter::kTextMode);  // detection ends in text mode
  }
}

TEST(VideoOutput, SetModeLoadsThePaletteAndGreysFor256Colours) {
  MachineConfig config;
  config.vesa = VesaOffer::kNone;
  Machine pc(config);
  VideoOutput video{kVideoIndexed};
  SetVideoMode(video, pc);
  const auto& dac = pc.display().dac();
  // Entries 0 to 223 come from the palette image; the remaining 32 are greys from 0 to 62 in steps
  // of 2.
  for (int i = 0; i < 224 * 3; ++i) ASSERT_EQ(dac[i], PaletteImage[kPaletteOffset + i]) << i;
  for (int i = 0; i < 32; ++i) {
    for (int c = 0; c < 3; ++c) ASSERT_EQ(dac[(224 + i) * 3 + c], 2 * i);
  }
}

// Channels go in as 6-bit levels. The 24-bit form multiplies by 4, and the 15-bit form keeps the
// upper five bits: blue 63 gives 31 and red 32 gives 16 << 10, together 0x401F.
struct PresentCase {
  uint8_t blue, green, red;
  uint8_t bytes24[3];
  uint16_t word15;
  int index8;  // -1: not checked
};

TEST(VideoOutput, PresentersConvertEachPixel) {
  const PresentCase cases[] = {
      {0, 0, 0, {0, 0, 0}, 0x0000, 0},
      {63, 63, 63, {252, 252, 252}, 0x7FFF, 7},
      {63, 0, 32, {252, 0, 128}, 0x401F, -1},
      {32, 32, 32, {128, 128, 128}, 0x4210, 187},
  };
  for (const PresentCase& c : cases) {
    std::vector<uint8_t> frame = Frame(c.blue, c.green, c.red);
    const std::vector<uint8_t> before = frame;
    for (uint8_t mode : {kVideoRgb24, kVideoRgb15, kVideoIndexed}) {
      // A new machine for each mode, so no pixels remain from the previous presenter.
      Machine pc;
      VideoOutput video{mode};
      SetVideoMode(video, pc);
      PresentFrame(video, pc, frame.data());
      PresentFrame(video, pc, frame.data());
      const std::vector<uint8_t>& mem = pc.display().memory();
      if (mode == kVideoRgb24) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(mem[i], c.bytes24[i]);
        // The last byte of row 197, as 198 rows x 960 bytes = 190080. Only the non-black cases can
        // show a stray write below it.
        EXPECT_EQ(mem[190079], c.bytes24[2]);
        EXPECT_EQ(mem[190080], 0);  // rows 198 and 199 are never written
        EXPECT_EQ(mem[191999], 0);
      } else if (mode == kVideoRgb15) {
        EXPECT_EQ(mem[0] | (mem[1] << 8), c.word15);
        // Pixel 63679 ends row 198, since 199 x 320 = 63680.
        EXPECT_EQ(mem[2 * 63679] | (mem[2 * 63679 + 1] << 8), c.word15);
        EXPECT_EQ(mem[2 * 63680], 0);  // row 199 is never written
      } else if (c.index8 >= 0) {
        EXPECT_EQ(mem[0], c.index8);
        EXPECT_EQ(mem[63999], c.index8);  // all 200 rows
      }
      EXPECT_EQ(frame, before);  // presenting never changes the frame
    }
  }
}

}  // namespace
}  // namespace swirl
