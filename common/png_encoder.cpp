#include "common/png_encoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace swirl {
namespace {

// Row filters of the format.
constexpr uint8_t kFilterNone = 0, kFilterSub = 1;

void PutBigEndian(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

// A chunk at `at`: its length, its type, `length` bytes of data that the
// caller has put (or puts) at at + 8, and the CRC of type and data. Gives
// the first byte past it.
uint8_t* CloseChunk(uint8_t* at, const char type[4], size_t length) {
  PutBigEndian(at, static_cast<uint32_t>(length));
  std::memcpy(at + 4, type, 4);
  const uint32_t crc = libdeflate_crc32(0, at + 4, length + 4);
  PutBigEndian(at + 8 + length, crc);
  return at + 12 + length;
}

// The rows as the format stores them: each one's filter byte, then its
// bytes, in red, green, blue order for a colour picture. The "sub" filter
// stores each byte less the same channel of the pixel before it: of the
// single filters, it gives the show's frames the smallest files for the
// time spent (see docs/performance.md).
void FilterRows(const PngPicture& p, uint8_t filter, uint8_t* out) {
  const size_t bpp = p.layout == PngPixels::kIndexed ? 1 : 3;
  const size_t row_bytes = static_cast<size_t>(p.width) * bpp;
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* in = p.pixels + row_bytes * static_cast<size_t>(y);
    *out++ = filter;
    if (p.layout == PngPixels::kBgr) {
      uint8_t before[3] = {0, 0, 0};
      for (int x = 0; x < p.width; ++x, in += 3, out += 3) {
        const uint8_t r = in[2], g = in[1], b = in[0];
        if (filter == kFilterSub) {
          out[0] = static_cast<uint8_t>(r - before[0]);
          out[1] = static_cast<uint8_t>(g - before[1]);
          out[2] = static_cast<uint8_t>(b - before[2]);
          before[0] = r;
          before[1] = g;
          before[2] = b;
        } else {
          out[0] = r;
          out[1] = g;
          out[2] = b;
        }
      }
    } else if (filter == kFilterSub) {
      const size_t first = std::min(bpp, row_bytes);
      std::memcpy(out, in, first);
      for (size_t i = first; i < row_bytes; ++i) out[i] = static_cast<uint8_t>(in[i] - in[i - bpp]);
      out += row_bytes;
    } else {
      std::memcpy(out, in, row_bytes);
      out += row_bytes;
    }
  }
}

}  // namespace

PngEncoder::PngEncoder(int level) : level_(level) {
  if (IsPngLevel(level)) compressor_ = libdeflate_alloc_compressor(level);
}

PngEncoder::~PngEncoder() {
  if (compressor_ != nullptr) libdeflate_free_compressor(compressor_);
}

const char* PngEncoder::Unfit(const PngPicture& p, int level) {
  if (!IsPngLevel(level)) return "no such compression level";
  if (p.pixels == nullptr) return "no pixels";
  if (p.width < 1 || p.width > kPngMaxSide || p.height < 1 || p.height > kPngMaxSide) {
    return "a picture must be 1 to 8192 pixels each way";
  }
  if (p.layout == PngPixels::kIndexed && (p.palette == nullptr || p.colours < 1 || p.colours > 256)) {
    return "a palette holds 1 to 256 colours";
  }
  return nullptr;
}

bool PngEncoder::Encode(const PngPicture& p, std::vector<uint8_t>& out) {
  out.clear();
  if (compressor_ == nullptr || Unfit(p, level_) != nullptr) return false;
  const bool indexed = p.layout == PngPixels::kIndexed;

  // Stored rows gain nothing from a filter; a palette's indices are no
  // quantities to take differences of.
  const uint8_t filter = level_ == kPngLevelStored || indexed ? kFilterNone : kFilterSub;
  const size_t row_bytes = static_cast<size_t>(p.width) * (indexed ? 1 : 3);
  const size_t raw_bytes = (row_bytes + 1) * static_cast<size_t>(p.height);
  try {
    rows_.resize(raw_bytes);
    FilterRows(p, filter, rows_.data());
    const size_t bound = libdeflate_zlib_compress_bound(compressor_, raw_bytes);
    const size_t palette_bytes = indexed ? 12 + 3 * static_cast<size_t>(p.colours) : 0;
    out.resize(8 + 25 + palette_bytes + 12 + bound + 12);
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
  uint8_t* at = out.data();
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::memcpy(at, kSignature, 8);
  at += 8;

  uint8_t* header = at + 8;
  PutBigEndian(header, static_cast<uint32_t>(p.width));
  PutBigEndian(header + 4, static_cast<uint32_t>(p.height));
  header[8] = 8;                  // bits a sample
  header[9] = indexed ? 3 : 2;    // colour type: palette, or red, green, blue
  header[10] = 0;                 // deflate
  header[11] = 0;                 // the format's one set of row filters
  header[12] = 0;                 // not interlaced
  at = CloseChunk(at, "IHDR", 13);

  if (indexed) {
    for (int k = 0; k < p.colours; ++k) std::memcpy(at + 8 + 3 * k, p.palette[k].data(), 3);
    at = CloseChunk(at, "PLTE", 3 * static_cast<size_t>(p.colours));
  }

  const size_t room = static_cast<size_t>(out.data() + out.size() - (at + 8 + 4 + 12));
  const size_t packed = libdeflate_zlib_compress(compressor_, rows_.data(), raw_bytes, at + 8, room);
  if (packed == 0) {  // cannot happen within the bound
    out.clear();
    return false;
  }
  at = CloseChunk(at, "IDAT", packed);
  at = CloseChunk(at, "IEND", 0);
  out.resize(static_cast<size_t>(at - out.data()));
  return true;
}

}  // namespace swirl
