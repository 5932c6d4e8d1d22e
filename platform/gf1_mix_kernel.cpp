/*
 * Mixes stretches of sampled sound into interleaved left and right sums, works out gliding gains,
 * and turns the sums into 16-bit output. GlideGainsAhead fills an array of the shape the mixers
 * take for varying gains; the mixers add to the sums, and HandOutSums later rounds, clamps and
 * zeroes them for the next mix. Where the build and processor allow, vector loops take whole
 * groups and hand the remainder to a narrower form. They repeat the arithmetic of the plain loops,
 * so a change to one form must be made in the others too.
 */
#include "platform/gf1_mix_kernel.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/gf1_voice.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The AVX2 functions are compiled through a per-function target attribute and chosen with a
// processor check, both GCC and Clang features, so the rest of the program needs no AVX2 build
// flag.
#define SWIRL_MIX_AVX2 1
#include <immintrin.h>
#endif

namespace swirl::synth {
namespace {

// Card memory holds 16-bit values little-endian, as the host does.
static_assert(std::endian::native == std::endian::little);

// A position is fixed point: the bits above kPositionBits count values, not bytes, so 16-bit
// callers double the result.
inline size_t IndexOf(int64_t position) { return static_cast<size_t>(position >> kPositionBits); }

// Adds to what the sums already hold, so several calls over the same sums build up one mix.
inline void AddFrame(int32_t value, SideGains gains, int32_t* sums) {
  sums[0] += Share(value, gains.left);
  sums[1] += Share(value, gains.right);
}

// The form that works on every host, and the one that finishes the last frames of the vector
// loops. Each frame reads the value at its index and the one after it, so the data must stay
// readable one value beyond the last index reached. With constant gains only gains[0] is read.
template <bool kSixteen>
void MixPlain(const uint8_t* data, int64_t position, int64_t step, int frames, const SideGains* gains, bool varying,
              int32_t* sums) {
  for (int f = 0; f < frames; ++f) {
    const size_t index = IndexOf(position);
    int32_t here, next;
    if constexpr (kSixteen) {
      int16_t pair[2];
      std::memcpy(pair, data + 2 * index, sizeof pair);
      here = pair[0];
      next = pair[1];
    } else {
      // Times 256 brings a byte to the 16-bit scale: -128 becomes -32768 and 127 becomes 32512.
      here = static_cast<int8_t>(data[index]) * 256;
      next = static_cast<int8_t>(data[index + 1]) * 256;
    }
    AddFrame(Interpolate(here, next, position), gains[varying ? f : 0], sums + 2 * f);
    position += step;
  }
}

#if defined(__SSE2__)
// Four frames at a time. Each frame's two neighbouring values are one load
// (a 32-bit pair of 16-bit values, or a 16-bit pair of bytes); the
// interpolation and both gains are multiply-adds of 16-bit pairs:
//   here x (1 - f) + next x f   and   value x gain + rounding x 1.
template <bool kSixteen, bool kVarying>
[[gnu::always_inline]] inline void MixVector(const uint8_t* data, int64_t position, int64_t step, int frames, const SideGains* gains,
               int32_t* sums) {
  // The varying gains are loaded as raw 32-bit lanes, two frames to a vector, which needs left and
  // right packed with no padding.
  static_assert(sizeof(SideGains) == 8);
  constexpr int kOne = 1 << kInterpolationBits;
  constexpr int kFractionShift = kPositionBits - kInterpolationBits;
  constexpr int kShareShift = kSideGainBits - kSumBits;
  // Low 32 bits of the four positions; they wrap exactly as the positions'
  // fractions do.
  const uint32_t low = static_cast<uint32_t>(position);
  // A negative step converts modulo 2^32, so the same additions serve for moving backwards.
  const uint32_t low_step = static_cast<uint32_t>(step);
  __m128i fractions = _mm_setr_epi32(static_cast<int>(low), static_cast<int>(low + low_step),
                                     static_cast<int>(low + 2 * low_step), static_cast<int>(low + 3 * low_step));
  // Each lane follows every fourth frame, so it moves on by four steps a round.
  const __m128i fraction_step = _mm_set1_epi32(static_cast<int>(4 * low_step));
  const __m128i one = _mm_set1_epi32(kOne);
  const __m128i value_mask = _mm_set1_epi32(0xFFFF);
  const __m128i rounding_pair = _mm_set1_epi32(1 << 16);
  // Each gain goes with the share's rounding term in the high half.
  const __m128i rounding = _mm_set1_epi32(1 << (kShareShift - 1 + 16));
  // The OR works only while a gain leaves the high half of its lane zero. The multiply-add reads
  // signed 16-bit halves, so a gain must lie in 0 to 32767, the range HeardGain clamps to.
  // gains[0] is read here even when the gains vary or there are no frames, so one entry must
  // exist.
  const __m128i constant_gains = _mm_or_si128(
      _mm_setr_epi32(gains[0].left, gains[0].right, gains[0].left, gains[0].right), rounding);
  int f = 0;
  for (; f + 4 <= frames; f += 4) {
    const size_t i0 = IndexOf(position);
    const size_t i1 = IndexOf(position + step);
    const size_t i2 = IndexOf(position + 2 * step);
    const size_t i3 = IndexOf(position + 3 * step);
    // Moved on only after the four indexes are taken; the remainder call below relies on it
    // pointing at the first frame not yet mixed.
    position += 4 * step;
    __m128i pairs;
    if constexpr (kSixteen) {
      int32_t p0, p1, p2, p3;
      // On a little-endian host the earlier value lands in the low half and the later one in the
      // high half, the order in which the weights are laid out.
      std::memcpy(&p0, data + 2 * i0, 4);
      std::memcpy(&p1, data + 2 * i1, 4);
      std::memcpy(&p2, data + 2 * i2, 4);
      std::memcpy(&p3, data + 2 * i3, 4);
      pairs = _mm_setr_epi32(p0, p1, p2, p3);
    } else {
      uint16_t b0, b1, b2, b3;
      std::memcpy(&b0, data + i0, 2);
      std::memcpy(&b1, data + i1, 2);
      std::memcpy(&b2, data + i2, 2);
      std::memcpy(&b3, data + i3, 2);
      const __m128i bytes = _mm_set_epi64x(0, static_cast<long long>(
          uint64_t{b0} | (uint64_t{b1} << 16) | (uint64_t{b2} << 32) | (uint64_t{b3} << 48)));
      // Each byte becomes the high byte of a 16-bit value: v x 256.
      pairs = _mm_unpacklo_epi8(_mm_setzero_si128(), bytes);
    }
    // No mask follows this shift, so it relies on the fraction filling all 32 low bits of a
    // position.
    const __m128i fraction = _mm_srli_epi32(fractions, kFractionShift);
    fractions = _mm_add_epi32(fractions, fraction_step);
    // Low half 1 - f for the earlier value, high half f for the later. With f a quarter, values
    // 1000 and 2000 give 750 + 500 = 1250. At f = 0 the low weight is the full kOne, which fits a
    // signed half only while kInterpolationBits is at most 14.
    const __m128i weights = _mm_or_si128(_mm_sub_epi32(one, fraction), _mm_slli_epi32(fraction, 16));
    const __m128i values = _mm_srai_epi32(_mm_madd_epi16(pairs, weights), kInterpolationBits);
    // An interpolated value lies between its two neighbours, so 16 bits hold it. The mask removes
    // the sign extension to make room for the 1: -2, or 0xFFFFFFFE, becomes 0x0001FFFE, which the
    // multiply-add reads as the pair -2 and 1.
    const __m128i with_one = _mm_or_si128(_mm_and_si128(values, value_mask), rounding_pair);
    // Doubles the values of frames 0 and 1, one copy for each side, to line up with left and right
    // gains; the next line does the same for frames 2 and 3.
    const __m128i first = _mm_shuffle_epi32(with_one, _MM_SHUFFLE(1, 1, 0, 0));
    const __m128i second = _mm_shuffle_epi32(with_one, _MM_SHUFFLE(3, 3, 2, 2));
    __m128i gains01 = constant_gains, gains23 = constant_gains;
    if constexpr (kVarying) {
      gains01 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(gains + f)), rounding);
      gains23 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(gains + f + 2)), rounding);
    }
    // The gain's high half holds half of the shift's unit, so the shift rounds to nearest instead
    // of down. With a shift of 3 that half is 4: 11 gives 15 >> 3 = 1 and 12 gives 16 >> 3 = 2.
    const __m128i shares01 = _mm_srai_epi32(_mm_madd_epi16(first, gains01), kShareShift);
    const __m128i shares23 = _mm_srai_epi32(_mm_madd_epi16(second, gains23), kShareShift);
    __m128i* out = reinterpret_cast<__m128i*>(sums + 2 * f);
    _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), shares01));
    _mm_storeu_si128(out + 1, _mm_add_epi32(_mm_loadu_si128(out + 1), shares23));
  }
  // At most three frames are left. Varying gains move on with the frames, but constant gains must
  // not, since only their first entry need exist.
  MixPlain<kSixteen>(data, position, step, frames - f, kVarying ? gains + f : gains, kVarying, sums + 2 * f);
}
#endif

