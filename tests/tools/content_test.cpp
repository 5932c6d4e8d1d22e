// The production's content: every entry of the kind, size and value range
// its scenes read, the same on every run, grid loops that close smoothly,
// and everything encoding into its slot without loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tools/content/production_content.h"
#include "tools/swirl_pack/resource_builder.h"

namespace swirl {
namespace {

const std::vector<content::EntryContent>& Content() {
  static const std::vector<content::EntryContent> made = content::MakeProductionContent();
  return made;
}

int Largest(const std::vector<uint8_t>& v, size_t from, size_t to) {
  return *std::max_element(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to));
}

// The signed change of a byte from one keyframe to the next, as a step sees
// it (modulo 256).
int Change(uint8_t from, uint8_t to) { return static_cast<int8_t>(static_cast<uint8_t>(to - from)); }

TEST(ProductionContent, EveryEntryHasTheKindSizeAndValuesItsScenesRead) {
  const auto& entries = Content();
  ASSERT_EQ(entries.size(), static_cast<size_t>(kResourceCount));
  for (int n = 0; n < kResourceCount; ++n) {
    const content::EntryContent& e = entries[n];
    SCOPED_TRACE("entry " + std::to_string(n) + ": " + e.name);
    ASSERT_EQ(e.kind, kResourceLayout[n].kind);
    EXPECT_FALSE(e.name.empty());
    switch (e.kind) {
      case ResourceKind::kHalfPicture:
        ASSERT_EQ(e.pixels.size(), 16000u);
        EXPECT_LE(Largest(e.pixels, 0, 16000), 15);
        EXPECT_GT(Largest(e.pixels, 0, 16000), 8) << "a picture nobody would see";
        break;
      case ResourceKind::kColourPicture: {
        ASSERT_EQ(e.pixels.size(), 18000u);
        EXPECT_LE(Largest(e.pixels, 0, 16000), 15);
        // Colour grids stay within the 0..16 the compositor reads (the
        // saturated pictures use both ends) and centre on the neutral 8.
        EXPECT_LE(Largest(e.pixels, 16000, 18000), 16);
        long sum = 0;
        for (size_t i = 16000; i < 18000; ++i) sum += e.pixels[i];
        EXPECT_NEAR(sum / 2000.0, 8.0, 3.0);
        break;
      }
      case ResourceKind::kFullPicture:
        ASSERT_EQ(e.pixels.size(), 64000u);
        EXPECT_LE(Largest(e.pixels, 0, 64000), 31);
        break;
      case ResourceKind::kGridAnimation:
        ASSERT_FALSE(e.grid.frames.empty());
        for (const auto& frame : e.grid.frames) {
          ASSERT_LE(*std::max_element(frame.begin(), frame.begin() + 4000), 16);
          ASSERT_LE(*std::max_element(frame.begin() + 4000, frame.end()), 16);
        }
        break;
      case ResourceKind::kIndexedImage:
      case ResourceKind::kColourMap: {
        const bool indexed = e.kind == ResourceKind::kIndexedImage;
        ASSERT_EQ(e.image.size(), indexed ? 64778u : 33546u);
        EXPECT_EQ(std::string(e.image.begin(), e.image.begin() + 4), "RIX3");
        EXPECT_EQ(e.image[4] | e.image[5] << 8, indexed ? 320 : 32);
        EXPECT_EQ(e.image[6] | e.image[7] << 8, indexed ? 200 : 1024);
        EXPECT_LE(Largest(e.image, 10, 778), 63);
        if (!indexed) {
          // The mode's colour maps name entries 0..222 only, and black is 0.
          EXPECT_LE(Largest(e.image, 778, e.image.size()), 222);
          EXPECT_EQ(e.image[778], 0);
          EXPECT_EQ(Largest(e.image, 10 + 3 * 223, 778), 0);
        }
        break;
      }
      case ResourceKind::kUnused:
        EXPECT_TRUE(e.pixels.empty() && e.image.empty() && e.grid.frames.empty());
        break;
    }
  }
}

TEST(ProductionContent, IsTheSameOnEveryRun) {
  const std::vector<content::EntryContent> again = content::MakeProductionContent();
  ASSERT_EQ(again.size(), Content().size());
  for (size_t n = 0; n < again.size(); ++n) {
    EXPECT_EQ(again[n].pixels, Content()[n].pixels) << "entry " << n;
    EXPECT_EQ(again[n].image, Content()[n].image) << "entry " << n;
    EXPECT_EQ(again[n].grid.frames, Content()[n].grid.frames) << "entry " << n;
  }
}

TEST(ProductionContent, GridAnimationsMoveByStepsAndCloseTheirLoops) {
  for (int n : {0, 11, 28, 29, 42, 43, 44, 45}) {
    const content::GridKeyframes& grid = Content()[n].grid;
    SCOPED_TRACE("entry " + std::to_string(n));
    // Below the step count at which the script's restart values would no
    // longer restart it.
    EXPECT_LE(grid.frames.size(), MaxAnimationSteps(n));
    // Every step within what one step of the player carries, from the
    // cleared grid to the first keyframe as well. The motion of a step is
    // measured by its largest change and by its changes summed.
    int largest = 0;
    long busiest = 0;
    std::array<uint8_t, 6000> previous{};
    for (size_t f = 0; f < grid.frames.size(); ++f) {
      long sum = 0;
      for (size_t i = 0; i < 6000; ++i) {
        const int c = Change(previous[i], grid.frames[f][i]);
        ASSERT_GE(c, -15);
        ASSERT_LE(c, 16);
        if (f > 0) largest = std::max(largest, std::abs(c));
        sum += std::abs(c);
      }
      if (f > 0) busiest = std::max(busiest, sum);
      previous = grid.frames[f];
    }
    if (!grid.loop) continue;
    // The last keyframe leads back to the first like any other step.
    int closing = 0;
    long closing_sum = 0;
    for (size_t i = 0; i < 6000; ++i) {
      const int c = std::abs(Change(grid.frames.back()[i], grid.frames.front()[i]));
      closing = std::max(closing, c);
      closing_sum += c;
    }
    EXPECT_LE(closing, largest);
    EXPECT_LE(closing_sum, busiest);
  }
}

TEST(ProductionContent, TheOverlayTurnsAndLightsEveryPixel) {
  // Added frame after frame at the end, the overlay whitens whatever it is
  // above zero on: every pixel, in some frame of the six.
  std::vector<uint8_t> brightest(16000, 0);
  for (int n = 36; n <= 41; ++n) {
    const auto& pixels = Content()[n].pixels;
    for (size_t i = 0; i < brightest.size(); ++i) brightest[i] = std::max(brightest[i], pixels[i]);
    EXPECT_NE(pixels, Content()[n == 41 ? 36 : n + 1].pixels) << "entry " << n;
  }
  EXPECT_GE(*std::min_element(brightest.begin(), brightest.end()), 1);
}

TEST(ProductionContent, EveryOverlayFrameCarriesTheSameLight) {
  // The overlay is added over every scene from the first swirl on, one frame
  // a tick: a frame brighter than the others flashes the whole picture ten
  // times a second. A glow of level 1 in one frame of six was that fault.
  double least = 1e9, most = 0;
  for (int n = 36; n <= 41; ++n) {
    const auto& pixels = Content()[n].pixels;
    double sum = 0;
    for (uint8_t v : pixels) sum += v;
    least = std::min(least, sum / 16000);
    most = std::max(most, sum / 16000);
  }
  EXPECT_LT(most - least, 0.05) << "mean levels " << least << " to " << most;
}

TEST(ProductionContent, EncodesIntoEverySlotWithoutLoss) {
  for (int n = 0; n < kResourceCount - 1; ++n) {
    SCOPED_TRACE("entry " + std::to_string(n));
    const content::EntryContent& e = Content()[n];
    EXPECT_EQ(CheckContent(n, e), "");
    std::string error;
    const auto encoded = EncodeEntry(n, e, ResourceSlotSize(n), error);
    ASSERT_TRUE(encoded.has_value()) << error;
    EXPECT_LE(encoded->bytes.size(), ResourceSlotSize(n));
    if (encoded->animation) {
      // No rate control was needed: every keyframe plays exactly.
      EXPECT_EQ(encoded->animation->tolerance, 0);
      EXPECT_EQ(encoded->animation->keyframe_stride, 1u);
    }
  }
}

}  // namespace
}  // namespace swirl
