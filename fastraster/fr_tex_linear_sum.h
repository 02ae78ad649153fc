// The bilinear filter's exact weighted sum of one channel of four taps.
// The value is trunc(255 x sum(byte-to-float(k_i) x w_i)), the weights w_i
// in 1/65535^2: here it is taken from the sum of the bytes themselves, which
// fits 40 bits, and the byte-to-float values' excess over k/255 moves it only
// where that sum lies just below a whole value.
#pragma once

#include <stdint.h>

#include <array>

// k x (1/255) in single precision, the rule of every context's
// constants.uByteToFloat.
constexpr std::array<float, 256> FrBuildByteToFloat() {
  std::array<float, 256> t{};
  const float one = 1.0f / 255.0f;
  for (int k = 0; k < 256; k++) t[size_t(k)] = float(k) * one;
  return t;
}

// The byte-to-float values times 2^31, exact.
constexpr std::array<uint32_t, 256> FrBuildByteToFloat31() {
  const std::array<float, 256> f = FrBuildByteToFloat();
  std::array<uint32_t, 256> t{};
  for (size_t k = 0; k < 256; k++) t[k] = uint32_t(double(f[k]) * 2147483648.0);
  return t;
}
inline constexpr std::array<uint32_t, 256> kFrByteToFloat31 = FrBuildByteToFloat31();
static_assert(kFrByteToFloat31[255] == 0x80000000u && kFrByteToFloat31[1] == 0x808081u,
              "byte-to-float values are multiples of 2^-31");

// e(k) = 255 x byte-to-float(k) x 2^31 - k x 2^31: how far each value lies
// above k/255, in 2^-31 / 255. None lies below (checked here), so equal taps
// give their own byte back.
constexpr std::array<uint32_t, 256> FrBuildLinearExcess() {
  std::array<uint32_t, 256> t{};
  for (size_t k = 0; k < 256; k++) {
    const uint64_t scaled = uint64_t(kFrByteToFloat31[k]) * 255u, whole = uint64_t(k) << 31;
    t[k] = scaled < whole ? 0xFFFFFFFFu : uint32_t(scaled - whole);
  }
  return t;
}
inline constexpr std::array<uint32_t, 256> kFrLinearExcess = FrBuildLinearExcess();
constexpr uint32_t FrLargestExcess() {
  uint32_t m = 0;
  for (uint32_t e : kFrLinearExcess) m = e > m ? e : m;
  return m;
}
inline constexpr uint32_t kFrLargestExcess = FrLargestExcess();
// Below 2^16: a row of excesses weighted in 1/65535 fits 32 bits.
static_assert(kFrLargestExcess < 65536u, "no byte-to-float value lies below k/255, none far above");

// 65535^2, the weights' sum; 2^32 - 131071.
constexpr uint32_t kFrLinearDivisor = 4294836225u;

// whole = quotient x 65535^2 + remainder for whole below 2^40, without a
// 64-bit divide (a library call on this processor): whole = hi x 2^32 + lo
// = hi x 65535^2 + rest with rest = lo + hi x 131071, below twice the
// divisor. rest reaches the divisor exactly when rest + 131071 carries out of
// 32 bits, and the low word then holds rest - 65535^2.
struct FrLinearQuotient {
  uint32_t quotient, remainder;
};
inline FrLinearQuotient FrDivideWithRemainder(uint64_t whole) {
  const uint32_t hi = uint32_t(whole >> 32), lo = uint32_t(whole);
  const uint32_t carried = lo + (hi + 1) * 131071u;
  if (carried < lo) return {hi + 1, carried};
  return {hi, carried - 131071u};
}

// With 255 x byte-to-float(k) x 2^31 = k x 2^31 + e(k), 255 x sum x 2^31 is
// N x 2^31 + E, where N = sum(k_i w_i) <= 255 x 65535^2 < 2^40 and
// 0 <= E = sum(e(k_i) w_i) <= kFrLargestExcess x 65535^2. With N = q x 65535^2
// + r the value is q + floor((r x 2^31 + E) / (65535^2 x 2^31)): q itself
// while r stays below 65535^2 - kFrLinearNearGap, else
// q + (r + floor(E / 2^31) >= 65535^2).
constexpr uint32_t kFrLinearNearGap =
    uint32_t((uint64_t(kFrLargestExcess) * kFrLinearDivisor + 0x7FFFFFFFu) / 0x80000000u);

static_assert(255u * 65535u < (1u << 24) && 255ull * kFrLinearDivisor < (1ull << 40),
              "a row weighted in 1/65535 fits 24 bits, the whole sum 40");
// After a carry the low word holds rest - 65535^2, below 2^25 + 131071; it
// can never reach the gap.
static_assert((1u << 25) + 131071u < 0u - kFrLinearNearGap, "the gap lies above every carry");