#if defined(SWIRL_MIX_AVX2)
// Shorter stretches stay with MixVector. This is a matter of speed only: MixVector8 gives right
// sums for fewer frames too, as its remainder goes to MixVector.
constexpr int kWideFrames = 32;

// Copies instead of casting the pointer, because a sample index may be odd and the address
// unaligned.
inline uint16_t Word16At(const uint8_t* at) {
  uint16_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

inline int Word32At(const uint8_t* at) {
  int32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Must be asked before any function with the avx2 target is called, as a processor without it
// would stop on an illegal instruction. The static keeps the answer, so the processor is queried
// once.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Eight frames at a time where the processor has AVX2, chosen at run time:
// the arithmetic of MixVector in 256-bit lanes (frames 0-3 in the low half,
// 4-7 in the high half); what is left goes to MixVector.
template <bool kSixteen, bool kVarying>
__attribute__((target("avx2"))) void MixVector8(const uint8_t* data, int64_t position, int64_t step, int frames,
                                                const SideGains* gains, int32_t* sums) {
  static_assert(sizeof(SideGains) == 8);
  constexpr int kOne = 1 << kInterpolationBits;
  constexpr int kFractionShift = kPositionBits - kInterpolationBits;
  constexpr int kShareShift = kSideGainBits - kSumBits;
  const uint32_t low = static_cast<uint32_t>(position);
  const uint32_t low_step = static_cast<uint32_t>(step);
  __m256i fractions = _mm256_setr_epi32(
      static_cast<int>(low), static_cast<int>(low + low_step), static_cast<int>(low + 2 * low_step),
      static_cast<int>(low + 3 * low_step), static_cast<int>(low + 4 * low_step), static_cast<int>(low + 5 * low_step),
      static_cast<int>(low + 6 * low_step), static_cast<int>(low + 7 * low_step));
  const __m256i fraction_step = _mm256_set1_epi32(static_cast<int>(8 * low_step));
  const __m256i one = _mm256_set1_epi32(kOne);
  const __m256i value_mask = _mm256_set1_epi32(0xFFFF);
  const __m256i rounding_pair = _mm256_set1_epi32(1 << 16);
  const __m256i rounding = _mm256_set1_epi32(1 << (kShareShift - 1 + 16));
  const __m256i constant_gains =
      _mm256_or_si256(_mm256_setr_epi32(gains[0].left, gains[0].right, gains[0].left, gains[0].right, gains[0].left,
                                        gains[0].right, gains[0].left, gains[0].right),
                      rounding);
  int f = 0;
  for (; f + 8 <= frames; f += 8) {
    // The positions one by one, as scalar adds (no vector round trip).
    const int64_t p0 = position, p1 = p0 + step, p2 = p1 + step, p3 = p2 + step;
    const int64_t p4 = p3 + step, p5 = p4 + step, p6 = p5 + step, p7 = p6 + step;
    // Leaves position at the first frame of the next group, which is also where the remainder call
    // starts.
    position = p7 + step;
    __m256i pairs;
    if constexpr (kSixteen) {
      pairs = _mm256_setr_epi32(Word32At(data + 2 * IndexOf(p0)), Word32At(data + 2 * IndexOf(p1)),
                                Word32At(data + 2 * IndexOf(p2)), Word32At(data + 2 * IndexOf(p3)),
                                Word32At(data + 2 * IndexOf(p4)), Word32At(data + 2 * IndexOf(p5)),
                                Word32At(data + 2 * IndexOf(p6)), Word32At(data + 2 * IndexOf(p7)));
    } else {
      const uint64_t first4 = uint64_t{Word16At(data + IndexOf(p0))} | (uint64_t{Word16At(data + IndexOf(p1))} << 16) |
                              (uint64_t{Word16At(data + IndexOf(p2))} << 32) |
                              (uint64_t{Word16At(data + IndexOf(p3))} << 48);
      const uint64_t last4 = uint64_t{Word16At(data + IndexOf(p4))} | (uint64_t{Word16At(data + IndexOf(p5))} << 16) |
                             (uint64_t{Word16At(data + IndexOf(p6))} << 32) |
                             (uint64_t{Word16At(data + IndexOf(p7))} << 48);
      const __m128i bytes = _mm_set_epi64x(static_cast<long long>(last4), static_cast<long long>(first4));
      // Each byte becomes the high byte of a 16-bit value: v x 256.
      pairs = _mm256_slli_epi16(_mm256_cvtepu8_epi16(bytes), 8);
    }
    const __m256i fraction = _mm256_srli_epi32(fractions, kFractionShift);
    fractions = _mm256_add_epi32(fractions, fraction_step);
    const __m256i weights = _mm256_or_si256(_mm256_sub_epi32(one, fraction), _mm256_slli_epi32(fraction, 16));
    const __m256i values = _mm256_srai_epi32(_mm256_madd_epi16(pairs, weights), kInterpolationBits);
    const __m256i with_one = _mm256_or_si256(_mm256_and_si256(values, value_mask), rounding_pair);
    // Frames 0, 1 | 4, 5 and 2, 3 | 6, 7, each value twice (left, right).
    const __m256i first = _mm256_shuffle_epi32(with_one, _MM_SHUFFLE(1, 1, 0, 0));
    const __m256i second = _mm256_shuffle_epi32(with_one, _MM_SHUFFLE(3, 3, 2, 2));
    __m256i gains_first = constant_gains, gains_second = constant_gains;
    if constexpr (kVarying) {
      const __m256i g03 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(gains + f));
      const __m256i g47 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(gains + f + 4));
      // 0x20 joins the two low halves, frames 0, 1 and 4, 5, and 0x31 the two high halves, frames
      // 2, 3 and 6, 7. That is the order the shuffles above left the values in; loading the gains
      // straight across would pair them with the wrong frames.
      gains_first = _mm256_or_si256(_mm256_permute2x128_si256(g03, g47, 0x20), rounding);
      gains_second = _mm256_or_si256(_mm256_permute2x128_si256(g03, g47, 0x31), rounding);
    }
    const __m256i shares_first = _mm256_srai_epi32(_mm256_madd_epi16(first, gains_first), kShareShift);
    const __m256i shares_second = _mm256_srai_epi32(_mm256_madd_epi16(second, gains_second), kShareShift);
    __m256i* out = reinterpret_cast<__m256i*>(sums + 2 * f);
    // Undoes that split before storing: the low halves joined are frames 0 to 3, the high halves
    // frames 4 to 7.
    _mm256_storeu_si256(out, _mm256_add_epi32(_mm256_loadu_si256(out),
                                              _mm256_permute2x128_si256(shares_first, shares_second, 0x20)));
    _mm256_storeu_si256(out + 1, _mm256_add_epi32(_mm256_loadu_si256(out + 1),
                                                  _mm256_permute2x128_si256(shares_first, shares_second, 0x31)));
  }
  // Up to seven frames are left: MixVector takes four of them if it can and passes the last three
  // or fewer to MixPlain.
  MixVector<kSixteen, kVarying>(data, position, step, frames - f, kVarying ? gains + f : gains, sums + 2 * f);
}
// Sixteen sums at a time; what is left goes to the SSE2 loop.
__attribute__((target("avx2"))) int HandOutSums16(int32_t* sums, int16_t* out, int count, int output_shift) {
  // Half of one output unit, counted before the output shift. Nothing is added for the output
  // shift itself, so that part rounds down: 7 shifted by 1 gives 3, and -7 gives -4.
  const __m256i rounding = _mm256_set1_epi32(1 << (kSumBits - 1));
  const __m128i shift = _mm_cvtsi32_si128(kSumBits + output_shift);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    __m256i* at = reinterpret_cast<__m256i*>(sums + i);
    const __m256i a = _mm256_loadu_si256(at);
    const __m256i b = _mm256_loadu_si256(at + 1);
    // Cleared only after both loads, so the buffer is ready for the next mix without a separate
    // pass.
    _mm256_storeu_si256(at, _mm256_setzero_si256());
    _mm256_storeu_si256(at + 1, _mm256_setzero_si256());
    const __m256i ra = _mm256_sra_epi32(_mm256_add_epi32(a, rounding), shift);
    const __m256i rb = _mm256_sra_epi32(_mm256_add_epi32(b, rounding), shift);
    // The pack works within each half: put the quarters back in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(ra, rb), _MM_SHUFFLE(3, 1, 2, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
  }
  // A multiple of 16, and the index at which the caller goes on.
  return i;
}
#endif

