// The bilinear filter's exact sum (fr_tex_linear_sum.h) on the four channels
// of a sample at once, with SSE2. The taps are weighted by the row fraction
// first, in integers: the columns, below 2^24, two taps' words times their
// weights by pmaddwd. The sum of the columns weighted by the column
// fraction, n = 65535 col0 + fs (col1 - col0) below 2^40, is taken in double
// precision already divided by 65535^2 and scaled by 2^16, with a raised
// scale: the whole part of that is the quotient times 2^16 plus the top 16
// bits of its fraction, exactly (see below). Where those bits are 0xFFFE or
// 0xFFFF the sum may lie in the near gap, where the excess decides, and the
// caller samples again with the scalar sum; that takes in the whole gap and
// a few samples more.
#pragma once

#include <emmintrin.h>
#include <stdint.h>

#include "fastraster/fr_tex_linear_sum.h"

// 2^16 / 65535^2, raised by 2^-42 of itself, and 65535 times that. With x =
// col0 kFrLinearWhole + (col1 - col0) (fs kFrLinearScale), each product and
// the sum rounded once, the roundings (each term below 2^24, so within 2^-29
// each, and the weights' own within 2^-53 of them) stay below 2^-27. The
// raise adds 2^-42 of n 2^16 / 65535^2: more than 2^-27 where that is a whole
// value from 2^16 on, less than 2^-18 everywhere. A fraction of
// n / 65535^2 other than 0 lies at least 1 / 65535^2 from a whole value, 2^16
// times which (1.5e-5) is more than 2^-18 + 2^-27: so trunc(x) = q 2^16 +
// floor(frac 2^16) exactly, with the top 16 bits of the fraction at most
// 65535. (Where n is 0, x is 0 or a hair either side, which truncates to 0:
// fs 65535 makes its weight kFrLinearWhole itself.)
inline constexpr double kFrLinearScale = 65536.0 / 4294836225.0 * (1.0 + 0x1p-42);
inline constexpr double kFrLinearWhole = 65535.0 * kFrLinearScale;
// The near gap in units of 2^-16 of a whole value: below 2, so a fraction
// in it has top bits 0xFFFE or 0xFFFF.
static_assert(double(kFrLinearNearGap) * 65536.0 / 4294836225.0 < 2.0,
              "the test of the top fraction bits takes in the whole near gap");

// The fractions of a sample as the sum takes them. The row weights 65535 -
// ft and ft less 2^15 each, as a word pair in every dword, which pmaddwd
// takes as signed (the sum adds the 2^15 back); the column fraction fs
// times kFrLinearScale in both doubles.
struct FrLinearSse2Weights {
  __m128i rows;
  __m128d fs;
};
// The dword of the row weights for ft.
inline uint32_t FrLinearRowPair(uint32_t ft) { return ((65535 - ft) | ft << 16) ^ 0x80008000u; }
inline FrLinearSse2Weights FrLinearSse2WeightsOf(uint32_t fs, uint32_t ft) {
  return {_mm_set1_epi32(int32_t(FrLinearRowPair(ft))), _mm_set1_pd(double(fs) * kFrLinearScale)};
}

// R, G, B, A of the sample whose row 0 is the two texels (columns 0 and 1)
// in the low 8 bytes of `row0`, row 1 likewise in `row1`: the bytes
// FrLinearChannels<0, 4> writes, in the low dword. Where a channel's sum may
// lie in the near gap, *gaps gets a non-zero word and the result is not to
// be used.
// The columns of a sample (FrLinearSumSse2's first step): R, G, B, A of
// column 0, and of column 1 less column 0.
struct FrLinearColumns {
  __m128i col0, step;
};
[[gnu::always_inline]] inline FrLinearColumns FrLinearColumnsOf(__m128i row0, __m128i row1,
                                                                __m128i rows) {
  const __m128i zero = _mm_setzero_si128();
  // The taps as word pairs (row 0, row 1) of R, G, B, A, column 0 then
  // column 1; the columns, at most 255 x 65535 each: the pairs times the
  // weights less 2^15, plus 2^15 times their sums (2^14 times, doubled).
  const __m128i pairs = _mm_unpacklo_epi8(row0, row1);
  const __m128i k0 = _mm_unpacklo_epi8(pairs, zero), k1 = _mm_unpackhi_epi8(pairs, zero);
  const __m128i quarter = _mm_set1_epi16(1 << 14);
  const __m128i col0 =
      _mm_add_epi32(_mm_madd_epi16(k0, rows), _mm_slli_epi32(_mm_madd_epi16(k0, quarter), 1));
  const __m128i col1 =
      _mm_add_epi32(_mm_madd_epi16(k1, rows), _mm_slli_epi32(_mm_madd_epi16(k1, quarter), 1));
  return {col0, _mm_sub_epi32(col1, col0)};
}

