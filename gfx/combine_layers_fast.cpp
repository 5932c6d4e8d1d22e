// The fast form of the per-pixel pass of CombineLayers: sixteen pixels at a
// time, the 64-entry ramp looked up with byte shuffles. Chosen at run time
// where the processor has them; elsewhere the plain form runs.
#include "gfx/combine_layers.h"
#include "gfx/plane.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SWIRL_COMBINE_SSSE3 1
#include <tmmintrin.h>
#endif

namespace swirl {

#if defined(SWIRL_COMBINE_SSSE3)
namespace {

// The 64-entry ramp as four chained 16-byte tables: the first quarter, then
// each quarter XOR the one before it.
struct RampQuarters {
  __m128i chained[4];
};

// ramp[c] for sixteen indices c of 0..63. A byte shuffle gives zero where
// its index is negative, so table k (looked up at c - 16k, whose low four
// bits are c's) adds in only for c >= 16k, and the XOR of tables 0..c/16
// is quarter c/16.
__attribute__((target("ssse3"))) inline __m128i LookUpRamp(const RampQuarters& ramp, __m128i c) {
  const __m128i sixteen = _mm_set1_epi8(16);
  __m128i result = _mm_shuffle_epi8(ramp.chained[0], c);
  for (int k = 1; k < 4; ++k) {
    c = _mm_sub_epi8(c, sixteen);
    result = _mm_xor_si128(result, _mm_shuffle_epi8(ramp.chained[k], c));
  }
  return result;
}

// The clamp of an 8-bit index: t for 0..63, 63 for 64..105, 0 above.
__attribute__((target("ssse3"))) inline __m128i ClampBytes(__m128i t) {
  const __m128i below_106 = _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(105)), t);
  return _mm_and_si128(_mm_min_epu8(t, _mm_set1_epi8(63)), below_106);
}

// The same for 16-bit indices of 0..765.
__attribute__((target("ssse3"))) inline __m128i ClampWords(__m128i g) {
  const __m128i below_106 = _mm_cmplt_epi16(g, _mm_set1_epi16(106));
  return _mm_and_si128(_mm_min_epi16(g, _mm_set1_epi16(63)), below_106);
}

__attribute__((target("ssse3"))) void CombinePixelsSsse3(const uint8_t* ramp_bytes,
                                                         const uint8_t* luma, const uint8_t* red,
                                                         const uint8_t* blue, uint8_t* frame) {
  RampQuarters ramp;
  __m128i previous = _mm_setzero_si128();
  for (int k = 0; k < 4; ++k) {
    const __m128i quarter =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(ramp_bytes + 16 * k));
    ramp.chained[k] = _mm_xor_si128(quarter, previous);
    previous = quarter;
  }
  const __m128i bias = _mm_set1_epi8(32);
  const __m128i zero = _mm_setzero_si128();
  // Byte shuffles that interleave blue, green and red of 16 pixels into 48 bytes.
  const char x = static_cast<char>(0x80);
  const __m128i b0 = _mm_setr_epi8(0, x, x, 1, x, x, 2, x, x, 3, x, x, 4, x, x, 5);
  const __m128i g0 = _mm_setr_epi8(x, 0, x, x, 1, x, x, 2, x, x, 3, x, x, 4, x, x);
  const __m128i r0 = _mm_setr_epi8(x, x, 0, x, x, 1, x, x, 2, x, x, 3, x, x, 4, x);
  const __m128i b1 = _mm_setr_epi8(x, x, 6, x, x, 7, x, x, 8, x, x, 9, x, x, 10, x);
  const __m128i g1 = _mm_setr_epi8(5, x, x, 6, x, x, 7, x, x, 8, x, x, 9, x, x, 10);
  const __m128i r1 = _mm_setr_epi8(x, 5, x, x, 6, x, x, 7, x, x, 8, x, x, 9, x, x);
  const __m128i b2 = _mm_setr_epi8(x, 11, x, x, 12, x, x, 13, x, x, 14, x, x, 15, x, x);
  const __m128i g2 = _mm_setr_epi8(x, x, 11, x, x, 12, x, x, 13, x, x, 14, x, x, 15, x);
  const __m128i r2 = _mm_setr_epi8(10, x, x, 11, x, x, 12, x, x, 13, x, x, 14, x, x, 15);

  for (size_t p = 0; p < kPlaneBytes; p += 16) {
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + p));
    const __m128i bo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blue + p));
    const __m128i ro = _mm_loadu_si128(reinterpret_cast<const __m128i*>(red + p));
    const __m128i b = LookUpRamp(ramp, ClampBytes(_mm_sub_epi8(_mm_add_epi8(y, bo), bias)));
    const __m128i r = LookUpRamp(ramp, ClampBytes(_mm_sub_epi8(_mm_add_epi8(y, ro), bias)));

    // green index = max(0, 3Y - red - blue) in 16-bit lanes
    __m128i gi[2];
    for (int h = 0; h < 2; ++h) {
      const __m128i yw = h == 0 ? _mm_unpacklo_epi8(y, zero) : _mm_unpackhi_epi8(y, zero);
      const __m128i bw = h == 0 ? _mm_unpacklo_epi8(b, zero) : _mm_unpackhi_epi8(b, zero);
      const __m128i rw = h == 0 ? _mm_unpacklo_epi8(r, zero) : _mm_unpackhi_epi8(r, zero);
      __m128i g = _mm_add_epi16(_mm_add_epi16(yw, yw), yw);
      g = _mm_sub_epi16(_mm_sub_epi16(g, rw), bw);
      gi[h] = ClampWords(_mm_max_epi16(g, zero));
    }
    const __m128i g = LookUpRamp(ramp, _mm_packus_epi16(gi[0], gi[1]));

    uint8_t* out = frame + 3 * p;
    const __m128i o0 = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, b0), _mm_shuffle_epi8(g, g0)),
                                    _mm_shuffle_epi8(r, r0));
    const __m128i o1 = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, b1), _mm_shuffle_epi8(g, g1)),
                                    _mm_shuffle_epi8(r, r1));
    const __m128i o2 = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, b2), _mm_shuffle_epi8(g, g2)),
                                    _mm_shuffle_epi8(r, r2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), o0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), o1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), o2);
  }
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

}  // namespace

void CombinePixels(const uint8_t* ramp, const uint8_t* luma, const uint8_t* red,
                   const uint8_t* blue, uint8_t* frame) {
  if (HasSsse3()) {
    CombinePixelsSsse3(ramp, luma, red, blue, frame);
  } else {
    CombinePixelsPlain(ramp, luma, red, blue, frame);
  }
}

#else

void CombinePixels(const uint8_t* ramp, const uint8_t* luma, const uint8_t* red,
                   const uint8_t* blue, uint8_t* frame) {
  CombinePixelsPlain(ramp, luma, red, blue, frame);
}

#endif

}  // namespace swirl
