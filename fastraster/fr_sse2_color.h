// What the SSE2 colour kernels share: four pixels at once, their colours
// planar in two registers of words (R of pixels 0 to 3, then G; B, then A),
// and the byte product, the rounded step, the fields' rounding and dither
// and the packing and storing of four pixels of a class, each the same
// integers as the plain kernels' tables and rules (fr_tables.h,
// fr_format.h, fr_class.h).
#pragma once

#include <emmintrin.h>
#include <stdint.h>
#include <string.h>

#include "fastraster/fr_class.h"
#include "fastraster/fr_tables.h"
#include "fastraster/fr_texenv.h"

// A colour of four pixels: R0..R3 G0..G3 and B0..B3 A0..A3 as words.
struct FrQuad {
  __m128i rg, ba;
};

// Words [low x4, high x4].
inline __m128i FrHalves(uint32_t low, uint32_t high) {
  return _mm_setr_epi16(int16_t(low), int16_t(low), int16_t(low), int16_t(low), int16_t(high),
                        int16_t(high), int16_t(high), int16_t(high));
}

// The byte product P(a, b) of every word: with t = a b + 128 (below 2^16
// for bytes), (t + (t >> 8)) >> 8 as fr_tables.h takes it equals
// (t x 257) >> 16 for every pair of bytes (fr_tables.cpp checks it), one
// high product.
inline __m128i FrProductSse2(__m128i a, __m128i b) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// __glFRLerp of every word: x plus round((y - x) a / 255), the signed
// product taken as the product of the size with the sign put back.
inline __m128i FrLerpSse2(__m128i x, __m128i y, __m128i a) {
  const __m128i k = _mm_sub_epi16(y, x);
  const __m128i sign = _mm_srai_epi16(k, 15);
  const __m128i size = _mm_sub_epi16(_mm_xor_si128(k, sign), sign);
  const __m128i p = FrProductSse2(size, a);
  return _mm_add_epi16(x, _mm_sub_epi16(_mm_xor_si128(p, sign), sign));
}

