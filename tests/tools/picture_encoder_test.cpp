// The picture encoder against the production's decoder: every stream
// unpacks to exactly its picture, whatever the shared palette held before,
// and the shortest path never loses to the plain left-to-right choice.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gfx/picture_codec.h"
#include "tools/resource_encoders/picture_encoder.h"

namespace swirl {
namespace {

uint32_t Next(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

// Walks a stream's operations and collects the index widths of its packed
// runs and how many of them reused a palette.
struct StreamShape {
  std::set<int> widths;
  int reuses = 0;
  int loads = 0;
};

StreamShape Shape(const std::vector<uint8_t>& s) {
  StreamShape shape;
  uint32_t ops = s[0] | s[1] << 8;
  if (ops == 0) ops = 65536;
  size_t pos = 2;
  for (uint32_t k = 0; k < ops; ++k) {
    const uint8_t code = s[pos++];
    const int n = code & 63;
    switch (code >> 6) {
      case 0: pos += 1; break;
      case 1: pos += 2; break;
      case 2: pos += n; break;
      default: {
        const uint8_t header = s[pos++];
        if (header < 128) {
          pos += header;
          ++shape.loads;
        } else {
          ++shape.reuses;
        }
        const int width = PackedIndexWidth(header & 127);
        shape.widths.insert(width);
        pos += (n * width + 7) / 8;
      }
    }
  }
  return shape;
}

// A picture of busy stretches drawn from `levels` values, broken by runs.
std::vector<uint8_t> Busy(size_t size, int levels, int run_percent, uint32_t seed) {
  std::vector<uint8_t> out(size);
  uint8_t value = 0;
  for (size_t i = 0; i < size; ++i) {
    if (static_cast<int>(Next(seed) % 100) >= run_percent) value = static_cast<uint8_t>(Next(seed) % levels * 2);
    out[i] = value;
  }
  return out;
}

struct Case {
  std::string name;
  std::vector<uint8_t> pixels;
};

std::vector<Case> TrickyPictures() {
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"one byte", {7}});
  for (size_t n : {62u, 63u, 64u, 126u, 127u, 128u, 16000u, 64000u}) {
    cases.push_back({"run of " + std::to_string(n), std::vector<uint8_t>(n, 9)});
  }
  std::vector<uint8_t> pairs(16000), odd_pairs(127);
  for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = i % 2 ? 200 : 3;
  for (size_t i = 0; i < odd_pairs.size(); ++i) odd_pairs[i] = i % 2 ? 1 : 2;
  cases.push_back({"alternating pairs", pairs});
  cases.push_back({"alternating pairs, odd length", odd_pairs});
  // Noise over every palette size that changes the index width, and past
  // what one palette can hold.
  for (int levels : {2, 3, 4, 5, 8, 9, 16, 17, 32, 33, 64, 65, 100, 127, 128, 256}) {
    std::vector<uint8_t> noise(4000);
    uint32_t seed = static_cast<uint32_t>(levels);
    for (uint8_t& v : noise) v = static_cast<uint8_t>(Next(seed) % levels);
    cases.push_back({"noise of " + std::to_string(levels) + " values", noise});
  }
  // The same few busy stretches again and again between flat runs: the
  // palette loaded for the first should serve the others.
  std::vector<uint8_t> repeated;
  uint32_t seed = 11;
  for (int k = 0; k < 40; ++k) {
    for (int i = 0; i < 50; ++i) repeated.push_back(static_cast<uint8_t>(20 + Next(seed) % 6));
    repeated.insert(repeated.end(), 30, 0);
  }
  cases.push_back({"repeated busy stretches", repeated});
  cases.push_back({"sixteen levels in runs", Busy(16000, 16, 70, 5)});
  cases.push_back({"four levels, colour-picture size", Busy(18000, 4, 60, 6)});
  cases.push_back({"line art, full size", Busy(64000, 3, 97, 7)});
  return cases;
}

TEST(PictureEncoder, StreamsUnpackToTheirPictures) {
  std::set<int> widths;
  for (const Case& c : TrickyPictures()) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> stream = EncodePicture(c.pixels.data(), c.pixels.size());
    ASSERT_GE(stream.size(), 3u);
    // Decoded after a picture that left the shared palette full of other
    // values: the stream must rely only on what it loads itself.
    PictureCodecState state;
    for (size_t k = 0; k < state.RunPalette.size(); ++k) state.RunPalette[k] = static_cast<uint8_t>(k * 7 + 1);
    std::vector<uint8_t> out(c.pixels.size() + 64, 0xEE);
    const PictureResult r = UnpackPicture(state, stream.data(), stream.size(), out.data(), out.size());
    EXPECT_EQ(r.error, DecodeError::kNone);
    EXPECT_EQ(r.stream_end, stream.size());
    ASSERT_EQ(r.bytes_written, c.pixels.size());
    out.resize(c.pixels.size());
    EXPECT_EQ(out, c.pixels);
    EXPECT_EQ(CheckPicture(stream.data(), stream.size(), c.pixels.size()), DecodeError::kNone);
    const StreamShape shape = Shape(stream);
    widths.insert(shape.widths.begin(), shape.widths.end());
    if (c.name == "repeated busy stretches") {
      EXPECT_GT(shape.reuses, 30) << "the stretches should share one loaded palette";
      EXPECT_LT(shape.loads, 5);
    }
  }
  EXPECT_EQ(widths, (std::set<int>{1, 2, 3, 4, 5, 6, 7})) << "every index width is exercised";
}

TEST(PictureEncoder, KnownShortestStreams) {
  struct Known {
    std::string name;
    std::vector<uint8_t> pixels;
    size_t bytes;
  };
  std::vector<uint8_t> two_runs(126, 4);
  two_runs.insert(two_runs.end(), 63, 5);
  const Known known[] = {
      {"empty: one empty literal", {}, 3},
      {"126 equal bytes: one pair run of the value twice", std::vector<uint8_t>(126, 4), 2 + 3},
      {"126 then 63: a pair run and a byte run", two_runs, 2 + 3 + 2},
      {"three different bytes: one literal", {1, 2, 3}, 2 + 1 + 3},
  };
  for (const Known& k : known) {
    EXPECT_EQ(EncodePicture(k.pixels.data(), k.pixels.size()).size(), k.bytes) << k.name;
  }
}

TEST(PictureEncoder, NeverLongerThanThePlainChoice) {
  for (const Case& c : TrickyPictures()) {
    EXPECT_LE(EncodePicture(c.pixels.data(), c.pixels.size()).size(),
              EncodePictureGreedy(c.pixels.data(), c.pixels.size()).size())
        << c.name;
  }
  // A smooth shaded disc, the kind of picture the slots are made for.
  std::vector<uint8_t> disc(16000);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 160; ++x) {
      const int d2 = (x - 80) * (x - 80) + (y - 50) * (y - 50);
      disc[y * 160 + x] = static_cast<uint8_t>(d2 < 1600 ? 15 - d2 / 107 : 0);
    }
  }
  const size_t dp = EncodePicture(disc.data(), disc.size()).size();
  const size_t plain = EncodePictureGreedy(disc.data(), disc.size()).size();
  EXPECT_LT(dp * 100, plain * 95) << dp << " vs " << plain;
}

TEST(PictureEncoder, RefusesWhatNoStreamCanHold) {
  const std::vector<uint8_t> too_big(kMaxPictureBytes + 1, 0);
  EXPECT_TRUE(EncodePicture(too_big.data(), too_big.size()).empty());
  EXPECT_TRUE(EncodePictureGreedy(too_big.data(), too_big.size()).empty());
}

}  // namespace
}  // namespace swirl
