// The bilinear filter's sum at SSE2 width against the scalar channel sum
// (FrLinearChannel) on tables of taps and fractions: equal taps, the
// extremes, fractions next to 0 and 1, random ones, and sums at the near
// gap below a whole value. A sum the SSE2 form does not flag must give the
// scalar bytes; it must flag every sum the scalar form takes to the gap,
// and few others. Sums with one weight rounded differently must fail the
// same tables.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "fastraster/fr_tex_linear_sse2.h"

namespace linear_sum_sse2_test {
namespace {

uint32_t Next(uint32_t &x) {
  x ^= x << 13, x ^= x >> 17, x ^= x << 5;
  return x;
}

struct Case {
  uint8_t taps[4][4];  // (row 0, col 0), (row 0, col 1), (row 1, col 0), (row 1, col 1)
  uint32_t fs, ft;
};

// n, the sum of one channel in 1/65535^2.
uint64_t Whole(const Case &c, int ch) {
  const uint32_t gs = 65535 - c.fs, gt = 65535 - c.ft;
  const uint32_t row0 = gs * c.taps[0][ch] + c.fs * c.taps[1][ch];
  const uint32_t row1 = gs * c.taps[2][ch] + c.fs * c.taps[3][ch];
  return uint64_t(row0) * gt + uint64_t(row1) * c.ft;
}

// The scalar sum's carried word of one channel: in the gap when at least
// 2^32 - kFrLinearNearGap.
bool ScalarInGap(const Case &c, int ch) {
  const uint64_t n = Whole(c, ch);
  const uint32_t hi = uint32_t(n >> 32), lo = uint32_t(n);
  uint32_t carried;
  __builtin_add_overflow(lo, (hi + 1) * 131071u, &carried);
  return carried >= 0u - kFrLinearNearGap;
}

// Cases whose channel 0 sums lie a few steps either side of a whole value:
// rows a fraction apart, every t fraction that brings the sum near one.
// Channels 1 to 3 take the same taps turned about, so they land elsewhere.
std::vector<Case> NearWholeCases(int trials) {
  std::vector<Case> cases;
  const uint64_t d = kFrLinearDivisor;
  uint32_t x = 4242;
  for (int trial = 0; trial < trials; trial++) {
    uint32_t k[4];
    for (uint32_t &v : k) v = Next(x) % 256;
    k[2] = (k[0] + Next(x) % 3) % 256, k[3] = (k[1] + Next(x) % 3) % 256;
    const uint32_t fs = Next(x) % 65536;
    const uint64_t row0 = uint64_t(k[0]) * (65535 - fs) + uint64_t(k[1]) * fs;
    const uint64_t row1 = uint64_t(k[2]) * (65535 - fs) + uint64_t(k[3]) * fs;
    if (row1 <= row0) continue;
    const uint64_t step = row1 - row0, base = 65535 * row0;
    for (uint64_t m = base / d + 1; m * d <= base + 65535 * step; m++)
      for (int64_t off : {-2, -1, 0, 1}) {
        const int64_t ft = int64_t((m * d - base) / step) + off;
        if (ft < 0 || ft > 65535) continue;
        Case c{};
        for (int i = 0; i < 4; i++)
          for (int ch = 0; ch < 4; ch++) c.taps[i][ch] = uint8_t(k[(i + ch) % 4] ^ (ch * 85));
        for (int i = 0; i < 4; i++) c.taps[i][0] = uint8_t(k[i]);
        c.fs = fs, c.ft = uint32_t(ft);
        cases.push_back(c);
      }
  }
  return cases;
}

// Equal taps, the extremes and every byte against fractions next to 0, to
// a half and to 1; random taps at random fractions.
std::vector<Case> TableCases() {
  std::vector<Case> cases;
  const uint32_t fractions[] = {0, 1, 2, 0x7FFF, 0x8000, 0x8001, 0xFFFD, 0xFFFE, 0xFFFF};
  for (uint32_t k = 0; k < 256; k += 5)
    for (uint32_t fs : fractions)
      for (uint32_t ft : fractions) {
        Case c{};
        for (int i = 0; i < 4; i++)
          for (int ch = 0; ch < 4; ch++) {
            const uint32_t v[4] = {k, 255 - k, (k * 7 + uint32_t(ch)) & 255, ch == 3 ? 255u : 0u};
            c.taps[i][ch] = uint8_t(v[(i + ch) & 3]);
          }
        c.fs = fs, c.ft = ft;
        cases.push_back(c);
        for (auto &t : c.taps) memset(t, int(k), 4);
        cases.push_back(c);
      }
  uint32_t x = 31337;
  for (int i = 0; i < 60000; i++) {
    Case c{};
    for (auto &t : c.taps)
      for (uint8_t &b : t) b = uint8_t(Next(x));
    c.fs = Next(x) % 65536, c.ft = Next(x) % 65536;
    cases.push_back(c);
  }
  return cases;
}

// One case through the SSE2 sum with the given weights; whether it flagged.
uint32_t SumWith(const Case &c, const FrLinearSse2Weights &w, bool *flagged) {
  __m128i gaps = _mm_setzero_si128();
  const uint32_t v =
      FrLinearSumSse2(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(c.taps[0])),
                      _mm_loadl_epi64(reinterpret_cast<const __m128i *>(c.taps[2])), w, &gaps);
  *flagged = FrLinearSse2AnyGap(gaps);
  return v;
}

uint32_t Scalar(const Case &c) {
  uint32_t out = 0;
  for (int ch = 0; ch < 4; ch++)
    out |= uint32_t(FrLinearChannel(c.taps[0][ch], c.taps[1][ch], c.taps[2][ch], c.taps[3][ch],
                                    c.fs, c.ft))
           << (8 * ch);
  return out;
}

// wrong: an unflagged sum unlike the scalar one; missed: a sum in the gap
// unflagged; whole: a sample whose every channel sums to a whole value
// flagged (those lie as far from the gap as a sum can).
struct Tally {
  int cases = 0, flagged = 0, wrong = 0, missed = 0, whole = 0;
  bool Fails() const { return wrong || missed || whole; }
};

// A way of taking the weights as a way of summing.
template <class Weights>
auto Summing(Weights weights) {
  return [weights](const Case &c, bool *flagged) {
    return SumWith(c, weights(c.fs, c.ft), flagged);
  };
}

// Every case of the tables through a way of summing.
template <class Sum>
Tally Check(const std::vector<Case> &cases, Sum sum, bool report) {
  Tally t;
  for (const Case &c : cases) {
    t.cases++;
    bool flagged = false;
    const uint32_t got = sum(c, &flagged);
    bool inGap = false, whole = true;
    for (int ch = 0; ch < 4; ch++) {
      inGap |= ScalarInGap(c, ch);
      whole &= Whole(c, ch) % kFrLinearDivisor == 0;
    }
    if (inGap && !flagged) t.missed++;
    if (flagged) {
      t.flagged++;
      t.whole += whole;
      continue;
    }
    if (got != Scalar(c) && t.wrong++ < 4 && report)
      ADD_FAILURE() << "fs " << c.fs << " ft " << c.ft << ": " << std::hex << got << ", want "
                    << Scalar(c);
  }
  return t;
}

TEST(LinearSumSse2, AgreesWithTheScalarSumAndFlagsTheGap) {
  const std::vector<Case> table = TableCases(), near = NearWholeCases(300);
  const Tally t = Check(table, Summing(FrLinearSse2WeightsOf), true);
  EXPECT_EQ(t.wrong, 0);
  EXPECT_EQ(t.missed, 0) << "a sum in the gap went unflagged";
  EXPECT_EQ(t.whole, 0) << "whole sums flagged";
  // The flag is a little wider than the gap: rare on the tables.
  EXPECT_LT(t.flagged, t.cases / 500) << t.flagged << " of " << t.cases;
  const Tally n = Check(near, Summing(FrLinearSse2WeightsOf), true);
  EXPECT_EQ(n.wrong, 0);
  EXPECT_EQ(n.missed, 0);
  EXPECT_GT(n.flagged, 0) << "no case reaches the gap";
  EXPECT_LT(n.flagged, n.cases) << "every case near a whole value flagged";
}

// The tables fail sums whose weights round otherwise. The column weight
// lowered by as much as kFrLinearScale raises it (and the whole-column
// weight with it): sums that are whole values come out just below them,
// one short with the top bits all ones.
uint32_t Lowered(const Case &c, bool *flagged) {
  const double scale = 65536.0 / 4294836225.0 * (1.0 - 0x1p-42);
  const FrLinearColumns cols =
      FrLinearColumnsOf(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(c.taps[0])),
                        _mm_loadl_epi64(reinterpret_cast<const __m128i *>(c.taps[2])),
                        _mm_set1_epi32(int32_t(FrLinearRowPair(c.ft))));
  const auto high = [](__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 2, 3, 2)); };
  const auto x = [&](__m128i col0, __m128i step) {
    return _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(col0), _mm_set1_pd(65535.0 * scale)),
                      _mm_mul_pd(_mm_cvtepi32_pd(step), _mm_set1_pd(double(c.fs) * scale)));
  };
  __m128i gaps = _mm_setzero_si128();
  const uint32_t v = FrLinearBytes(
      _mm_unpacklo_epi64(_mm_cvttpd_epi32(x(cols.col0, cols.step)),
                         _mm_cvttpd_epi32(x(high(cols.col0), high(cols.step)))),
      &gaps);
  *flagged = FrLinearSse2AnyGap(gaps);
  return v;
}
// The column weight rounded to single precision.
FrLinearSse2Weights OneWeightSingle(uint32_t fs, uint32_t ft) {
  FrLinearSse2Weights w = FrLinearSse2WeightsOf(fs, ft);
  w.fs = _mm_set1_pd(double(float(double(fs) * kFrLinearScale)));
  return w;
}
// The row weights a word wider apart: 65536 - ft for 65535 - ft.
FrLinearSse2Weights RowWeightUp(uint32_t fs, uint32_t ft) {
  FrLinearSse2Weights w = FrLinearSse2WeightsOf(fs, ft);
  w.rows = _mm_set1_epi32(int32_t(FrLinearRowPair(ft) + (ft != 0)));
  return w;
}

TEST(LinearSumSse2, WeightsRoundedOtherwiseFailTheTables) {
  std::vector<Case> cases = TableCases();
  const std::vector<Case> near = NearWholeCases(100);
  cases.insert(cases.end(), near.begin(), near.end());
  EXPECT_FALSE(Check(cases, Summing(FrLinearSse2WeightsOf), false).Fails());
  EXPECT_TRUE(Check(cases, Lowered, false).Fails());
  EXPECT_TRUE(Check(cases, Summing(OneWeightSingle), false).Fails());
  EXPECT_TRUE(Check(cases, Summing(RowWeightUp), false).Fails());
}

}  // namespace
}  // namespace linear_sum_sse2_test
