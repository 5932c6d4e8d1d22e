// The stored values carried in a drawing's low bits: read back exactly from
// an unedited drawing, whatever the values, and never from a 2x2 block an
// edit touched.
#include "tools/swirl_pack/layer_embedding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace swirl {
namespace {

constexpr size_t kDrawingBytes = 320 * 200 * 3;

// The layers' sizes: the luminance grid, then the red and blue offsets.
size_t LayerBytes(int luma_columns) { return static_cast<size_t>(luma_columns) * luma_columns * 5 / 8 + 2000; }

std::vector<uint8_t> Drawing(uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> rgb(kDrawingBytes);
  for (uint8_t& b : rgb) b = static_cast<uint8_t>(random());
  return rgb;
}

TEST(LayerEmbedding, EveryValueComesBackFromAnUneditedDrawing) {
  // Values across the whole six bits, the top of the range everywhere,
  // and nothing but zeros, on both grid sizes.
  struct Case {
    const char* what;
    uint8_t (*value)(size_t index);
  } cases[] = {
      {"every value in turn", [](size_t i) { return static_cast<uint8_t>(i % 64); }},
      {"all at the top", [](size_t) { return uint8_t{63}; }},
      {"all zero", [](size_t) { return uint8_t{0}; }},
      {"the top bits only", [](size_t i) { return static_cast<uint8_t>(i % 2 ? 0x30 : 0x20); }},
  };
  for (const int columns : {160, 80}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << columns << " columns");
      std::vector<uint8_t> layers(LayerBytes(columns));
      for (size_t i = 0; i < layers.size(); ++i) layers[i] = c.value(i * 7 + i / 160);
      std::vector<uint8_t> rgb = Drawing(1), before = rgb;
      EmbedLayerValues(layers.data(), columns, rgb.data());
      for (size_t i = 0; i < rgb.size(); ++i) ASSERT_EQ(rgb[i] >> 2, before[i] >> 2) << "a colour changed at " << i;
      const EmbeddedLayers read = ReadLayerValues(rgb.data(), columns);
      EXPECT_EQ(read.values, layers);
      EXPECT_EQ(read.known, std::vector<bool>(layers.size(), true));
    }
  }
}

TEST(LayerEmbedding, ABlockAnEditTouchedGivesNothing) {
  // One change in the 2x2 block at quad (qx, qy) = (37, 21): its colours
  // above the low bits, one of its values, its check, or the block moved
  // from next door. On the 160-column grid that block alone carries its
  // luminance cell, which is then unknown; every other value, the offsets
  // of that block's cell among them (carried by its 15 neighbours too),
  // comes back exactly. (The check has six bits, so one edit in 64 would
  // pass it; these do not.)
  constexpr int kQx = 37, kQy = 21;
  const size_t luma_cell = static_cast<size_t>(kQy) * 160 + kQx;
  struct Case {
    const char* what;
    int dx, dy, channel;
    uint8_t flip;  // xor into that byte; 0: the block is copied from the quad to its left
  } cases[] = {
      {"the luminance pixel's colour", 0, 0, 1, 0x04},
      {"the red pixel's colour", 1, 0, 0, 0x80},
      {"the blue pixel's colour", 0, 1, 2, 0x10},
      {"the check pixel's colour", 1, 1, 1, 0x40},
      {"the luminance value", 0, 0, 2, 0x01},
      {"the red value's top bits", 1, 0, 0, 0x02},
      {"the check", 1, 1, 2, 0x03},
      {"the block moved", 0, 0, 0, 0},
  };
  std::vector<uint8_t> layers(LayerBytes(160));
  for (size_t i = 0; i < layers.size(); ++i) layers[i] = static_cast<uint8_t>((i * 13 + 5) % 64);
  // The quad to the left carries the same values, so that only its place
  // tells the moved block apart.
  layers[luma_cell - 1] = layers[luma_cell];
  std::vector<uint8_t> drawing = Drawing(2);
  EmbedLayerValues(layers.data(), 160, drawing.data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> rgb = drawing;
    auto byte = [&](int x, int y, int channel) -> uint8_t& {
      return rgb[(static_cast<size_t>(y) * 320 + x) * 3 + channel];
    };
    if (c.flip != 0) {
      byte(2 * kQx + c.dx, 2 * kQy + c.dy, c.channel) ^= c.flip;
    } else {
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          for (int ch = 0; ch < 3; ++ch) byte(2 * kQx + dx, 2 * kQy + dy, ch) = byte(2 * kQx - 2 + dx, 2 * kQy + dy, ch);
        }
      }
    }
    const EmbeddedLayers read = ReadLayerValues(rgb.data(), 160);
    for (size_t i = 0; i < layers.size(); ++i) {
      if (i == luma_cell) {
        EXPECT_FALSE(read.known[i]) << "the edited block's luminance was read";
      } else {
        ASSERT_TRUE(read.known[i]) << "value " << i;
        ASSERT_EQ(read.values[i], layers[i]) << "value " << i;
      }
    }
  }
}

}  // namespace
}  // namespace swirl
