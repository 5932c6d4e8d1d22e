/*
 * Holds the vector pixel conversions to the results of their plain counterparts, and the display
 * mode table to what the adapter really accepts. Both tests compare two independent answers rather
 * than fixed numbers.
 */
#include "display/pixel_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "display/display_modes.h"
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

TEST(DisplayModes, TheTableAgreesWithWhatTheAdapterOffers) {
  const VesaOffer offers[3] = {VesaOffer::kAll, VesaOffer::kOnly15, VesaOffer::kNone};
  for (int o = 0; o < 3; ++o) {
    for (const DisplayMode& mode : kDisplayModes) {
      // A fresh adapter for each mode, so a mode set earlier cannot pass for success. The BIOS
      // call is judged by reading the mode back.
      DisplayAdapter adapter(offers[o]);
      bool sets = mode.vesa ? adapter.VesaSetMode(mode.mode_number) == DisplayAdapter::kVesaOk
                            : (adapter.BiosSetMode(static_cast<uint8_t>(mode.mode_number)), adapter.mode() == mode.mode_number);
      EXPECT_EQ(sets, mode.offered[o]) << "mode " << std::hex << mode.mode_number << ", offer " << o;
    }
  }
}

}  // namespace
}  // namespace swirl
