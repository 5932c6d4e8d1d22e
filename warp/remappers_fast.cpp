// The fast form of WarpFrameToBackdrop: four pixels at a time, their source
// positions and inside tests in vector lanes, the three bytes of each source
// pixel read as one word, the four results packed into twelve bytes with a
// byte shuffle. Chosen at run time where the processor has the shuffle and
// the row starts are the usual y * 320; elsewhere the plain form runs.
#include <bit>
#include <cstring>

#include "warp/remappers.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SWIRL_REMAP_SSSE3 1
#include <tmmintrin.h>
#endif

namespace swirl {

#if defined(SWIRL_REMAP_SSSE3)
namespace {

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

bool UsualRowOffsets(const uint32_t* row_offsets) {
  for (int y = 0; y < kScreenHeight; ++y) {
    if (row_offsets[y] != static_cast<uint32_t>(kScreenWidth * y)) return false;
  }
  return true;
}

__attribute__((target("ssse3"))) void WarpFrameToBackdropSsse3(const uint8_t* frame,
                                                               uint8_t* backdrop,
                                                               const CoordMaps& maps) {
  static_assert(std::endian::native == std::endian::little);
  constexpr int32_t kLastSource = kScreenPixels - 1;
  const int32_t* map_u = maps.u;
  const int32_t* map_v = maps.v;
  // A map value is inside exactly when 0 <= value < 256 * extent, which is
  // 0 <= value >> 8 < extent.
  const __m128i minus_one = _mm_set1_epi32(-1);
  const __m128i u_end = _mm_set1_epi32(256 * kScreenWidth);
  const __m128i v_end = _mm_set1_epi32(256 * kScreenHeight);
  const __m128i last_source = _mm_set1_epi32(kLastSource);
  // The low three bytes of each of four words, packed into twelve bytes.
  const char x = static_cast<char>(0x80);
  const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, x, x, x, x);
  alignas(16) int32_t source[4];
  // Groups of four; the last group stores its twelve bytes exactly, so that
  // nothing is written past the backdrop.
  for (int p = 0; p < kScreenPixels; p += 4) {
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(map_u + p));
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(map_v + p));
    const __m128i inside =
        _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(u, minus_one), _mm_cmplt_epi32(u, u_end)),
                      _mm_and_si128(_mm_cmpgt_epi32(v, minus_one), _mm_cmplt_epi32(v, v_end)));
    const __m128i sx = _mm_srai_epi32(u, 8);
    const __m128i sy = _mm_srai_epi32(v, 8);
    // sy * 320 + sx, and source pixel 0 for an outside position (masked to
    // black below).
    const __m128i s = _mm_and_si128(
        _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(sy, 8), _mm_slli_epi32(sy, 6)), sx), inside);
    _mm_store_si128(reinterpret_cast<__m128i*>(source), s);
    uint32_t colour[4];
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, last_source)) == 0) [[likely]] {
      for (int k = 0; k < 4; ++k) std::memcpy(&colour[k], frame + 3 * source[k], 4);
    } else {
      // The last source pixel has no byte after it to read.
      for (int k = 0; k < 4; ++k) {
        const uint8_t* in = frame + 3 * source[k];
        colour[k] = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                    static_cast<uint32_t>(in[2]) << 16;
      }
    }
    // Gathered in registers: four word stores read back as one vector would
    // miss store forwarding.
    const __m128i c01 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(colour[0])),
                                           _mm_cvtsi32_si128(static_cast<int>(colour[1])));
    const __m128i c23 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(colour[2])),
                                           _mm_cvtsi32_si128(static_cast<int>(colour[3])));
    const __m128i c = _mm_and_si128(_mm_unpacklo_epi64(c01, c23), inside);
    const __m128i packed = _mm_shuffle_epi8(c, pack);
    uint8_t* out = backdrop + 3 * p;
    if (p + 4 < kScreenPixels) [[likely]] {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
    } else {
      alignas(16) uint8_t bytes[16];
      _mm_store_si128(reinterpret_cast<__m128i*>(bytes), packed);
      std::memcpy(out, bytes, 12);
    }
  }
}

}  // namespace

void WarpFrameToBackdrop(const uint8_t* frame, uint8_t* backdrop, const CoordMaps& maps,
                         const uint32_t* row_offsets) {
  if (HasSsse3() && UsualRowOffsets(row_offsets)) {
    WarpFrameToBackdropSsse3(frame, backdrop, maps);
  } else {
    WarpFrameToBackdropPlain(frame, backdrop, maps, row_offsets);
  }
}

#else

void WarpFrameToBackdrop(const uint8_t* frame, uint8_t* backdrop, const CoordMaps& maps,
                         const uint32_t* row_offsets) {
  WarpFrameToBackdropPlain(frame, backdrop, maps, row_offsets);
}

#endif

}  // namespace swirl
