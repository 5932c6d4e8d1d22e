// The fast forms of WarpAddPictureToLuma, WarpImageToFrame and
// WarpFrameToBackdrop: source positions and inside tests (or clamps) four
// pixels at a time in vector lanes, the
// source bytes fetched one pixel at a time, the rest in vector lanes again.
// Chosen at run time where the processor has byte shuffles and the row starts
// are the usual y * 320; elsewhere the plain forms run.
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

// The source pixels y * 320 + x of four screen pixels from p on, 0 where the
// position is outside, and the inside lanes as all-ones in `inside`. A map
// value is inside exactly when 0 <= value < 256 * extent, which is
// 0 <= value >> 8 < extent.
__attribute__((target("ssse3"))) inline __m128i SourcePixels(const CoordMaps& maps, int p,
                                                              __m128i& inside) {
  const __m128i minus_one = _mm_set1_epi32(-1);
  const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(maps.u + p));
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(maps.v + p));
  inside = _mm_and_si128(
      _mm_and_si128(_mm_cmpgt_epi32(u, minus_one),
                    _mm_cmplt_epi32(u, _mm_set1_epi32(256 * kScreenWidth))),
      _mm_and_si128(_mm_cmpgt_epi32(v, minus_one),
                    _mm_cmplt_epi32(v, _mm_set1_epi32(256 * kScreenHeight))));
  const __m128i sx = _mm_srai_epi32(u, 8);
  const __m128i sy = _mm_srai_epi32(v, 8);
  return _mm_and_si128(
      _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(sy, 8), _mm_slli_epi32(sy, 6)), sx), inside);
}

__attribute__((target("ssse3"))) void WarpAddPictureToLumaSsse3(const uint8_t* picture_plane,
                                                                uint8_t* luma_plane,
                                                                const CoordMaps& maps,
                                                                uint8_t layer_fade) {
  const __m128i fade = _mm_set1_epi8(static_cast<char>(layer_fade));
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_set1_epi8(63);
  alignas(16) int32_t source[16];
  for (int p = 0; p < kScreenPixels; p += 16) {
    __m128i inside[4];
    for (int g = 0; g < 4; ++g) {
      _mm_store_si128(reinterpret_cast<__m128i*>(source + 4 * g),
                      SourcePixels(maps, p + 4 * g, inside[g]));
    }
    // Two picture bytes to a 16-bit lane, so that the vector is built in
    // registers.
    const auto pair = [&](int k) {
      return picture_plane[source[2 * k]] | picture_plane[source[2 * k + 1]] << 8;
    };
    __m128i s = _mm_cvtsi32_si128(pair(0));
    s = _mm_insert_epi16(s, pair(1), 1);
    s = _mm_insert_epi16(s, pair(2), 2);
    s = _mm_insert_epi16(s, pair(3), 3);
    s = _mm_insert_epi16(s, pair(4), 4);
    s = _mm_insert_epi16(s, pair(5), 5);
    s = _mm_insert_epi16(s, pair(6), 6);
    s = _mm_insert_epi16(s, pair(7), 7);
    const __m128i inside_bytes = _mm_packs_epi16(_mm_packs_epi32(inside[0], inside[1]),
                                                 _mm_packs_epi32(inside[2], inside[3]));
    s = _mm_and_si128(s, inside_bytes);
    // max(0, luma - fade) as a signed byte, then the 8-bit sum cut to 63.
    __m128i* out = reinterpret_cast<__m128i*>(luma_plane + p);
    const __m128i l = _mm_sub_epi8(_mm_loadu_si128(out), fade);
    const __m128i faded = _mm_andnot_si128(_mm_cmplt_epi8(l, zero), l);
    _mm_storeu_si128(out, _mm_min_epu8(_mm_add_epi8(s, faded), top));
  }
}

// min(high, max(0, value)) in 32-bit lanes, with SSE2's compares.
__attribute__((target("ssse3"))) inline __m128i ClampLanes(__m128i value, int32_t high) {
  const __m128i top = _mm_set1_epi32(high);
  value = _mm_andnot_si128(_mm_cmplt_epi32(value, _mm_setzero_si128()), value);
  const __m128i above = _mm_cmpgt_epi32(value, top);
  return _mm_or_si128(_mm_andnot_si128(above, value), _mm_and_si128(above, top));
}

// Four 32-bit words packed into twelve bytes at `out`, their low three bytes
// each; sixteen bytes are stored unless this is the end of the frame.
__attribute__((target("ssse3"))) inline void StorePixels(__m128i colours, uint8_t* out,
                                                         bool last) {
  const char x = static_cast<char>(0x80);
  const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, x, x, x, x);
  const __m128i packed = _mm_shuffle_epi8(colours, pack);
  if (!last) [[likely]] {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
  } else {
    alignas(16) uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), packed);
    std::memcpy(out, bytes, 12);
  }
}

