/*
 * Exercises the display adapter through mode sets, its movable 64 KB window, the DAC ports and
 * scan-out. The tests place bytes through the window or the ports, then look for them in adapter
 * memory, the DAC table or the RGB picture. The mode set beforehand decides how scan-out turns the
 * same memory into colours.
 */
#include "platform/display_adapter.h"

#include <gtest/gtest.h>

#include <vector>

namespace swirl {
namespace {

TEST(DisplayAdapter, OffersTheConfiguredVesaModes) {
  struct Case {
    VesaOffer offer;
    bool mode24, mode15;
  } cases[] = {{VesaOffer::kAll, true, true}, {VesaOffer::kOnly15, false, true}, {VesaOffer::kNone, false, false}};
  for (const Case& c : cases) {
    DisplayAdapter a(c.offer);
    EXPECT_EQ(a.VesaSetMode(DisplayAdapter::kMode24) == DisplayAdapter::kVesaOk, c.mode24);
    EXPECT_EQ(a.VesaSetMode(DisplayAdapter::kMode15) == DisplayAdapter::kVesaOk, c.mode15);
    // Even the offer with both modes refuses this number.
    EXPECT_NE(a.VesaSetMode(0x101), DisplayAdapter::kVesaOk);
  }
}

TEST(DisplayAdapter, WindowPositionsIn64KbUnitsAndModeSetsClearMemory) {
  DisplayAdapter a;
  ASSERT_EQ(a.VesaSetMode(DisplayAdapter::kMode24), DisplayAdapter::kVesaOk);
  // Position 2 starts at byte 2 * 65536 = 131072, so window offset 5 is memory byte 131077.
  ASSERT_EQ(a.VesaSetWindow(2), DisplayAdapter::kVesaOk);
  a.Window()[5] = 77;
  EXPECT_EQ(a.memory()[2 * 65536 + 5], 77);
  EXPECT_NE(a.VesaSetWindow(4), DisplayAdapter::kVesaOk);  // past the adapter's 256 KB
  a.BiosSetMode(DisplayAdapter::kMode13);
  EXPECT_EQ(a.memory()[2 * 65536 + 5], 0);
  EXPECT_EQ(a.Window(), a.memory().data());  // mode 13h sees the memory from its start
}

TEST(DisplayAdapter, DacTakesTripletsFromTheWriteIndexOnward) {
  DisplayAdapter a;
  a.WritePort(DisplayAdapter::kDacWriteIndexPort, 255);
  // Entry 255 starts at byte 255 * 3 = 765, so the first triplet fills 765 to 767 and the second
  // starts over at 0.
  for (uint8_t v : {10, 20, 30, 0xFF, 1, 2}) a.WritePort(DisplayAdapter::kDacDataPort, v);
  EXPECT_EQ(a.dac()[765], 10);
  EXPECT_EQ(a.dac()[767], 30);
  EXPECT_EQ(a.dac()[0], 63);  // wrapped to entry 0, kept to 6 bits
  EXPECT_EQ(a.dac()[2], 2);
}

TEST(DisplayAdapter, ScanOutInterpretsMemoryForTheMode) {
  std::vector<uint8_t> rgb(320 * 200 * 3);
  DisplayAdapter a;
  a.VesaSetMode(DisplayAdapter::kMode24);
  a.Window()[0] = 252;  // blue
  a.Window()[2] = 128;  // red
  a.ScanOut(rgb.data());
  EXPECT_EQ(rgb[0], 128);
  EXPECT_EQ(rgb[2], 252);

  a.VesaSetMode(DisplayAdapter::kMode15);
  // The low byte comes first. Five-bit levels are scaled by 8, so 16 gives 128 and 31 gives 248.
  a.Window()[0] = 0x1F;
  a.Window()[1] = 0x40;  // 0x401F: red 16, blue 31
  a.ScanOut(rgb.data());
  EXPECT_EQ(rgb[0], 128);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 248);

  a.BiosSetMode(DisplayAdapter::kMode13);
  a.WritePort(DisplayAdapter::kDacWriteIndexPort, 9);
  for (uint8_t v : {63, 32, 1}) a.WritePort(DisplayAdapter::kDacDataPort, v);
  // Pixel 1 fills output bytes 3 to 5, with each 6-bit level times 4: 63 gives 252.
  a.Window()[1] = 9;
  a.ScanOut(rgb.data());
  EXPECT_EQ(rgb[3], 252);
  EXPECT_EQ(rgb[4], 128);
  EXPECT_EQ(rgb[5], 4);
}

}  // namespace
}  // namespace swirl