// Four consecutive three-byte texel entries from p (R, G, B each) as a
// planar quad of words, A not to be read: byte pairs of pixels 0, 1 and
// 2, 3 interleaved, then their words put in order. Reads 16 bytes from p,
// all inside the texel buffer.
inline FrQuad FrPlanarEntries3(const uint8_t *p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  // Words R01 G01 B01 (R12 ...) and R23 G23 B23.
  const __m128i low = _mm_unpacklo_epi8(v, _mm_srli_si128(v, 3));
  const __m128i high = _mm_unpacklo_epi8(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
  // R01 G01 R23 G23 B01 R12 B23 R34 as words, then R01 R23 G01 G23 B01 B23.
  const __m128i both = _mm_unpacklo_epi32(low, high);
  const __m128i ordered = _mm_shufflehi_epi16(
      _mm_shufflelo_epi16(both, _MM_SHUFFLE(3, 1, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
  const __m128i zero = _mm_setzero_si128();
  return {_mm_unpacklo_epi8(ordered, zero), _mm_unpackhi_epi8(ordered, zero)};
}

// Four R, G, B, A dwords (R the low byte) as a planar quad of words.
inline FrQuad FrPlanar(__m128i pixels) {
  const __m128i t1 = _mm_unpacklo_epi8(pixels, _mm_srli_si128(pixels, 8));
  const __m128i t2 = _mm_unpacklo_epi8(t1, _mm_srli_si128(t1, 8));
  const __m128i zero = _mm_setzero_si128();
  return {_mm_unpacklo_epi8(t2, zero), _mm_unpackhi_epi8(t2, zero)};
}

// Four consecutive texel entries of `Bytes` (3 or 4) bytes from p as four
// R, G, B, A dwords (A of a three-byte entry is the next entry's R). Reads
// up to 16 bytes from p, all inside the texel buffer.
template <int Bytes>
inline __m128i FrLoadEntries(const uint8_t *p) {
  if constexpr (Bytes == 4) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  } else {
    static_assert(Bytes == 3);
    const auto entry = [p](int k) {
      int32_t v;
      memcpy(&v, p + 3 * k, 4);
      return _mm_cvtsi32_si128(v);
    };
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(entry(0), entry(1)),
                              _mm_unpacklo_epi32(entry(2), entry(3)));
  }
}

// The entry word at p (its first four bytes).
inline uint32_t FrEntryWord(const uint8_t *p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

// 16.16 iterators of four pixels (one dword each) shifted right by `shift`
// and held to [0, ceiling] in words: FrColorByte / FrIteratorByte for each.
inline __m128i FrIteratorBytes(__m128i low, __m128i high, int shiftLow, int shiftHigh,
                               __m128i ceilings) {
  const __m128i words =
      _mm_packs_epi32(_mm_srai_epi32(low, shiftLow), _mm_srai_epi32(high, shiftHigh));
  return _mm_min_epi16(_mm_max_epi16(words, _mm_setzero_si128()), ceilings);
}

// A dword of four pixels' iterator: start, start + step, ... .
inline __m128i FrIteratorQuad(uint32_t start, uint32_t step) {
  return _mm_setr_epi32(int32_t(start), int32_t(start + step), int32_t(start + 2 * step),
                        int32_t(start + 3 * step));
}

// 2^n as a word multiplier, for n in 0..15.
constexpr uint32_t FrPow2(int n) { return uint32_t(1) << n; }

// The fields of a class, per half of a quad: components C0 (first half)
// and C1 (second half), R and G in the first register, B twice in the
// second.
template <class Class>
struct FrQuadFields {
  // Undithered rounding to the field (FrPackField; a byte at most the
  // ceiling needs no limit): (v + half a unit) >> (8 - bits), as a high
  // product.
  template <int C0, int C1>
  static __m128i Round(__m128i v) {
    constexpr uint32_t d0 = 8 - Class::Bits(C0), d1 = 8 - Class::Bits(C1);
    if constexpr (d0 == 0 && d1 == 0) {
      return v;
    } else {
      // A drop of 0 has multiplier 2^16, which a word cannot hold: those
      // fields are 8 bits wide in every class that has one.
      static_assert(d0 != 0 && d1 != 0);
      const __m128i half = FrHalves(1u << (d0 - 1), 1u << (d1 - 1));
      return _mm_mulhi_epu16(_mm_add_epi16(v, half), FrHalves(FrPow2(16 - d0), FrPow2(16 - d1)));
    }
  }
  // The dither term of each field, d >> (8 + bits) for entries d = M x 4096
  // (M the words of `m`): M << (4 - bits), or M >> (bits - 4).
  template <int C0, int C1>
  static __m128i DitherTerm(__m128i m) {
    constexpr int b0 = int(Class::Bits(C0)), b1 = int(Class::Bits(C1));
    static_assert((b0 <= 4) == (b1 <= 4), "a class's fields shift the dither one way");
    if constexpr (b0 <= 4)
      return _mm_mullo_epi16(m, FrHalves(FrPow2(4 - b0), FrPow2(4 - b1)));
    else
      return _mm_mulhi_epu16(m, FrHalves(FrPow2(20 - b0) & 0xFFFF, FrPow2(20 - b1) & 0xFFFF));
  }
  // FrDitherComponent then the top bits (FrPackDitheredField unshifted).
  template <int C0, int C1>
  static __m128i Dither(__m128i v, __m128i m) {
    const __m128i sum = _mm_min_epi16(_mm_add_epi16(v, DitherTerm<C0, C1>(m)), _mm_set1_epi16(255));
    constexpr uint32_t b0 = Class::Bits(C0), b1 = Class::Bits(C1);
    if constexpr (b0 == 8 && b1 == 8)
      return sum;
    else
      return _mm_mulhi_epu16(sum, FrHalves(FrPow2(int(8 + b0)), FrPow2(int(8 + b1))));
  }
};

// Fields of four pixels (R, G | B words, each at most its largest value)
// packed into pixels of the class: words (1 and 2 bytes) or dwords.
template <class Class>
inline __m128i FrPackQuad(const FrQuad &f) {
  if constexpr (Class::bytes == 4) {
    static_assert(Class::Position(0) == 16 && Class::Position(1) == 8 && Class::Position(2) == 0);
    const __m128i bytes = _mm_packus_epi16(f.rg, f.ba);  // R0..3 G0..3 B0..3 A0..3
    const __m128i bg = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 8), _mm_srli_si128(bytes, 4));
    return _mm_unpacklo_epi16(bg, _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
  } else {
    const __m128i rg = _mm_mullo_epi16(
        f.rg, FrHalves(FrPow2(int(Class::Position(0))), FrPow2(int(Class::Position(1)))));
    return _mm_or_si128(_mm_or_si128(rg, _mm_srli_si128(rg, 8)),
                        _mm_slli_epi16(f.ba, int(Class::Position(2))));
  }
}

// Pixel k (0..3) of a packed quad.
template <class Class>
inline uint32_t FrQuadPixel(__m128i pixels, int k) {
  if constexpr (Class::bytes == 4) {
    switch (k) {
      case 0:
        return uint32_t(_mm_cvtsi128_si32(pixels));
      case 1:
        return uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(pixels, 1)));
      case 2:
        return uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(pixels, 2)));
      default:
        return uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(pixels, 3)));
    }
  } else {
    switch (k) {
      case 0:
        return uint32_t(_mm_extract_epi16(pixels, 0));
      case 1:
        return uint32_t(_mm_extract_epi16(pixels, 1));
      case 2:
        return uint32_t(_mm_extract_epi16(pixels, 2));
      default:
        return uint32_t(_mm_extract_epi16(pixels, 3));
    }
  }
}

