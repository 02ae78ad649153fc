// The bilinear filter's exact sum (fr_tex_linear_sum.h) on the four channels
// of a sample at once, with SSE2. The taps are weighted by the row fraction
// first, in integers: the columns, below 2^24, two taps' words times their
// weights by pmaddwd. The sum of the columns
// weighted by the column fraction, n below 2^40, is taken in double
// precision already divided by 65535^2 and scaled by 2^16, each weight a
// hair above its true value: the whole part of that is the quotient times
// 2^16 plus the top 16 bits of its fraction, exactly (see below). Where
// those bits are 0xFFFE or 0xFFFF the sum may lie in the near gap, where
// the excess decides, and the caller samples again with the scalar sum;
// that takes in the whole gap and a few samples more.
#pragma once

#include <emmintrin.h>
#include <stdint.h>

#include "fastraster/fr_tex_linear_sum.h"

// 2^16 / 65535^2, raised by 2^-45 of itself. With x = (col0 gs + col1 fs)
// times it, every product and the sum rounded once (each within 2^-53),
// x lies between n 2^16 / 65535^2 and that plus 2^-20.9 (n < 2^40). A
// fraction of n / 65535^2 other than 0 lies at least 1 / 65535^2 from a
// whole value, 2^16 times which (1.5e-5) is more than 2^-20.9: so
// trunc(x) = q 2^16 + floor(frac 2^16) exactly, with the top 16 bits of the
// fraction at most 65535.
inline constexpr double kFrLinearScale = 65536.0 / 4294836225.0 * (1.0 + 0x1p-45);
// The near gap in units of 2^-16 of a whole value: below 2, so a fraction
// in it has top bits 0xFFFE or 0xFFFF.
static_assert(double(kFrLinearNearGap) * 65536.0 / 4294836225.0 < 2.0,
              "the test of the top fraction bits takes in the whole near gap");

// The fractions of a sample as the sum takes them. The row weights 65535 -
// ft and ft less 2^15 each, as a word pair in every dword, which pmaddwd
// takes as signed (the sum adds the 2^15 back); the column weights 65535 -
// fs and fs times kFrLinearScale in both doubles.
struct FrLinearSse2Weights {
  __m128i rows;
  __m128d fs, gs;
};
// The dword of the row weights for ft.
inline uint32_t FrLinearRowPair(uint32_t ft) { return ((65535 - ft) | ft << 16) ^ 0x80008000u; }
inline FrLinearSse2Weights FrLinearSse2WeightsOf(uint32_t fs, uint32_t ft) {
  return {_mm_set1_epi32(int32_t(FrLinearRowPair(ft))), _mm_set1_pd(double(fs) * kFrLinearScale),
          _mm_set1_pd(double(65535 - fs) * kFrLinearScale)};
}

// R, G, B, A of the sample whose row 0 is the two texels (columns 0 and 1)
// in the low 8 bytes of `row0`, row 1 likewise in `row1`: the bytes
// FrLinearChannels<0, 4> writes, in the low dword. Where a channel's sum may
// lie in the near gap, *gaps gets a non-zero word and the result is not to
// be used.
[[gnu::always_inline]] inline uint32_t FrLinearSumSse2(__m128i row0, __m128i row1,
                                                       const FrLinearSse2Weights &w,
                                                       __m128i *gaps) {
  const __m128i zero = _mm_setzero_si128();
  // The taps as word pairs (row 0, row 1) of R, G, B, A, column 0 then
  // column 1; the columns, at most 255 x 65535 each: the pairs times the
  // weights less 2^15, plus 2^15 times their sums (2^14 times, doubled).
  const __m128i pairs = _mm_unpacklo_epi8(row0, row1);
  const __m128i k0 = _mm_unpacklo_epi8(pairs, zero), k1 = _mm_unpackhi_epi8(pairs, zero);
  const __m128i quarter = _mm_set1_epi16(1 << 14);
  const __m128i col0 =
      _mm_add_epi32(_mm_madd_epi16(k0, w.rows), _mm_slli_epi32(_mm_madd_epi16(k0, quarter), 1));
  const __m128i col1 =
      _mm_add_epi32(_mm_madd_epi16(k1, w.rows), _mm_slli_epi32(_mm_madd_epi16(k1, quarter), 1));
  // x for R and G, then B and A; truncated, q 2^16 plus the fraction's top
  // bits in R, G, B, A order.
  const __m128d rg =
      _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(col0), w.gs), _mm_mul_pd(_mm_cvtepi32_pd(col1), w.fs));
  const __m128d ba = _mm_add_pd(
      _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(col0, _MM_SHUFFLE(3, 2, 3, 2))), w.gs),
      _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(col1, _MM_SHUFFLE(3, 2, 3, 2))), w.fs));
  const __m128i fixed = _mm_unpacklo_epi64(_mm_cvttpd_epi32(rg), _mm_cvttpd_epi32(ba));
  // Top bits 0xFFFE and 0xFFFF leave a non-zero low word; q - 0xFFFF is 0.
  *gaps = _mm_or_si128(*gaps, _mm_subs_epu16(fixed, _mm_set1_epi32(int32_t(0xFFFFFFFDu))));
  const __m128i q = _mm_srli_epi32(fixed, 16);
  const __m128i words = _mm_packs_epi32(q, q);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

// Whether any sample since *gaps was cleared may lie in the gap.
inline bool FrLinearSse2AnyGap(__m128i gaps) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(gaps, _mm_setzero_si128())) != 0xFFFF;
}
