/*
 * Converts frames of blue, green, red bytes into 24-bit, 15-bit or palette-index pixels. On x86
 * the first two work in vector blocks and hand the remainder to the plain loops, which also serve
 * as the whole conversion on other processors. The 15-bit form picks its path at run time, because
 * SSSE3 may be absent.
 */
#include "display/pixel_conversion.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SWIRL_X86 1
#endif

namespace swirl {

void WidenChannelsPlain(const uint8_t* src, uint8_t* dst, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) dst[i] = static_cast<uint8_t>(src[i] << 2);
}

void PackRgb15Plain(const uint8_t* src, uint8_t* dst, size_t pixels) {
  for (size_t p = 0; p < pixels; ++p) {
    // The mask drops bits 6 and 7, so an out-of-range channel cannot spill into its neighbour's
    // five bits.
    unsigned blue = (src[0] & 63u) >> 1, green = (src[1] & 63u) >> 1, red = (src[2] & 63u) >> 1;
    unsigned word = blue | (green << 5) | (red << 10);
    dst[2 * p] = static_cast<uint8_t>(word);
    dst[2 * p + 1] = static_cast<uint8_t>(word >> 8);
    src += 3;
  }
}

void IndexPixels(const uint8_t* src, uint8_t* dst, size_t pixels, const uint8_t* table) {
  for (size_t p = 0; p < pixels; ++p) {
    const uint8_t* px = src + 3 * p;
    // The key is the same word PackRgb15 makes, and its maximum, 32,767, is the last entry of a
    // full table. Blue 63, green 32, red 1 give 31 + 512 + 0 = 543.
    unsigned key = (px[2] & 62u) * 512u + (px[1] & 62u) * 16u + (px[0] & 62u) / 2u;
    dst[p] = table[key];
  }
}

#if SWIRL_X86

void WidenChannels(const uint8_t* src, uint8_t* dst, size_t bytes) {
  // Shifting 16-bit lanes carries each low byte's top bits into its high
  // byte; the mask clears them, leaving every byte shifted on its own.
  const __m128i keep = _mm_set1_epi8(static_cast<char>(0xFC));
  size_t i = 0;
  // Runs only while 64 whole bytes remain, so nothing past the end of either buffer is touched.
  // The loads and stores are unaligned, so the pointers may have any alignment.
  for (; i + 64 <= bytes; i += 64) {
    for (size_t k = 0; k < 64; k += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + k));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + k), _mm_and_si128(_mm_slli_epi16(v, 2), keep));
    }
  }
  WidenChannelsPlain(src + i, dst + i, bytes - i);
}

namespace {

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// 16 pixels (48 bytes) to 16 words: the channels gathered by byte shuffles,
// widened to 16 bits, halved and packed.
__attribute__((target("ssse3"))) void PackRgb15Ssse3(const uint8_t* src, uint8_t* dst, size_t pixels) {
  // For channel k, byte j of the gathered vector is pixel j's channel k,
  // taken from whichever of the three loads holds byte 3j + k.
  struct Controls {
    alignas(16) char bytes[3][3][16];
  };
  static const Controls controls = [] {
    constexpr char kZero = static_cast<char>(0x80);  // the shuffle writes a zero byte
    Controls c{};
    for (int channel = 0; channel < 3; ++channel) {
      for (int j = 0; j < 16; ++j) {
        // Pixel 5's green is byte 3 * 5 + 1 = 16, so it comes from byte 0 of the second load, and
        // the controls for the other two loads put zero there.
        int at = 3 * j + channel;
        c.bytes[channel][0][j] = at < 16 ? static_cast<char>(at) : kZero;
        c.bytes[channel][1][j] = at >= 16 && at < 32 ? static_cast<char>(at - 16) : kZero;
        c.bytes[channel][2][j] = at >= 32 ? static_cast<char>(at - 32) : kZero;
      }
    }
    return c;
  }();
  const auto& control = controls.bytes;
  const __m128i five_bits = _mm_set1_epi16(31);
  const __m128i zero = _mm_setzero_si128();
  size_t p = 0;
  // Each pass reads exactly the 48 bytes of 16 pixels in three loads and writes 32 bytes.
  for (; p + 16 <= pixels; p += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * p + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * p + 32));
    __m128i channel[3];
    for (int k = 0; k < 3; ++k) {
      // Each gathered byte is nonzero in at most one of the three shuffles, so OR merges them
      // without mixing pixels.
      channel[k] = _mm_or_si128(
          _mm_or_si128(_mm_shuffle_epi8(a, _mm_load_si128(reinterpret_cast<const __m128i*>(control[k][0]))),
                       _mm_shuffle_epi8(b, _mm_load_si128(reinterpret_cast<const __m128i*>(control[k][1])))),
          _mm_shuffle_epi8(c, _mm_load_si128(reinterpret_cast<const __m128i*>(control[k][2]))));
    }
    // The low half yields pixels 0 to 7 and the high half pixels 8 to 15, stored 16 bytes apart.
    for (int half = 0; half < 2; ++half) {
      auto widen = [&](__m128i v) {
        __m128i w = half == 0 ? _mm_unpacklo_epi8(v, zero) : _mm_unpackhi_epi8(v, zero);
        // Masking after the shift matches the plain form for every byte value: 255 becomes 127,
        // then 31, just as (255 & 63) >> 1 does.
        return _mm_and_si128(_mm_srli_epi16(w, 1), five_bits);
      };
      __m128i word = _mm_or_si128(widen(channel[0]),
                                  _mm_or_si128(_mm_slli_epi16(widen(channel[1]), 5), _mm_slli_epi16(widen(channel[2]), 10)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * p + 16 * half), word);
    }
  }
  // Up to 15 pixels are left, at 3 source bytes and 2 destination bytes each.
  PackRgb15Plain(src + 3 * p, dst + 2 * p, pixels - p);
}

}  // namespace

void PackRgb15(const uint8_t* src, uint8_t* dst, size_t pixels) {
  if (HasSsse3()) {
    PackRgb15Ssse3(src, dst, pixels);
  } else {
    PackRgb15Plain(src, dst, pixels);
  }
}

#else

void WidenChannels(const uint8_t* src, uint8_t* dst, size_t bytes) { WidenChannelsPlain(src, dst, bytes); }
void PackRgb15(const uint8_t* src, uint8_t* dst, size_t pixels) { PackRgb15Plain(src, dst, pixels); }

#endif

}  // namespace swirl