// The offset carries 16 fraction bits and the shift rounds down: card 100 with offset -98304,
// which is -1.5, gives 98. The clamp keeps the gain within what the vector mixers' signed 16-bit
// halves can hold.
inline int32_t HeardGain(int32_t card, int32_t offset) {
  const int32_t heard = card + (offset >> 16);
  return heard < 0 ? 0 : (heard > 32767 ? 32767 : heard);
}

// The step is added before the gain is taken, so the first frame is already one step along. From
// card 10, offset 0 and step 32768, four frames give 10, 11, 11, 12.
void GlideGainsPlain(SideGains card, SideGains offset, SideGains step, int frames, SideGains* out) {
  int32_t left = offset.left, right = offset.right;
  for (int k = 0; k < frames; ++k) {
    left += step.left;
    right += step.right;
    out[k] = {HeardGain(card.left, left), HeardGain(card.right, right)};
  }
}

#if defined(SWIRL_MIX_AVX2)
// Four frames (left, right) at a time.
__attribute__((target("avx2"))) int GlideGains4(SideGains card, SideGains offset, SideGains step, int frames,
                                                SideGains* out) {
  const __m256i cards = _mm256_setr_epi32(card.left, card.right, card.left, card.right, card.left, card.right,
                                          card.left, card.right);
  const __m256i steps = _mm256_setr_epi32(step.left, step.right, step.left, step.right, step.left, step.right,
                                          step.left, step.right);
  // Offsets of frames 0..3: offset + (k + 1) x step, in 32-bit arithmetic as
  // the plain form adds.
  __m256i offsets = _mm256_add_epi32(
      _mm256_setr_epi32(offset.left, offset.right, offset.left, offset.right, offset.left, offset.right,
                        offset.left, offset.right),
      _mm256_mullo_epi32(steps, _mm256_setr_epi32(1, 1, 2, 2, 3, 3, 4, 4)));
  // Shifting by 2 multiplies by four and wraps as four additions would.
  const __m256i four_steps = _mm256_slli_epi32(steps, 2);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i top = _mm256_set1_epi32(32767);
  int k = 0;
  for (; k + 4 <= frames; k += 4) {
    // HeardGain in vector form: the same arithmetic shift, then the two limits by maximum and
    // minimum.
    const __m256i heard = _mm256_add_epi32(cards, _mm256_srai_epi32(offsets, 16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_min_epi32(_mm256_max_epi32(heard, zero), top));
    offsets = _mm256_add_epi32(offsets, four_steps);
  }
  // Returns only the count, a multiple of 4; the caller works out the offset reached from it.
  return k;
}
#endif

// Chooses the vector width at run time. Both flags are template parameters, so the loops carry no
// test per frame for sample size or kind of gain.
template <bool kSixteen, bool kVarying>
void MixFast(const uint8_t* data, int64_t position, int64_t step, int frames, const SideGains* gains, int32_t* sums) {
#if defined(SWIRL_MIX_AVX2)
  // A short stretch does not pay for the wider set-up.
  if (frames >= kWideFrames && HasAvx2()) {
    MixVector8<kSixteen, kVarying>(data, position, step, frames, gains, sums);
    return;
  }
#endif
  MixVector<kSixteen, kVarying>(data, position, step, frames, gains, sums);
}

}  // namespace