// The rare case, r in the gap below a whole value, kept out of line.
[[gnu::noinline]] inline uint8_t FrLinearNearWhole(uint32_t q, uint32_t r, uint32_t k0, uint32_t k1, uint32_t k2,
                                 uint32_t k3, uint32_t fs, uint32_t ft) {
  const uint32_t gs = 65535 - fs, gt = 65535 - ft;
  // Rows of excesses: at most 65535 x kFrLargestExcess, below 2^32.
  const uint32_t e0 = gs * kFrLinearExcess[k0] + fs * kFrLinearExcess[k1];
  const uint32_t e1 = gs * kFrLinearExcess[k2] + fs * kFrLinearExcess[k3];
  const uint64_t excess = (uint64_t(e0) * gt + uint64_t(e1) * ft) >> 31;
  return uint8_t(q + (r + excess >= kFrLinearDivisor ? 1u : 0u));
}

// One channel of the four taps (bytes k0..k3 of texels (row0, col0),
// (row0, col1), (row1, col0), (row1, col1)) weighted by (1 - fs)(1 - ft),
// fs(1 - ft), (1 - fs)ft, fs ft with fs and ft in 1/65535: truncated and
// never rounded upwards, bit for bit the sum of the byte-to-float values.
// At most 255: the largest value is 1 exactly.
inline uint8_t FrLinearChannel(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3, uint32_t fs,
                               uint32_t ft) {
  // Rows weighted in 1/65535, 65535 k0 + fs (k1 - k0): at most 255 x 65535,
  // below 2^24 (the difference's product wraps back into range).
  const uint32_t row0 = (k0 << 16) - k0 + fs * (k1 - k0);
  const uint32_t row1 = (k2 << 16) - k2 + fs * (k3 - k2);
  const uint64_t n = uint64_t(row0) * (65535 - ft) + uint64_t(row1) * ft;
  const FrLinearQuotient q = FrDivideWithRemainder(n);
  if (q.remainder >= kFrLinearDivisor - kFrLinearNearGap)
    return FrLinearNearWhole(q.quotient, q.remainder, k0, k1, k2, k3, fs, ft);
  return uint8_t(q.quotient);
}

// The four weights of one sample, taken once for all its channels.
struct FrLinearWeights {
  uint32_t fs, gs, ft, gt;
};
inline FrLinearWeights FrLinearWeightsOf(uint32_t fs, uint32_t ft) {
  return {fs, 65535 - fs, ft, 65535 - ft};
}

// FrLinearChannel in fewer instructions, byte for byte the same: rows as
// gs k0 + fs k1, and the quotient's carry and the gap tested on one word.
// Without a carry the remainder is carried - 131071, so it lies in the gap
// exactly when carried does in the same gap below 2^32; after a carry it is
// carried itself, far below. The rare case takes the whole sum again out of
// line, so that nothing of this one stays live for it.
[[gnu::noinline]] inline uint8_t FrLinearChannelAt(const uint8_t *t0, const uint8_t *t1,
                                                   const uint8_t *t2, const uint8_t *t3, int c,
                                                   const FrLinearWeights &w) {
  return FrLinearChannel(t0[c], t1[c], t2[c], t3[c], w.fs, w.ft);
}
[[gnu::always_inline]] inline uint8_t FrLinearChannelWeighted(const uint8_t *t0,
                                                              const uint8_t *t1,
                                                              const uint8_t *t2,
                                                              const uint8_t *t3, int c,
                                                              const FrLinearWeights &w) {
  const uint32_t row0 = w.gs * t0[c] + w.fs * t1[c], row1 = w.gs * t2[c] + w.fs * t3[c];
  const uint64_t n = uint64_t(row0) * w.gt + uint64_t(row1) * w.ft;
  const uint32_t hi = uint32_t(n >> 32), lo = uint32_t(n);
  uint32_t carried;
  const uint32_t carry = __builtin_add_overflow(lo, (hi + 1) * 131071u, &carried);
  if (__builtin_expect(carried >= 0u - kFrLinearNearGap, 0))
    return FrLinearChannelAt(t0, t1, t2, t3, c, w);
  return uint8_t(hi + carry);
}

// `Count` channels from `First` of four R, G, B, A texels into out[0] on;
// the fractions fs and ft in 1/65535 are the second column's and the second
// row's weights.
template <int First, int Count>
[[gnu::always_inline]] inline void FrLinearChannels(const uint8_t *t0, const uint8_t *t1,
                                                    const uint8_t *t2, const uint8_t *t3,
                                                    uint32_t fs, uint32_t ft, uint8_t *out) {
  const FrLinearWeights w = FrLinearWeightsOf(fs, ft);
#pragma GCC unroll 4
  for (int c = First; c < First + Count; c++)
    out[c - First] = FrLinearChannelWeighted(t0, t1, t2, t3, c, w);
}
