// The fast forms of the additive blends. The luminance blend needs only SSE2
// (the x86-64 baseline); the two frame blends spread each pixel's value over
// its three channels with byte shuffles, chosen at run time where the
// processor has them. Elsewhere the plain forms run.
#include "gfx/additive_blends.h"
#include "gfx/plane.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Besides the platform, the test names the compilers, because the target attribute and
// __builtin_cpu_supports used below are GCC and Clang extensions.
#define SWIRL_BLENDS_SSSE3 1
#include <tmmintrin.h>
#endif

namespace swirl {

#if defined(SWIRL_BLENDS_SSSE3)
namespace {

// The static is initialised on the first call, so the processor is queried once and later calls
// reuse the answer.
bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// Adds a per-pixel value (16 pixels in `add`) to the 48 channel bytes at
// `in`, saturates, and stores them at `out`.
__attribute__((target("ssse3"))) inline void AddToChannels(__m128i add, const uint8_t* in,
                                                           uint8_t* out) {
  // Each pixel index appears three times, once per channel. The 48 channel bytes do not divide
  // evenly at 16, so pixel 5 has one byte in the first block and two in the second, and pixel 10
  // two in the second and one in the third.
  const __m128i spread0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i spread1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i spread2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  const __m128i top = _mm_set1_epi8(63);
  const __m128i spreads[3] = {spread0, spread1, spread2};
  // Each block is loaded before the same block is stored, so in and out may be the same address,
  // as AddPlaneIntoFrameSsse3 needs.
  for (int k = 0; k < 3; ++k) {
    const __m128i channels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * k));
    // The addition wraps at 8 bits before the unsigned cap: 60 + 10 becomes 63, but 250 + 10 wraps
    // to 4 and stays 4.
    const __m128i sum = _mm_add_epi8(channels, _mm_shuffle_epi8(add, spreads[k]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), _mm_min_epu8(sum, top));
  }
}

__attribute__((target("ssse3"))) void AddPlaneOverBackdropSsse3(const uint8_t* source,
                                                                const uint8_t* backdrop,
                                                                uint8_t overlay_shift,
                                                                uint8_t* frame) {
  const __m128i count = _mm_cvtsi32_si128(overlay_shift);
  // SSE2 shifts no lanes narrower than 16 bits, so bits of the upper byte fall into the lower one
  // and must be masked off. With a shift of 2, the word 0x0300 becomes 0x00C0, and the mask 0x3F
  // clears the stray 0xC0.
  const __m128i keep = _mm_set1_epi8(static_cast<char>(0xFF >> overlay_shift));
  // There is no tail loop, so kPlaneBytes has to be a multiple of 16. Each step reads 16 source
  // pixels and writes 48 frame bytes.
  for (size_t p = 0; p < kPlaneBytes; p += 16) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + p));
    // Doubling wraps at 8 bits before the shift, as in the plain form: 130 becomes 4, and a shift
    // of 1 then gives 2.
    const __m128i add = _mm_and_si128(_mm_srl_epi16(_mm_add_epi8(s, s), count), keep);
    AddToChannels(add, backdrop + 3 * p, frame + 3 * p);
  }
}

__attribute__((target("ssse3"))) void AddPlaneIntoFrameSsse3(const uint8_t* source,
                                                             uint8_t* frame) {
  // Clears bit 7 of each byte, where the 16-bit shift by one may have brought in the lowest bit of
  // the byte above.
  const __m128i keep = _mm_set1_epi8(0x7F);
  for (size_t p = 0; p < kPlaneBytes; p += 16) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + p));
    const __m128i add = _mm_and_si128(_mm_srli_epi16(s, 1), keep);
    AddToChannels(add, frame + 3 * p, frame + 3 * p);
  }
}

}  // namespace

void AddPlaneOverBackdrop(const uint8_t* source, const uint8_t* backdrop, uint8_t overlay_shift,
                          uint8_t* frame) {
  // Shifts of 8 or more go to the plain form, which defines the added value as 0 for them. In the
  // fast form the mask's int shift would be undefined from 32 on.
  if (HasSsse3() && overlay_shift < 8) {
    AddPlaneOverBackdropSsse3(source, backdrop, overlay_shift, frame);
  } else {
    AddPlaneOverBackdropPlain(source, backdrop, overlay_shift, frame);
  }
}

void AddPlaneIntoFrame(const uint8_t* source, uint8_t* frame) {
  if (HasSsse3()) {
    AddPlaneIntoFrameSsse3(source, frame);
  } else {
    AddPlaneIntoFramePlain(source, frame);
  }
}

void AddPictureToLuma(const uint8_t* picture_plane, uint8_t layer_fade, uint8_t* luma) {
  const __m128i fade = _mm_set1_epi8(static_cast<char>(layer_fade));
  const __m128i minus_one = _mm_set1_epi8(-1);
  const __m128i top = _mm_set1_epi8(63);
  for (size_t p = 0; p < kPlaneBytes; p += 16) {
    const __m128i picture = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picture_plane + p));
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + p));
    // The subtraction wraps: picture 40 less fade 10 adds 30, while picture 10 less fade 40 gives
    // 226, which is -30 as a signed byte and is masked to 0.
    const __m128i d = _mm_sub_epi8(picture, fade);
    // A difference of 128 or more is negative as a signed byte and adds nothing.
    const __m128i add = _mm_and_si128(d, _mm_cmpgt_epi8(d, minus_one));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(luma + p), _mm_min_epu8(_mm_add_epi8(l, add), top));
  }
}

#else

void AddPlaneOverBackdrop(const uint8_t* source, const uint8_t* backdrop, uint8_t overlay_shift,
                          uint8_t* frame) {
  AddPlaneOverBackdropPlain(source, backdrop, overlay_shift, frame);
}
void AddPlaneIntoFrame(const uint8_t* source, uint8_t* frame) {
  AddPlaneIntoFramePlain(source, frame);
}
void AddPictureToLuma(const uint8_t* picture_plane, uint8_t layer_fade, uint8_t* luma) {
  AddPictureToLumaPlain(picture_plane, layer_fade, luma);
}

#endif

}  // namespace swirl