// The sums hold two entries per frame, left then right, and are added to, not overwritten. With
// varying set, gains needs one entry per frame, otherwise a single one.
void MixLinear8(const uint8_t* data, int64_t position, int64_t step, int frames, const SideGains* gains,
                bool varying, int32_t* sums) {
#if defined(__SSE2__)
  if (varying) {
    MixFast<false, true>(data, position, step, frames, gains, sums);
  } else {
    MixFast<false, false>(data, position, step, frames, gains, sums);
  }
#else
  MixPlain<false>(data, position, step, frames, gains, varying, sums);
#endif
}

// As MixLinear8, but data still points at bytes while positions count 16-bit values, so value n
// starts at byte 2n.
void MixLinear16(const uint8_t* data, int64_t position, int64_t step, int frames, const SideGains* gains,
                 bool varying, int32_t* sums) {
#if defined(__SSE2__)
  if (varying) {
    MixFast<true, true>(data, position, step, frames, gains, sums);
  } else {
    MixFast<true, false>(data, position, step, frames, gains, sums);
  }
#else
  MixPlain<true>(data, position, step, frames, gains, varying, sums);
#endif
}

void GlideGainsAhead(SideGains card, SideGains offset, SideGains step, int frames, SideGains* out) {
  int k = 0;
#if defined(SWIRL_MIX_AVX2)
  if (frames >= 8 && HasAvx2()) k = GlideGains4(card, offset, step, frames, out);
#endif
  // The offset after k frames, as k additions give it (wrapping as they do).
  const auto after = [k](int32_t from, int32_t by) {
    // Unsigned arithmetic makes the wrap well defined, where signed overflow would not be. With k
    // = 8 the result is the offset after eight steps; the plain loop then adds the ninth for its
    // first frame.
    return static_cast<int32_t>(static_cast<uint32_t>(from) + static_cast<uint32_t>(k) * static_cast<uint32_t>(by));
  };
  // Finishes what the vector loop left, or does all the frames when k is 0.
  GlideGainsPlain(card, {after(offset.left, step.left), after(offset.right, step.right)}, step, frames - k, out + k);
}

