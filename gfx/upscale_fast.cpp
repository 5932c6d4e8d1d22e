// The fast forms of the upscalers: the same rules, eight or sixteen samples at
// a time in 16-bit vector lanes. SSE2 is part of the x86-64 baseline; other
// targets use the plain forms.
#include <cstring>

#include "gfx/plane.h"
#include "gfx/upscalers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace swirl {

#if defined(__SSE2__)
namespace {

inline __m128i RoundTowardE(__m128i d) {
  // e = d - (d < 0 ? -1 : 0)
  return _mm_sub_epi16(d, _mm_cmplt_epi16(d, _mm_setzero_si128()));
}

inline __m128i PackLowBytes(__m128i lo, __m128i hi) {
  const __m128i byte_mask = _mm_set1_epi16(0xFF);
  return _mm_packus_epi16(_mm_and_si128(lo, byte_mask), _mm_and_si128(hi, byte_mask));
}

// Spreads widened rows (320 bytes each) over groups of n = 1 << shift rows.
template <int shift>
void SpreadRowsFast(const uint8_t* widened, int rows, uint8_t* plane) {
  constexpr int n = 1 << shift;
  const __m128i zero = _mm_setzero_si128();
  for (int y = 0; y < rows; ++y) {
    const uint8_t* row_a = widened + y * kPlaneWidth;
    const uint8_t* row_b = y + 1 < rows ? row_a + kPlaneWidth : row_a;
    uint8_t* out = plane + y * n * kPlaneWidth;
    std::memcpy(out, row_a, kPlaneWidth);
    for (int x = 0; x < kPlaneWidth; x += 16) {
      const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row_a + x));
      const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row_b + x));
      const __m128i a_lo = _mm_unpacklo_epi8(va, zero), a_hi = _mm_unpackhi_epi8(va, zero);
      const __m128i d_lo = _mm_sub_epi16(_mm_unpacklo_epi8(vb, zero), a_lo);
      const __m128i d_hi = _mm_sub_epi16(_mm_unpackhi_epi8(vb, zero), a_hi);
      const __m128i base_lo = _mm_add_epi16(a_lo, _mm_srai_epi16(d_lo, shift));
      const __m128i base_hi = _mm_add_epi16(a_hi, _mm_srai_epi16(d_hi, shift));
      const __m128i e_lo = RoundTowardE(d_lo), e_hi = RoundTowardE(d_hi);
      __m128i acc_lo = zero, acc_hi = zero;  // (j - 1) * e
      for (int j = 1; j < n; ++j) {
        const __m128i s_lo = _mm_add_epi16(base_lo, _mm_srai_epi16(acc_lo, shift));
        const __m128i s_hi = _mm_add_epi16(base_hi, _mm_srai_epi16(acc_hi, shift));
        // Spread samples lie between two bytes, so they pack without a mask.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j * kPlaneWidth + x),
                         _mm_packus_epi16(s_lo, s_hi));
        acc_lo = _mm_add_epi16(acc_lo, e_lo);
        acc_hi = _mm_add_epi16(acc_hi, e_hi);
      }
    }
  }
}

// Repeats each of the eight 16-bit lanes of v four times: 32 lanes.
inline void Expand4(__m128i v, __m128i out[4]) {
  const __m128i lo = _mm_unpacklo_epi16(v, v), hi = _mm_unpackhi_epi16(v, v);
  out[0] = _mm_unpacklo_epi32(lo, lo);
  out[1] = _mm_unpackhi_epi32(lo, lo);
  out[2] = _mm_unpacklo_epi32(hi, hi);
  out[3] = _mm_unpackhi_epi32(hi, hi);
}

// Repeats each of the eight 16-bit lanes of v eight times: 64 lanes.
inline void Expand8(__m128i v, __m128i out[8]) {
  __m128i four[4];
  Expand4(v, four);
  for (int k = 0; k < 4; ++k) {
    out[2 * k] = _mm_unpacklo_epi64(four[k], four[k]);
    out[2 * k + 1] = _mm_unpackhi_epi64(four[k], four[k]);
  }
}