// Four words as one vector, built in registers: four word stores read back
// as one vector would miss store forwarding.
__attribute__((target("ssse3"))) inline __m128i Words(uint32_t a, uint32_t b, uint32_t c,
                                                      uint32_t d) {
  const __m128i ab = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)),
                                        _mm_cvtsi32_si128(static_cast<int>(b)));
  const __m128i cd = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(c)),
                                        _mm_cvtsi32_si128(static_cast<int>(d)));
  return _mm_unpacklo_epi64(ab, cd);
}

__attribute__((target("ssse3"))) void WarpImageToFrameSsse3(const uint8_t* image, uint8_t* frame,
                                                            const CoordMaps& maps) {
  uint32_t colours[256];
  FramePaletteWords(image, colours);
  const uint8_t* pixels = image + kImagePixelOffset;
  alignas(16) int32_t source[4];
  for (int p = 0; p < kScreenPixels; p += 4) {
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(maps.u + p));
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(maps.v + p));
    const __m128i sx = ClampLanes(_mm_srai_epi32(u, 8), kScreenWidth - 1);
    const __m128i sy = ClampLanes(_mm_srai_epi32(v, 8), kScreenHeight - 1);
    _mm_store_si128(reinterpret_cast<__m128i*>(source),
                    _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(sy, 8), _mm_slli_epi32(sy, 6)), sx));
    StorePixels(Words(colours[pixels[source[0]]], colours[pixels[source[1]]],
                      colours[pixels[source[2]]], colours[pixels[source[3]]]),
                frame + 3 * p, p + 4 == kScreenPixels);
  }
}

__attribute__((target("ssse3"))) void WarpFrameToBackdropSsse3(const uint8_t* frame,
                                                               uint8_t* backdrop,
                                                               const CoordMaps& maps) {
  static_assert(std::endian::native == std::endian::little);
  constexpr int32_t kLastSource = kScreenPixels - 1;
  const __m128i last_source = _mm_set1_epi32(kLastSource);
  alignas(16) int32_t source[4];
  for (int p = 0; p < kScreenPixels; p += 4) {
    __m128i inside;
    const __m128i s = SourcePixels(maps, p, inside);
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
    StorePixels(_mm_and_si128(Words(colour[0], colour[1], colour[2], colour[3]), inside),
                backdrop + 3 * p, p + 4 == kScreenPixels);
  }
}

}  // namespace

void WarpAddPictureToLuma(const uint8_t* picture_plane, uint8_t* luma_plane,
                          const CoordMaps& maps, const uint32_t* row_offsets,
                          uint8_t layer_fade) {
  if (HasSsse3() && UsualRowOffsets(row_offsets)) {
    WarpAddPictureToLumaSsse3(picture_plane, luma_plane, maps, layer_fade);
  } else {
    WarpAddPictureToLumaPlain(picture_plane, luma_plane, maps, row_offsets, layer_fade);
  }
}

void WarpImageToFrame(const uint8_t* image, uint8_t* frame, const CoordMaps& maps,
                      const uint32_t* row_offsets) {
  if (HasSsse3() && UsualRowOffsets(row_offsets)) {
    WarpImageToFrameSsse3(image, frame, maps);
  } else {
    WarpImageToFramePlain(image, frame, maps, row_offsets);
  }
}

void WarpFrameToBackdrop(const uint8_t* frame, uint8_t* backdrop, const CoordMaps& maps,
                         const uint32_t* row_offsets) {
  if (HasSsse3() && UsualRowOffsets(row_offsets)) {
    WarpFrameToBackdropSsse3(frame, backdrop, maps);
  } else {
    WarpFrameToBackdropPlain(frame, backdrop, maps, row_offsets);
  }
}

#else

void WarpImageToFrame(const uint8_t* image, uint8_t* frame, const CoordMaps& maps,
                      const uint32_t* row_offsets) {
  WarpImageToFramePlain(image, frame, maps, row_offsets);
}

void WarpAddPictureToLuma(const uint8_t* picture_plane, uint8_t* luma_plane,
                          const CoordMaps& maps, const uint32_t* row_offsets,
                          uint8_t layer_fade) {
  WarpAddPictureToLumaPlain(picture_plane, luma_plane, maps, row_offsets, layer_fade);
}

void WarpFrameToBackdrop(const uint8_t* frame, uint8_t* backdrop, const CoordMaps& maps,
                         const uint32_t* row_offsets) {
  WarpFrameToBackdropPlain(frame, backdrop, maps, row_offsets);
}

#endif

}  // namespace swirl