// The count is of sums, so a stereo frame counts as two. Every sum handed out is set to zero, so
// calling twice without mixing between gives silence the second time.
void HandOutSums(int32_t* sums, int16_t* out, int count, int output_shift) {
  int i = 0;
#if defined(SWIRL_MIX_AVX2)
  if (count >= 16 && HasAvx2()) i = HandOutSums16(sums, out, count, output_shift);
#endif
#if defined(__SSE2__)
  // Rounding and the output shift are one arithmetic shift; the pack
  // saturates as the clamp does.
  const __m128i rounding = _mm_set1_epi32(1 << (kSumBits - 1));
  const __m128i shift = _mm_cvtsi32_si128(kSumBits + output_shift);
  // Goes on from where the wider loop stopped, which leaves at most one group of eight; without
  // that loop it starts at 0.
  for (; i + 8 <= count; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i), _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i + 4), _mm_setzero_si128());
    const __m128i ra = _mm_sra_epi32(_mm_add_epi32(a, rounding), shift);
    const __m128i rb = _mm_sra_epi32(_mm_add_epi32(b, rounding), shift);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(ra, rb));
  }
#endif
  // Takes the last sums, or all of them in a build without SSE2. The limits keep the narrowing
  // from wrapping: 40000 becomes 32767, not a negative value.
  for (; i < count; ++i) {
    const int32_t sum = RoundSum(sums[i]) >> output_shift;
    sums[i] = 0;
    out[i] = static_cast<int16_t>(sum < -32768 ? -32768 : (sum > 32767 ? 32767 : sum));
  }
}

}  // namespace swirl::synth