// Widens one row of `columns` scaled values into 320 bytes, n = 1 << shift
// samples per value. `values` holds columns + 8 entries, the ones after the
// last equal to it, so that the last group comes out flat.
template <int shift>
void WidenRowFast(const int16_t* values, int columns, uint8_t* out) {
  constexpr int n = 1 << shift;
  // Per lane: the multiple of e (j - 1) and whether the lane is past sample 0.
  const __m128i j1 = shift == 2 ? _mm_set_epi16(2, 1, 0, 0, 2, 1, 0, 0)
                                : _mm_set_epi16(6, 5, 4, 3, 2, 1, 0, 0);
  const __m128i after_first = shift == 2 ? _mm_set_epi16(-1, -1, -1, 0, -1, -1, -1, 0)
                                         : _mm_set_epi16(-1, -1, -1, -1, -1, -1, -1, 0);
  for (int x = 0; x < columns; x += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + x + 1));
    const __m128i d = _mm_sub_epi16(b, a);
    const __m128i q = _mm_srai_epi16(d, shift);
    const __m128i e = RoundTowardE(d);
    __m128i av[8], qv[8], ev[8];
    constexpr int vectors = n;  // 8 values x n lanes / 8 lanes per vector
    if constexpr (shift == 2) {
      Expand4(a, av);
      Expand4(q, qv);
      Expand4(e, ev);
    } else {
      Expand8(a, av);
      Expand8(q, qv);
      Expand8(e, ev);
    }
    for (int v = 0; v < vectors; v += 2) {
      __m128i s[2];
      for (int h = 0; h < 2; ++h) {
        const __m128i rise = _mm_add_epi16(qv[v + h], _mm_srai_epi16(_mm_mullo_epi16(ev[v + h], j1), shift));
        s[h] = _mm_add_epi16(av[v + h], _mm_and_si128(rise, after_first));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * n + v * 8), PackLowBytes(s[0], s[1]));
    }
  }
}

}  // namespace

void UpscaleGrid80(const uint8_t* grid, uint8_t* plane) {
  alignas(16) uint8_t widened[kPlaneWidth * kGrid80Height];
  int16_t values[kGrid80Width + 8];
  for (int y = 0; y < kGrid80Height; ++y) {
    const uint8_t* row = grid + y * kGrid80Width;
    for (int x = 0; x < kGrid80Width; ++x) values[x] = static_cast<int16_t>((4 * row[x]) & 255);
    for (int x = kGrid80Width; x < kGrid80Width + 8; ++x) values[x] = values[kGrid80Width - 1];
    WidenRowFast<2>(values, kGrid80Width, widened + y * kPlaneWidth);
  }
  SpreadRowsFast<2>(widened, kGrid80Height, plane);
}

void UpscaleGrid40(const uint8_t* grid, uint8_t* plane) {
  alignas(16) uint8_t widened[kPlaneWidth * kGrid40Height];
  int16_t values[kGrid40Width + 8];
  for (int y = 0; y < kGrid40Height; ++y) {
    const uint8_t* row = grid + y * kGrid40Width;
    for (int x = 0; x < kGrid40Width; ++x) values[x] = static_cast<int16_t>(4 * row[x]);
    for (int x = kGrid40Width; x < kGrid40Width + 8; ++x) values[x] = values[kGrid40Width - 1];
    WidenRowFast<3>(values, kGrid40Width, widened + y * kPlaneWidth);
  }
  SpreadRowsFast<3>(widened, kGrid40Height, plane);
}

void UpscaleHalfPlane(const uint8_t* picture, uint8_t* widen_scratch, uint8_t* plane) {
  const __m128i low7 = _mm_set1_epi8(0x7F);
  alignas(16) uint8_t row[kHalfWidth + 16];
  for (int y = 0; y < kHalfHeight; ++y) {
    std::memcpy(row, picture + y * kHalfWidth, kHalfWidth);
    row[kHalfWidth] = 0;
    uint8_t* out = widen_scratch + y * kPlaneWidth;
    for (int x = 0; x < kHalfWidth; x += 16) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 1));
      s = _mm_add_epi8(s, s);
      s = _mm_add_epi8(s, s);
      t = _mm_add_epi8(t, t);
      t = _mm_add_epi8(t, t);
      // (s + t) modulo 256, halved: a 16-bit shift moves one bit across each
      // byte boundary, which the mask removes.
      const __m128i half = _mm_and_si128(_mm_srli_epi16(_mm_add_epi8(s, t), 1), low7);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_unpacklo_epi8(s, half));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x + 16), _mm_unpackhi_epi8(s, half));
    }
    out[kPlaneWidth - 1] = out[kPlaneWidth - 2];  // the last value is repeated, not averaged
  }
  for (int y = 0; y < kHalfHeight; ++y) {
    const uint8_t* w = widen_scratch + y * kPlaneWidth;
    uint8_t* top = plane + 2 * y * kPlaneWidth;
    uint8_t* bottom = top + kPlaneWidth;
    std::memcpy(top, w, kPlaneWidth);
    if (y + 1 == kHalfHeight) {
      std::memcpy(bottom, w, kPlaneWidth);
      break;
    }
    for (int x = 0; x < kPlaneWidth; x += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + x));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + x + kPlaneWidth));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(bottom + x),
                       _mm_and_si128(_mm_srli_epi16(_mm_add_epi8(a, b), 1), low7));
    }
  }
}

#else

void UpscaleGrid80(const uint8_t* grid, uint8_t* plane) { UpscaleGrid80Plain(grid, plane); }
void UpscaleGrid40(const uint8_t* grid, uint8_t* plane) { UpscaleGrid40Plain(grid, plane); }
void UpscaleHalfPlane(const uint8_t* picture, uint8_t* widen_scratch, uint8_t* plane) {
  UpscaleHalfPlanePlain(picture, widen_scratch, plane);
}

#endif

}  // namespace swirl
