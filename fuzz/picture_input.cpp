// The picture codec alone, against a plain decoder written byte by byte.
//
// Input: one byte that picks the destination, then the picture stream. The
// destination is a heap block of exactly its size, so that the address
// sanitizer sees any store past it. The codec writes its runs with wide
// overlapping stores; the plain decoder below writes one byte at a time and
// must give the same bytes, the same counts and the same error.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_inputs.h"
#include "gfx/picture_codec.h"

namespace swirl::fuzz {
namespace {

struct PlainResult {
  size_t written = 0;
  size_t stream_end = 0;
  DecodeError error = DecodeError::kNone;
};

// Bit m of the index bytes at `p`: bit (m mod 8) of byte m / 8.
int Bit(const uint8_t* p, size_t m) { return (p[m / 8] >> (m % 8)) & 1; }

PlainResult PlainUnpack(uint8_t* palette, const uint8_t* s, size_t size, uint8_t* out, size_t room_total) {
  PlainResult r;
  if (size < 2) {
    r.stream_end = size;
    r.error = DecodeError::kSourceTruncated;
    return r;
  }
  uint32_t ops = s[0] | (s[1] << 8);
  if (ops == 0) ops = 65536;
  size_t pos = 2, at = 0;
  DecodeError e = DecodeError::kNone;
  for (uint32_t op = 0; op < ops && e == DecodeError::kNone; ++op) {
    if (pos >= size) {
      e = DecodeError::kSourceTruncated;
      break;
    }
    const uint8_t code = s[pos++];
    const size_t n = code & 63;
    const size_t left = size - pos;
    switch (code >> 6) {
      case 0:
        if (left < 1) {
          e = DecodeError::kSourceTruncated;
          break;
        }
        for (size_t i = 0; i < n; ++i) {
          if (at == room_total) {
            e = DecodeError::kDestinationOverflow;
            break;
          }
          out[at++] = s[pos];
        }
        pos += 1;
        break;
      case 1:
        if (left < 2) {
          e = DecodeError::kSourceTruncated;
          break;
        }
        for (size_t i = 0; i < 2 * n; ++i) {
          if (at == room_total) {
            e = DecodeError::kDestinationOverflow;
            break;
          }
          out[at++] = s[pos + (i & 1)];
        }
        pos += 2;
        break;
      case 2: {
        size_t i = 0;
        for (; i < n; ++i) {
          if (i == left) {
            e = DecodeError::kSourceTruncated;
            break;
          }
          if (at == room_total) {
            e = DecodeError::kDestinationOverflow;
            break;
          }
          out[at++] = s[pos + i];
        }
        pos += e == DecodeError::kNone ? n : i;
        break;
      }
      default: {
        if (pos >= size) {
          e = DecodeError::kSourceTruncated;
          break;
        }
        const uint8_t header = s[pos++];
        if (header < 128) {
          if (header > size - pos) {
            pos = size;
            e = DecodeError::kSourceTruncated;
            break;
          }
          std::memcpy(palette, s + pos, header);
          pos += header;
        }
        const int w = PackedIndexWidth(header & 127);
        const size_t index_bytes = (n * w + 7) / 8;
        const size_t have_bits = (size - pos) * 8;
        for (size_t k = 0; k < n; ++k) {
          if ((k + 1) * w > have_bits) {
            e = DecodeError::kSourceTruncated;
            break;
          }
          if (at == room_total) {
            e = DecodeError::kDestinationOverflow;
            break;
          }
          int index = 0;
          for (int b = 0; b < w; ++b) index |= Bit(s + pos, k * w + b) << b;
          out[at++] = palette[index];
        }
        pos = pos + index_bytes < size ? pos + index_bytes : size;
        break;
      }
    }
  }
  r.written = at;
  r.stream_end = pos;
  r.error = e;
  return r;
}

size_t DestinationSize(const uint8_t* data, size_t size) {
  switch (data[0] & 3) {
    case 0: return 16000;
    case 1: return 18000;
    case 2: return 64000;
    default: return size > 1 ? data[1] : 0;  // a small destination, to reach its end often
  }
}

}  // namespace

void RunPictureInput(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const size_t room = DestinationSize(data, size);
  const uint8_t* stream = data + 1;
  const size_t stream_size = size - 1;

  // The stream twice with one codec state, as the scenes decode one picture
  // every frame: the second pass starts from the palette the first one left.
  PictureCodecState state;
  uint8_t palette[kRunPaletteBytes] = {};
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<uint8_t> out(room);
    std::vector<uint8_t> plain(room);
    const PictureResult got = UnpackPicture(state, stream, stream_size, out.data(), out.size());
    const PlainResult want = PlainUnpack(palette, stream, stream_size, plain.data(), plain.size());
    FUZZ_CHECK(got.bytes_written <= room);
    FUZZ_CHECK(got.stream_end <= stream_size);
    FUZZ_CHECK(got.bytes_written == want.written);
    FUZZ_CHECK(got.stream_end == want.stream_end);
    FUZZ_CHECK(got.error == want.error);
    FUZZ_CHECK(out == plain);
    FUZZ_CHECK(std::memcmp(state.RunPalette.data(), palette, kRunPaletteBytes) == 0);
  }

  // The startup check agrees with a plain decode into a scratch block.
  const DecodeError checked = CheckPicture(stream, stream_size, room);
  std::vector<uint8_t> scratch(room + 1);
  uint8_t fresh[kRunPaletteBytes] = {};
  const PlainResult once = PlainUnpack(fresh, stream, stream_size, scratch.data(), scratch.size());
  const DecodeError expected = once.error != DecodeError::kNone ? once.error
                               : once.written == room           ? DecodeError::kNone
                                                                : DecodeError::kWrongSize;
  FUZZ_CHECK(checked == expected);
}

}  // namespace swirl::fuzz
