/*
 * Pins down the three additive blends: a plane over a backdrop, a plane into the frame, and a
 * picture into the luminance plane. Worked examples run through the plain and the fast form alike,
 * and random input then requires both forms to agree byte for byte. The first and last output
 * bytes are checked in the examples, so a loop that stops early is noticed.
 */
#include "gfx/additive_blends.h"

#include <gtest/gtest.h>

#include <vector>

namespace swirl {
namespace {

TEST(AdditiveBlends, OverBackdropExamples) {
  struct Case {
    uint8_t backdrop, source, shift, expected;
  };
  // The source counts double, is shifted right, and the sum wraps at 256 before the limit of 63
  // applies. So 10 + 200 gives 63, but 10 + 260 = 270 wraps to 14; with shift 2, 200 becomes 50.
  const Case cases[] = {
      {10, 20, 0, 50}, {10, 100, 0, 63}, {10, 130, 0, 14}, {63, 100, 0, 7},
      {0, 100, 2, 50}, {0, 100, 3, 25},  {10, 0, 0, 10},   {63, 0, 3, 63},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> source(64000, c.source), backdrop(192000, c.backdrop), frame(192000);
    for (auto blend : {AddPlaneOverBackdropPlain, AddPlaneOverBackdrop}) {
      blend(source.data(), backdrop.data(), c.shift, frame.data());
      EXPECT_EQ(frame[0], c.expected) << int(c.backdrop) << "+" << int(c.source) << ">>" << int(c.shift);
      EXPECT_EQ(frame[191999], c.expected);
    }
  }
}

TEST(AdditiveBlends, ZeroSourceCopiesTheBackdrop) {
  std::vector<uint8_t> source(64000, 0), backdrop(192000), frame(192000);
  // Values stay below 64 because larger ones would be limited and not copied.
  for (size_t i = 0; i < backdrop.size(); ++i) backdrop[i] = static_cast<uint8_t>(i % 64);
  AddPlaneOverBackdrop(source.data(), backdrop.data(), 0, frame.data());
  EXPECT_EQ(frame, backdrop);
}

TEST(AdditiveBlends, IntoFrameExamples) {
  struct Case {
    uint8_t frame, source, expected;
  };
  // Half the source is added, rounded down, so 1 adds nothing. The sum wraps before it is limited:
  // 200 + 100 = 300 becomes 44.
  const Case cases[] = {{0, 255, 63}, {62, 1, 62}, {10, 40, 30}, {60, 10, 63}, {200, 200, 44}};
  for (const Case& c : cases) {
    std::vector<uint8_t> source(64000, c.source);
    for (auto blend : {AddPlaneIntoFramePlain, AddPlaneIntoFrame}) {
      // This blend works in place, so each form needs a fresh frame.
      std::vector<uint8_t> frame(192000, c.frame);
      blend(source.data(), frame.data());
      EXPECT_EQ(frame[0], c.expected) << int(c.frame) << "+" << int(c.source);
      EXPECT_EQ(frame[191999], c.expected);
    }
  }
}

TEST(AdditiveBlends, PictureToLumaExamples) {
  struct Case {
    uint8_t luma, picture, fade, expected;
  };
  // The fade is taken off the picture first and a negative result adds nothing: 5 - 10 leaves luma
  // 0. A picture value of 200 also adds nothing, while 127 still counts and reaches the limit.
  const Case cases[] = {
      {0, 40, 10, 30}, {0, 5, 10, 0}, {7, 200, 0, 7}, {20, 127, 0, 63}, {20, 10, 10, 20}, {50, 30, 10, 63},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> picture(64000, c.picture);
    for (auto blend : {AddPictureToLumaPlain, AddPictureToLuma}) {
      std::vector<uint8_t> luma(64000, c.luma);
      blend(picture.data(), c.fade, luma.data());
      EXPECT_EQ(luma[0], c.expected) << int(c.luma) << "+" << int(c.picture) << "-" << int(c.fade);
      EXPECT_EQ(luma[63999], c.expected);
    }
  }
}

TEST(AdditiveBlends, FastFormsMatchPlainFormsOnRandomInput) {
  uint32_t seed = 7;
  auto next = [&] {
    // The top byte is used because the low bits of such a generator repeat after short periods.
    // The fixed seed makes a failure repeatable.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<uint8_t>(seed >> 24);
  };
  std::vector<uint8_t> source(64000), backdrop(192000), luma(64000);
  for (auto& b : source) b = next();
  for (auto& b : backdrop) b = next();
  for (auto& b : luma) b = next();
  // Shifts of 8 and 200 go beyond a byte's width, where the two forms could easily differ.
  for (uint8_t shift : {0, 1, 2, 3, 7, 8, 200}) {
    std::vector<uint8_t> fast(192000), plain(192000);
    AddPlaneOverBackdrop(source.data(), backdrop.data(), shift, fast.data());
    AddPlaneOverBackdropPlain(source.data(), backdrop.data(), shift, plain.data());
    ASSERT_EQ(fast, plain) << int(shift);
  }
  std::vector<uint8_t> fast = backdrop, plain = backdrop;
  AddPlaneIntoFrame(source.data(), fast.data());
  AddPlaneIntoFramePlain(source.data(), plain.data());
  ASSERT_EQ(fast, plain);
  for (uint8_t fade : {0, 1, 10, 63, 128, 255}) {
    std::vector<uint8_t> fast_luma = luma, plain_luma = luma;
    AddPictureToLuma(source.data(), fade, fast_luma.data());
    AddPictureToLumaPlain(source.data(), fade, plain_luma.data());
    ASSERT_EQ(fast_luma, plain_luma) << int(fade);
  }
}

}  // namespace
}  // namespace swirl
