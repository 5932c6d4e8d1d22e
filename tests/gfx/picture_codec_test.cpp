/*
 * Feeds packed streams to UnpackPicture and CheckPicture and compares the bytes, the end position
 * and the error. A stream is a 16-bit operation count, low byte first, followed by operations
 * whose top two bits choose a byte run, a pair run, a literal or a packed run, with the length in
 * the low six. Unpack does the common work for most tests. The run palette lives in the
 * PictureCodecState passed in, so streams unpacked with the same state affect one another.
 */
#include "gfx/picture_codec.h"

#include <gtest/gtest.h>

#include <vector>

namespace swirl {
namespace {

struct Unpacked {
  std::vector<uint8_t> bytes;
  PictureResult result;
};

Unpacked Unpack(PictureCodecState& state, const std::vector<uint8_t>& stream,
                size_t room = 64000) {
  Unpacked u;
  // The decoder is told of room bytes only, so a store one past the end changes the guard. The
  // resize below drops the guard along with the unwritten rest.
  u.bytes.assign(room + 1, 0xEE);  // one guard byte
  u.result = UnpackPicture(state, stream.data(), stream.size(), u.bytes.data(), room);
  EXPECT_EQ(u.bytes[room], 0xEE) << "wrote past the destination";
  u.bytes.resize(u.result.bytes_written);
  return u;
}

TEST(PictureCodec, IndexWidths) {
  // The width is the fewest bits that can number s palette entries, but at least 1 even for sizes
  // 0 and 1. The second table steps across powers of two: 64 entries need 6 bits, 65 need 7.
  const int widths[] = {1, 1, 1, 2, 2, 3, 3, 3, 3, 4};
  for (int s = 0; s < 10; ++s) EXPECT_EQ(PackedIndexWidth(s), widths[s]) << s;
  const int bounds[][2] = {{16, 4}, {17, 5}, {32, 5}, {33, 6}, {64, 6}, {65, 7}, {127, 7}};
  for (const auto& b : bounds) EXPECT_EQ(PackedIndexWidth(b[0]), b[1]) << b[0];
}

TEST(PictureCodec, StreamsGiveTheirBytes) {
  struct Case {
    const char* name;
    std::vector<uint8_t> stream;
    std::vector<uint8_t> expected;
  };
  // In the second case 0xC5 asks for five indices and 0x03 loads three entries, so each index
  // takes 2 bits, lowest first: 0x64 gives 0, 1, 2, 1 and the next byte the final 0. In the third,
  // a run of length 0 still has its value bytes read; otherwise 0x55 would be taken for an
  // operation.
  const Case cases[] = {
      {"run, pair run, literal",
       {0x03, 0x00, 0x05, 0x07, 0x42, 0x01, 0x02, 0x83, 0x0A, 0x0B, 0x0C},
       {7, 7, 7, 7, 7, 1, 2, 1, 2, 0x0A, 0x0B, 0x0C}},
      {"packed run with a loaded palette of three",
       {0x01, 0x00, 0xC5, 0x03, 0x0A, 0x14, 0x1E, 0x64, 0x00},
       {0x0A, 0x14, 0x1E, 0x14, 0x0A}},
      {"zero-length operations consume their operands",
       {0x04, 0x00, 0x00, 0x55, 0x40, 0x55, 0x66, 0x80, 0x01, 0x09},
       {9}},
      {"packed run of length 0 writes nothing",
       {0x02, 0x00, 0xC0, 0x81, 0x01, 0x09},
       {9}},
  };
  for (const Case& c : cases) {
    PictureCodecState state;
    const Unpacked u = Unpack(state, c.stream);
    EXPECT_EQ(u.result.error, DecodeError::kNone) << c.name;
    EXPECT_EQ(u.bytes, c.expected) << c.name;
    EXPECT_EQ(u.result.stream_end, c.stream.size()) << c.name;
  }
}

TEST(PictureCodec, EveryLengthOfEveryKind) {
  // Lengths 0..63 of runs, pair runs and literals, each between two marker
  // runs, so that a store reaching past its own output shows.
  for (int n = 0; n < 64; ++n) {
    std::vector<uint8_t> stream = {0x05, 0x00, 0x01, 0xAA};
    std::vector<uint8_t> expected = {0xAA};
    stream.push_back(static_cast<uint8_t>(n));
    stream.push_back(0x11);
    expected.insert(expected.end(), n, 0x11);
    stream.push_back(static_cast<uint8_t>(0x40 | n));
    stream.push_back(0x21);
    stream.push_back(0x22);
    for (int i = 0; i < n; ++i) {
      expected.push_back(0x21);
      expected.push_back(0x22);
    }
    stream.push_back(static_cast<uint8_t>(0x80 | n));
    for (int i = 0; i < n; ++i) {
      stream.push_back(static_cast<uint8_t>(i + 1));
      expected.push_back(static_cast<uint8_t>(i + 1));
    }
    stream.push_back(0x01);
    stream.push_back(0xBB);
    expected.push_back(0xBB);
    PictureCodecState state;
    // The room is exactly the expected size, 4 * n + 2 bytes, so the last marker must fit with
    // none to spare.
    const Unpacked u = Unpack(state, stream, expected.size());
    EXPECT_EQ(u.result.error, DecodeError::kNone) << n;
    EXPECT_EQ(u.bytes, expected) << n;
  }
}

TEST(PictureCodec, PaletteOutlivesTheStream) {
  PictureCodecState state;
  // Loads entries 0 to 2 with 0x0A, 0x14 and 0x1E; the calls below read them back, so their order
  // matters.
  Unpack(state, {0x01, 0x00, 0xC5, 0x03, 0x0A, 0x14, 0x1E, 0x64, 0x00});
  // P = 131: reuse with S = 3, w = 2; 0x09 holds the indices 1 and 2.
  Unpacked u = Unpack(state, {0x01, 0x00, 0xC2, 0x83, 0x09});
  EXPECT_EQ(u.bytes, (std::vector<uint8_t>{0x14, 0x1E}));
  // Header 0 loads nothing and reads 1-bit indices; so does header 128.
  u = Unpack(state, {0x01, 0x00, 0xC4, 0x00, 0x0A});
  EXPECT_EQ(u.bytes, (std::vector<uint8_t>{0x0A, 0x14, 0x0A, 0x14}));
  u = Unpack(state, {0x01, 0x00, 0xC3, 0x80, 0x05});
  EXPECT_EQ(u.bytes, (std::vector<uint8_t>{0x14, 0x0A, 0x14}));
  // A shorter palette replaces only its own entries.
  u = Unpack(state, {0x01, 0x00, 0xC3, 0x01, 0x63, 0x02});
  EXPECT_EQ(u.bytes, (std::vector<uint8_t>{0x63, 0x14, 0x63}));
}

TEST(PictureCodec, WidestIndicesReachEntry127) {
  PictureCodecState state;
  // A palette loads at most 127 entries, 0 to 126, so a 7-bit index of 127 reads whatever the
  // state held before.
  state.RunPalette[127] = 0x77;
  std::vector<uint8_t> stream = {0x01, 0x00, 0xFF, 127};
  for (int i = 0; i < 127; ++i) stream.push_back(static_cast<uint8_t>(i + 1));
  // 63 indices of 7 bits in 56 bytes: index k is k, except the last, 127.
  std::vector<uint8_t> bits(56, 0);
  for (int k = 0; k < 63; ++k) {
    const int index = k == 62 ? 127 : k;
    for (int b = 0; b < 7; ++b) {
      // Bit b of index k goes to bit k * 7 + b, counted from the lowest bit of byte 0, so the
      // index 1 sets the top bit of the first byte. The 63 * 7 = 441 bits need 56 bytes.
      if (index >> b & 1) bits[(k * 7 + b) / 8] |= static_cast<uint8_t>(1 << ((k * 7 + b) % 8));
    }
  }
  stream.insert(stream.end(), bits.begin(), bits.end());
  const Unpacked u = Unpack(state, stream);
  ASSERT_EQ(u.result.error, DecodeError::kNone);
  ASSERT_EQ(u.bytes.size(), 63u);
  EXPECT_EQ(u.result.stream_end, stream.size());
  for (int k = 0; k < 62; ++k) EXPECT_EQ(u.bytes[k], k + 1) << k;
  EXPECT_EQ(u.bytes[62], 0x77);
}

TEST(PictureCodec, CountZeroMeans65536Operations) {
  // 65,536 byte runs of one byte each.
  std::vector<uint8_t> stream = {0x00, 0x00};
  for (int i = 0; i < 65536; ++i) {
    stream.push_back(0x01);
    stream.push_back(static_cast<uint8_t>(i));
  }
  PictureCodecState state;
  // The room must be raised above the default 64,000, or the destination would fill before the
  // last operation.
  const Unpacked u = Unpack(state, stream, 65536);
  EXPECT_EQ(u.result.error, DecodeError::kNone);
  EXPECT_EQ(u.result.bytes_written, 65536u);
  EXPECT_EQ(u.bytes[65535], 0xFF);
}

TEST(PictureCodec, DamagedStreamsAreBounded) {
  struct Case {
    const char* name;
    std::vector<uint8_t> stream;
    size_t room;
    DecodeError error;
    std::vector<uint8_t> kept;
  };
  std::vector<uint8_t> ones_then_twos(63, 1);
  ones_then_twos.insert(ones_then_twos.end(), 63, 2);
  // The kept bytes are those written before the error: runs stop at the last byte that fits, even
  // inside a pair. With 16 one-bit indices but one index byte, the eight it holds are still
  // written. For 100 bytes of 0xFF, the first packed run takes 58 bytes after the count; the
  // second has 38 index bytes, 304 bits, which give 43 whole indices.
  const Case cases[] = {
      {"no count", {0x01}, 16, DecodeError::kSourceTruncated, {}},
      {"fewer operations than counted", {0x02, 0x00, 0x02, 0x05}, 16,
       DecodeError::kSourceTruncated, {5, 5}},
      {"byte run without its value", {0x01, 0x00, 0x02}, 16, DecodeError::kSourceTruncated, {}},
      {"pair run without its pair", {0x01, 0x00, 0x42, 0x01}, 16, DecodeError::kSourceTruncated,
       {}},
      {"literal cut short", {0x01, 0x00, 0x84, 0x01, 0x02}, 16, DecodeError::kSourceTruncated,
       {1, 2}},
      {"palette cut short", {0x01, 0x00, 0xC2, 0x05, 0x01}, 16, DecodeError::kSourceTruncated,
       {}},
      {"index bytes cut short", {0x01, 0x00, 0xD0, 0x02, 0x0A, 0x14, 0x05}, 16,
       DecodeError::kSourceTruncated, {0x14, 0x0A, 0x14, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A}},
      {"byte run past the destination", {0x01, 0x00, 0x3F, 0x09}, 4,
       DecodeError::kDestinationOverflow, {9, 9, 9, 9}},
      {"pair run past the destination", {0x01, 0x00, 0x42, 0x01, 0x02}, 3,
       DecodeError::kDestinationOverflow, {1, 2, 1}},
      {"literal past the destination", {0x01, 0x00, 0x83, 0x01, 0x02, 0x03}, 2,
       DecodeError::kDestinationOverflow, {1, 2}},
      {"packed run past the destination", {0x01, 0x00, 0xC4, 0x02, 0x0A, 0x14, 0x05}, 3,
       DecodeError::kDestinationOverflow, {0x14, 0x0A, 0x14}},
      // 0xFF: 65,535 packed runs of 63 seven-bit indices into entry 127 (0).
      {"all bytes 0xFF", std::vector<uint8_t>(100, 0xFF), 64000, DecodeError::kSourceTruncated,
       std::vector<uint8_t>(63 + 43, 0)},
      {"huge count on a short stream", {0xFF, 0xFF, 0x3F, 0x01, 0x3F, 0x02}, 200,
       DecodeError::kSourceTruncated, ones_then_twos},
  };
  for (const Case& c : cases) {
    PictureCodecState state;
    const Unpacked u = Unpack(state, c.stream, c.room);
    EXPECT_EQ(u.result.error, c.error) << c.name;
    EXPECT_LE(u.result.stream_end, c.stream.size()) << c.name;
    EXPECT_EQ(u.bytes, c.kept) << c.name;
  }
}

TEST(PictureCodec, CheckPictureWantsTheExactSize) {
  const std::vector<uint8_t> twelve = {0x03, 0x00, 0x05, 0x07, 0x42, 0x01, 0x02, 0x83, 0x0A, 0x0B, 0x0C};
  EXPECT_EQ(CheckPicture(twelve.data(), twelve.size(), 12), DecodeError::kNone);
  // A result that is too short and one that is too long both count as kWrongSize here, not as an
  // overflow. A stream that breaks off reports the truncation instead.
  EXPECT_EQ(CheckPicture(twelve.data(), twelve.size(), 13), DecodeError::kWrongSize);
  EXPECT_EQ(CheckPicture(twelve.data(), twelve.size(), 11), DecodeError::kWrongSize);
  EXPECT_EQ(CheckPicture(twelve.data(), 5, 12), DecodeError::kSourceTruncated);
}

TEST(PictureCodec, RandomBytesNeverEscape) {
  // Random streams under the sanitizers: whatever they say, the decoder stays
  // inside the slot and the destination.
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<uint8_t>(seed >> 24);
  };
  // Only bounds are checked, since random bytes may give any error; the fixed seed makes a failure
  // repeatable.
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<uint8_t> stream(1 + next() % 200);
    for (auto& b : stream) b = next();
    PictureCodecState state;
    const size_t room = next() % 300;
    std::vector<uint8_t> out(room);
    const PictureResult r = UnpackPicture(state, stream.data(), stream.size(), out.data(), room);
    ASSERT_LE(r.bytes_written, room);
    ASSERT_LE(r.stream_end, stream.size());
  }
}

}  // namespace
}  // namespace swirl
