/*
 * Covers the end of a run: the screenshot, the diagnostic lines on the mono screen, and the test
 * that ends the frame loop. The screenshot tests lend the demo a frame buffer of their own, so no
 * resources need loading. The others drive a bare Machine through key events, the tick counter or
 * its mono text memory and read the result back.
 */
#include "core/shutdown.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "core/demo_main.h"
#include "tests/core/temp_dir.h"

namespace swirl {
namespace {

TEST(Shutdown, ScreenshotIsTheFrameTimesFourInFrameOrder) {
  TempDir dir;
  Machine pc;
  // The resolver holds dir by reference, so dir is declared before pc and outlives it.
  pc.files().SetResolver([&](const std::string& name) { return dir.File(name); });
  Demo demo(pc);
  std::vector<uint8_t> frame(kFrameBufferBytes, 0);
  frame[0] = 63;  // blue
  frame[1] = 0;   // green
  frame[2] = 32;  // red
  frame[kFrameBufferBytes - 1] = 1;
  demo.buffers.FrameBuffer = frame.data();
  ASSERT_TRUE(SaveScreenshot(demo));
  std::ifstream in(dir.File("turk.raw"), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 192000u);
  // 63 x 4 = 252 and 32 x 4 = 128, which spreads 6-bit levels over a byte.
  EXPECT_EQ(bytes[0], 252);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 128);
  EXPECT_EQ(bytes[191999], 4);
}

TEST(Shutdown, ScreenshotThatCannotBeWrittenIsReported) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "turk.raw");  // a folder in the file's place
  Machine pc;
  pc.console().CaptureOutput(true);
  pc.files().SetResolver([&](const std::string& name) { return dir.File(name); });
  Demo demo(pc);
  std::vector<uint8_t> frame(kFrameBufferBytes, 0);
  demo.buffers.FrameBuffer = frame.data();
  EXPECT_FALSE(SaveScreenshot(demo));
  EXPECT_NE(pc.console().captured_errors().find("turk.raw"), std::string::npos);
}

TEST(Shutdown, DiagnosticLinesAreTheQuotientAndRemainderOfMinus47By8) {
  Machine pc;
  Demo demo(pc);
  // Division truncates towards zero: -47 / 8 is -5 (FFFFFFFB) with remainder -7 (FFFFFFF9).
  // Rounding down would give -6 and 1.
  WriteDiagnostics(demo);
  MonoText& mono = pc.mono_text();
  EXPECT_EQ(mono.RowText(0), "    FFFFFFFB");
  EXPECT_EQ(mono.RowText(1), "    FFFFFFF9");
  for (int cell = 4; cell < 12; ++cell) {
    EXPECT_EQ(mono.Window()[cell * 2 + 1], 0x0F);
    // A row takes 160 bytes, 80 cells of a character and an attribute, so this is the same cell
    // one row down.
    EXPECT_EQ(mono.Window()[160 + cell * 2 + 1], 0x0F);
  }
  EXPECT_EQ(mono.NonBlankRows().size(), 2u);
}

TEST(Shutdown, MonoPrintHexPlacesDigitsMostSignificantFirst) {
  std::vector<uint8_t> mono(64, 0);
  MonoPrintHex(mono.data(), 0x1234ABCD, 0);
  std::string text;
  // Digits start at cell 1, the character byte of cell k being at 2k; cell 0 stays untouched.
  for (int k = 1; k <= 8; ++k) text += static_cast<char>(mono[2 * k]);
  EXPECT_EQ(text, "1234ABCD");
  EXPECT_EQ(mono[0], 0);
  EXPECT_EQ(mono[3], 0x0F);
}

TEST(FrameLoop, EscStopsOnlyWhenItsPressIsTheLatestEvent) {
  struct Case {
    std::vector<uint8_t> events;
    bool stops;
  } cases[] = {
      {{}, false},
      {{0x01}, true},              // holding Esc
      {{0x01, 0x81}, false},       // pressed and released between two tests
      {{0x01, 0x1E}, false},       // another key after Esc
      {{0x1E, 0x9E, 0x01}, true},
  };
  for (const Case& c : cases) {
    Machine pc;
    Demo demo(pc);
    // Codes with the top bit set are releases, so 0x81 is Esc let go.
    for (uint8_t e : c.events) pc.keyboard().KeyEvent(e);
    EXPECT_EQ(ShouldStop(demo), c.stops);
  }
}

TEST(FrameLoop, StopsAtTheEndTick) {
  Machine pc;
  Demo demo(pc);
  demo.timeline.TickCounter = kEndTick - 1;
  EXPECT_FALSE(ShouldStop(demo));
  demo.timeline.TickCounter = kEndTick;
  EXPECT_TRUE(ShouldStop(demo));
  // A count already past the end must stop too, since the counter may jump over kEndTick between
  // two checks.
  demo.timeline.TickCounter = kEndTick + 150;
  EXPECT_TRUE(ShouldStop(demo));
}

}  // namespace
}  // namespace swirl
