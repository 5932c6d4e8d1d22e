// ColoRIX images: what the writer writes the reader reads back, and bad
// images are refused with a reason.
#include <gtest/gtest.h>

#include <string>

#include "tools/resource_encoders/colorix_image.h"

namespace swirl {
namespace {

// The palette cycles through 0 to 63, the range the format allows, and the pixels step by 13
// modulo 256, so a shifted or swapped byte shows up.
ColoRixImage Sample(uint16_t width, uint16_t height) {
  ColoRixImage image;
  image.width = width;
  image.height = height;
  for (size_t k = 0; k < image.palette.size(); ++k) image.palette[k] = static_cast<uint8_t>(k % 64);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) image.pixels.push_back(static_cast<uint8_t>(i * 13));
  return image;
}

TEST(ColoRixImage, WritesTheLayoutAndReadsItBack) {
  const std::vector<uint8_t> bytes = *WriteColoRix(Sample(320, 200));
  // 10 header bytes, 768 palette bytes and 320 * 200 = 64000 pixels make 64778.
  ASSERT_EQ(bytes.size(), 64778u);
  // Width and height are stored low byte first: 0x0140 is 320 and 0x00C8 is 200.
  const uint8_t header[10] = {'R', 'I', 'X', '3', 0x40, 0x01, 0xC8, 0x00, 0xAF, 0x00};
  EXPECT_TRUE(std::equal(header, header + 10, bytes.begin()));
  EXPECT_EQ(bytes[10 + 767], 767 % 64);
  EXPECT_EQ(bytes[778 + 1], 13);
  const std::optional<ColoRixImage> back = ReadColoRix(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->pixels, Sample(320, 200).pixels);
  EXPECT_EQ(back->palette, Sample(320, 200).palette);
  // A size other than the screen's works the same way: 778 + 32 * 1024 = 33546.
  EXPECT_EQ(WriteColoRix(Sample(32, 1024))->size(), 33546u);
}

TEST(ColoRixImage, RefusesBadImages) {
  std::string error;
  ColoRixImage short_pixels = Sample(4, 4);
  // Leaves 15 pixels for a 4 by 4 image; the message must name the 16 it needs.
  short_pixels.pixels.pop_back();
  EXPECT_FALSE(WriteColoRix(short_pixels, &error));
  EXPECT_NE(error.find("16 pixels"), std::string::npos) << error;
  ColoRixImage bright = Sample(4, 4);
  // 64 is the smallest value out of range.
  bright.palette[5] = 64;
  EXPECT_FALSE(WriteColoRix(bright, &error));
  EXPECT_NE(error.find("above 63"), std::string::npos) << error;

  const std::vector<uint8_t> good = *WriteColoRix(Sample(4, 4));
  struct Bad {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* says;
  };
  // Each copy differs from the good image in one place, so only the check under test can refuse
  // it. Byte 3 ends the signature, byte 9 ends the header and byte 10 is the first palette value.
  // The good image has 778 + 16 = 794 bytes, which is the size the message must give for the copy
  // with 795.
  std::vector<uint8_t> no_signature = good, packed = good, long_one = good, hot = good;
  no_signature[3] = '2';
  packed[9] = 1;
  long_one.push_back(0);
  hot[10] = 200;
  const Bad bad[] = {
      {"shorter than a palette", std::vector<uint8_t>(good.begin(), good.begin() + 700), "too short"},
      {"no signature", no_signature, "RIX3"},
      {"compressed storage", packed, "storage type"},
      {"a byte too many", long_one, "takes 794 bytes"},
      {"palette value above 63", hot, "above 63"},
  };
  for (const Bad& b : bad) {
    // The same error string serves all cases, but neighbours expect different words, so a message
    // left from the case before does not pass for a new one.
    EXPECT_FALSE(ReadColoRix(b.bytes, &error)) << b.name;
    EXPECT_NE(error.find(b.says), std::string::npos) << b.name << ": " << error;
  }
}

}  // namespace
}  // namespace swirl