// Stores all four pixels of a packed quad from `pixel` on, in walk
// direction (+1 or -1 pixels a step).
template <class Class>
inline void FrStoreQuad(uint8_t *pixel, int32_t direction, __m128i pixels) {
  constexpr int bytes = int(Class::bytes);
  if (direction < 0) {
    pixel -= 3 * bytes;
    pixels = bytes == 4 ? _mm_shuffle_epi32(pixels, _MM_SHUFFLE(0, 1, 2, 3))
                        : _mm_shufflelo_epi16(pixels, _MM_SHUFFLE(0, 1, 2, 3));
  }
  if constexpr (bytes == 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pixel), pixels);
  } else if constexpr (bytes == 2) {
    _mm_storel_epi64(reinterpret_cast<__m128i *>(pixel), pixels);
  } else {
    const int32_t four = _mm_cvtsi128_si32(_mm_packus_epi16(pixels, pixels));
    memcpy(pixel, &four, 4);
  }
}

// The colour rule of a texture code on a quad (R, G, B; the A words are
// not to be read): Cf the fragment bytes, Ct the texel bytes, Cc the
// environment colour (FrTexColor).
template <class Class, FrColorRule Rule>
inline FrQuad FrTexColorQuad(const FrQuad &cf, const FrQuad &ct, const FrQuad &cc) {
  const FrQuad ceilings = {FrHalves(Class::Ceiling(0), Class::Ceiling(1)),
                           FrHalves(Class::Ceiling(2), 0)};
  if constexpr (Rule == FrColorRule::kFragment) {
    return cf;
  } else if constexpr (Rule == FrColorRule::kReplace) {
    return {FrProductSse2(ct.rg, ceilings.rg), FrProductSse2(ct.ba, ceilings.ba)};
  } else if constexpr (Rule == FrColorRule::kModulate) {
    return {FrProductSse2(ct.rg, cf.rg), FrProductSse2(ct.ba, cf.ba)};
  } else if constexpr (Rule == FrColorRule::kBlend) {
    return {_mm_min_epi16(FrLerpSse2(cf.rg, cc.rg, ct.rg), ceilings.rg),
            _mm_min_epi16(FrLerpSse2(cf.ba, cc.ba, ct.ba), ceilings.ba)};
  } else {
    static_assert(Rule == FrColorRule::kDecal);
    const __m128i at = _mm_unpackhi_epi64(ct.ba, ct.ba);
    return {FrLerpSse2(cf.rg, FrProductSse2(ct.rg, ceilings.rg), at),
            FrLerpSse2(cf.ba, FrProductSse2(ct.ba, ceilings.ba), at)};
  }
}

// The alpha rule of a texture code on the words of one half (FrTexAlpha):
// Af the fragment alpha, At the texel alpha, Ac the environment alpha.
template <FrAlphaRule Rule>
inline __m128i FrTexAlphaWords(__m128i af, __m128i at, __m128i ac) {
  if constexpr (Rule == FrAlphaRule::kFragment)
    return af;
  else if constexpr (Rule == FrAlphaRule::kTexel)
    return at;
  else if constexpr (Rule == FrAlphaRule::kModulate)
    return FrProductSse2(at, af);
  else
    return FrLerpSse2(af, ac, at);
}

// The colour bytes of four pixels of a class from their iterators (or one
// iterator value for all four, stepped by 0): FrColorByte of R, G, B.
template <class Class>
inline FrQuad FrColorBytesQuad(__m128i r4, __m128i g4, __m128i b4) {
  const __m128i ceilings = FrHalves(Class::Ceiling(0), Class::Ceiling(1));
  return {
      FrIteratorBytes(r4, g4, Class::Shift(0), Class::Shift(1), ceilings),
      FrIteratorBytes(b4, _mm_setzero_si128(), Class::Shift(2), 0, FrHalves(Class::Ceiling(2), 0))};
}

// A planar quad's bytes back as four R, G, B, A dwords (each word at most
// 255).
inline __m128i FrInterleaved(const FrQuad &q) {
  const __m128i bytes = _mm_packus_epi16(q.rg, q.ba);  // R0..3 G0..3 B0..3 A0..3
  const __m128i t1 = _mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 8));
  return _mm_unpacklo_epi8(t1, _mm_srli_si128(t1, 8));
}