// x of two channels from their columns' dwords (as doubles).
inline __m128d FrLinearX(__m128i col0, __m128i step, __m128d fs) {
  return _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(col0), _mm_set1_pd(kFrLinearWhole)),
                    _mm_mul_pd(_mm_cvtepi32_pd(step), fs));
}

// q 2^16 plus the fraction's top bits of four truncated sums: where the top
// bits are 0xFFFE or 0xFFFF the low word stays non-zero (q - 0xFFFF is 0),
// marking *gaps; the quotients as bytes in the low dword.
[[gnu::always_inline]] inline uint32_t FrLinearBytes(__m128i fixed, __m128i *gaps) {
  *gaps = _mm_or_si128(*gaps, _mm_subs_epu16(fixed, _mm_set1_epi32(int32_t(0xFFFFFFFDu))));
  const __m128i q = _mm_srli_epi32(fixed, 16);
  const __m128i words = _mm_packs_epi32(q, q);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

[[gnu::always_inline]] inline uint32_t FrLinearSumSse2(__m128i row0, __m128i row1,
                                                       const FrLinearSse2Weights &w,
                                                       __m128i *gaps) {
  const FrLinearColumns c = FrLinearColumnsOf(row0, row1, w.rows);
  // x for R and G, then B and A; truncated, q 2^16 plus the fraction's top
  // bits in R, G, B, A order.
  const auto high = [](__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 2, 3, 2)); };
  const __m128d rg = FrLinearX(c.col0, c.step, w.fs);
  const __m128d ba = FrLinearX(high(c.col0), high(c.step), w.fs);
  return FrLinearBytes(_mm_unpacklo_epi64(_mm_cvttpd_epi32(rg), _mm_cvttpd_epi32(ba)), gaps);
}

// R, G, B of two samples p and q at once (the A bytes are not to be read):
// their B sums share one pair of doubles, whose weight `fsPair` is p's in
// the low double and q's in the high one.
struct FrLinearPair {
  uint32_t p, q;
};
[[gnu::always_inline]] inline FrLinearPair FrLinearSumSse2Rgb(
    __m128i p0, __m128i p1, const FrLinearSse2Weights &wp, __m128i q0, __m128i q1,
    const FrLinearSse2Weights &wq, __m128d fsPair, __m128i *gaps) {
  const FrLinearColumns cp = FrLinearColumnsOf(p0, p1, wp.rows);
  const FrLinearColumns cq = FrLinearColumnsOf(q0, q1, wq.rows);
  const __m128d rgp = FrLinearX(cp.col0, cp.step, wp.fs);
  const __m128d rgq = FrLinearX(cq.col0, cq.step, wq.fs);
  // B of p and of q (then A of each, not converted).
  const __m128d bb =
      FrLinearX(_mm_unpackhi_epi32(cp.col0, cq.col0), _mm_unpackhi_epi32(cp.step, cq.step), fsPair);
  const __m128i b = _mm_cvttpd_epi32(bb);
  return {FrLinearBytes(_mm_unpacklo_epi64(_mm_cvttpd_epi32(rgp), b), gaps),
          FrLinearBytes(_mm_unpacklo_epi64(_mm_cvttpd_epi32(rgq), _mm_shuffle_epi32(b, 1)),
                        gaps)};
}

// Whether any sample since *gaps was cleared may lie in the gap.
inline bool FrLinearSse2AnyGap(__m128i gaps) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(gaps, _mm_setzero_si128())) != 0xFFFF;
}
