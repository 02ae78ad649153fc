// The runs of texels of the SSE2 extraction spanlets on a plain RGBA8 level
// repeated every way it has, read without per-texel checks: bilinear (the
// sums of fr_tex_linear_sse2.h) and nearest, four pixels' taps found at
// once; with the entry stores and the plain walk of a run the other
// samplers take.
#pragma once

#include <emmintrin.h>
#include <stdint.h>
#include <string.h>

#include "fastraster/fr_tex_extract.h"
#include "fastraster/fr_tex_linear.h"
#include "fastraster/fr_tex_linear_sse2.h"
#include "fastraster/fr_tex_sample_sse2.h"

// The dwords start, start + step, start + 2 step, start + 3 step.
inline __m128i FrQuadSteps(uint32_t start, uint32_t step) {
  return _mm_setr_epi32(int32_t(start), int32_t(start + step), int32_t(start + 2 * step),
                        int32_t(start + 3 * step));
}

// The variant's bytes of an R, G, B, A word; the next entry. An entry of
// three bytes is stored as four: the fourth is the next entry's first, or
// lies past the last entry, still inside the texel buffer (32 entries of
// four bytes).
template <FrTexVariant V>
inline uint8_t *FrStoreEntry(uint8_t *out, uint32_t rgba) {
  if constexpr (V.count >= 3) {
    memcpy(out, &rgba, 4);
  } else {
    out[0] = uint8_t(rgba >> (8 * V.first));
  }
  return out + V.count;
}

// Every live pixel of the mask from bit 31, s and t stepping every pixel.
template <FrTexVariant V, class Sample>
inline uint8_t *FrEachLive(uint32_t mask, int32_t s, int32_t t, int32_t dsdx, int32_t dtdx,
                           uint8_t *out, const Sample &sample) {
  for (; mask; mask <<= 1) {
    if (mask & 0x80000000u) out = FrStoreEntry<V>(out, sample(s, t));
    s = int32_t(uint32_t(s) + uint32_t(dsdx));
    t = int32_t(uint32_t(t) + uint32_t(dtdx));
  }
  return out;
}

// What the runs on a level repeated both ways read, taken from the level
// once: the image (addresses are 32 bits), where row 1 of a sample lies
// from its row 0 (rowBytes on, or the same row in a 1D level), the masks of
// its indices and fraction, and where they wrap.
struct FrWrappedLinear {
  const uint8_t *image;
  int32_t sl, tl;  // log2 of the width and of the rows walked (0 for 1D)
  uint32_t colMask, rowMask, fracMask, colBytes, rowBytes;
  // rowMask where row 0 may be the last row and row 1 wraps to row 0; a 1D
  // level's row never wraps.
  uint32_t lastRow;
  int32_t rowShift;
};
// Level n of a texture when it is a plain RGBA8 level repeated both ways
// whose every tap lies in its image (FrLinearWrapsInImage of its
// FrLinearLevel), with what its runs read.
inline bool FrWrappedLinearOf(const GlTextureObject *tex, uint32_t n, FrWrappedLinear *w) {
  const GlTextureLevel *level = tex->levels[n];
  const bool oneD = tex->dim == 1;
  const int32_t sl = level->widthLog2, tl = oneD ? 0 : level->heightLog2;
  if (level->extract != __glExtractTexelRGBA8 || level->image == nullptr ||
      tex->wrapS != GL_REPEAT || tex->wrapT != GL_REPEAT || (int32_t(1) << sl) > level->width2 ||
      (int32_t(1) << tl) > level->height2)
    return false;
  const uint32_t colMask = (uint32_t(1) << sl) - 1, rowMask = (uint32_t(1) << tl) - 1;
  const int32_t rowShift = sl + 2;
  *w = {level->image, sl, tl, colMask, rowMask, oneD ? 0u : 0xFFFFu, colMask * 4,
        oneD ? 0u : uint32_t(1) << rowShift, oneD ? ~0u : rowMask, rowShift};
  return true;
}

// One sample of such a level at normalised coordinates: FrLinearSample,
// the same bytes.
inline uint32_t FrWrappedLinearAt(const FrWrappedLinear &w, int32_t s, int32_t t, __m128i *gaps) {
  const uint32_t su = (uint32_t(s) << w.sl) - 0x8000u, tu = (uint32_t(t) << w.tl) - 0x8000u;
  const uint32_t i0 = (su >> 16) & w.colMask, i1 = (i0 + 1) & w.colMask;
  const uint32_t j0 = (tu >> 16) & w.rowMask, j1 = (j0 + 1) & w.rowMask;
  return FrLinearSumSse2(FrTexelPair(w.image + (size_t(j0) << w.rowShift), i0, i1),
                         FrTexelPair(w.image + (size_t(j1) << w.rowShift), i0, i1),
                         FrLinearSse2WeightsOf(su & 0xFFFFu, tu & w.fracMask), gaps);
}

// The same in every lane, as a run keeps it.
struct FrWrappedVectors {
  __m128i colMask, rowMask, fracMask, rowShift, image, lastRow;
};
inline FrWrappedVectors FrWrappedVectorsOf(const FrWrappedLinear &w) {
  return {_mm_set1_epi32(int32_t(w.colMask)),
          _mm_set1_epi32(int32_t(w.rowMask)),
          _mm_set1_epi32(int32_t(w.fracMask)),
          _mm_cvtsi32_si128(w.rowShift),
          _mm_set1_epi32(int32_t(reinterpret_cast<uintptr_t>(w.image))),
          _mm_set1_epi32(int32_t(w.lastRow))};
}

// The taps and fractions of four neighbouring pixels found together: each
// pixel's first tap in row 0 (its address; row 1 is rowBytes further on),
// its fractions as the sums take them (pixel k's in
// dword k), and the pixels whose second column or row wraps to 0. Written
// once a group and read by each pixel straight from memory.
struct alignas(16) FrWrappedGroup {
  uint32_t at[4];        // addresses, 32-bit
  __m128i rows;          // FrLinearRowPair of each ft
  __m128d fs[2];         // fs times kFrLinearScale: pixels 0, 1 and 2, 3
  uint32_t edges;        // bit k: pixel k wraps
};

// su and tu: pixel 0's texel-unit coordinates, half a texel back.
inline void FrWrappedGroupAt(const FrWrappedVectors &l, __m128i su, __m128i tu, FrWrappedGroup *g) {
  const __m128i lowWord = _mm_set1_epi32(0xFFFF);
  const __m128i i0 = _mm_and_si128(_mm_srli_epi32(su, 16), l.colMask);
  const __m128i j0 = _mm_and_si128(_mm_srli_epi32(tu, 16), l.rowMask);
  _mm_store_si128(
      reinterpret_cast<__m128i *>(g->at),
      _mm_add_epi32(_mm_add_epi32(_mm_sll_epi32(j0, l.rowShift), _mm_slli_epi32(i0, 2)),
                    l.image));
  g->edges = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(
      _mm_or_si128(_mm_cmpeq_epi32(i0, l.colMask), _mm_cmpeq_epi32(j0, l.lastRow)))));
  const __m128i ft = _mm_and_si128(tu, l.fracMask), fs = _mm_and_si128(su, lowWord);
  _mm_store_si128(&g->rows,
                  _mm_xor_si128(_mm_or_si128(_mm_xor_si128(ft, lowWord), _mm_slli_epi32(ft, 16)),
                                _mm_set1_epi32(int32_t(0x80008000u))));
  const __m128d scale = _mm_set1_pd(kFrLinearScale);
  _mm_store_pd(reinterpret_cast<double *>(&g->fs[0]), _mm_mul_pd(_mm_cvtepi32_pd(fs), scale));
  _mm_store_pd(reinterpret_cast<double *>(&g->fs[1]),
               _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(fs, _MM_SHUFFLE(3, 2, 3, 2))), scale));
  // The pixels read these from memory, one load each, not from copies.
  asm("" : "+m"(*g));
}

// Two texels of a row as 8 bytes: the first at `col` of `row`, the second
// in the next column, which wraps to 0 after colMask.
inline __m128i FrWrappedPair(const uint8_t *row, uint32_t col, uint32_t colMask) {
  return FrTexelPair(row, col, (col + 1) & colMask);
}

// Pixel K of a group: its two rows' texel pairs. Edges: whether any pixel
// of the group wraps.
template <int K, bool Edges>
[[gnu::always_inline]] inline void FrGroupTaps(const FrWrappedLinear &l, const FrWrappedGroup &g,
                                               __m128i *pair0, __m128i *pair1) {
  const uint8_t *at = reinterpret_cast<const uint8_t *>(uintptr_t(g.at[K]));
  if (Edges && (g.edges & (1u << K))) {
    const uint32_t offset = uint32_t(at - l.image);
    const uint32_t col = (offset & (l.colBytes | 3)) >> 2, row0 = offset - col * 4;
    const uint32_t row1 = (row0 + l.rowBytes) & (l.rowMask * l.rowBytes);
    *pair0 = FrWrappedPair(l.image + row0, col, l.colMask);
    *pair1 = FrWrappedPair(l.image + row1, col, l.colMask);
  } else {
    *pair0 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(at));
    *pair1 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(at + l.rowBytes));
  }
}

// Pixel K's weights.
template <int K>
[[gnu::always_inline]] inline FrLinearSse2Weights FrGroupWeights(const FrWrappedGroup &g) {
  constexpr int lane = K * 0x55, half = K & 1 ? 0xEE : 0x44;
  const auto spread = [](const __m128d &pair) {
    return _mm_castsi128_pd(
        _mm_shuffle_epi32(_mm_load_si128(reinterpret_cast<const __m128i *>(&pair)), half));
  };
  return {_mm_shuffle_epi32(_mm_load_si128(&g.rows), lane), spread(g.fs[K >> 1])};
}

// Pixel K of a group: its sum.
template <int K, bool Edges>
[[gnu::always_inline]] inline uint32_t FrGroupSample(const FrWrappedLinear &l,
                                                     const FrWrappedGroup &g, __m128i *gaps) {
  __m128i pair0, pair1;
  FrGroupTaps<K, Edges>(l, g, &pair0, &pair1);
  return FrLinearSumSse2(pair0, pair1, FrGroupWeights<K>(g), gaps);
}

// Pixels K and K + 1 of a group together, R, G and B alone.
template <int K, bool Edges>
[[gnu::always_inline]] inline FrLinearPair FrGroupSampleRgb(const FrWrappedLinear &l,
                                                            const FrWrappedGroup &g,
                                                            __m128i *gaps) {
  static_assert(K % 2 == 0);
  __m128i p0, p1, q0, q1;
  FrGroupTaps<K, Edges>(l, g, &p0, &p1);
  FrGroupTaps<K + 1, Edges>(l, g, &q0, &q1);
  const auto pair = [](const __m128d &v) {
    return _mm_load_pd(reinterpret_cast<const double *>(&v));
  };
  return FrLinearSumSse2Rgb(p0, p1, FrGroupWeights<K>(g), q0, q1, FrGroupWeights<K + 1>(g),
                            pair(g.fs[K >> 1]), gaps);
}

// Pixels K and K + 1 of a group as their live bits (3 - K and 2 - K of
// `live`) ask: together where both are live and the variant takes no A.
template <FrTexVariant V, int K, bool Edges>
[[gnu::always_inline]] inline uint8_t *FrGroupPair(const FrWrappedLinear &l,
                                                   const FrWrappedGroup &g, uint32_t live,
                                                   uint8_t *out, __m128i *gaps) {
  constexpr uint32_t first = 8u >> K, second = 4u >> K;
  if constexpr (V.first + V.count <= 3) {
    if ((live & (first | second)) == (first | second)) {
      const FrLinearPair both = FrGroupSampleRgb<K, Edges>(l, g, gaps);
      out = FrStoreEntry<V>(out, both.p);
      return FrStoreEntry<V>(out, both.q);
    }
  }
  if (live & first) out = FrStoreEntry<V>(out, FrGroupSample<K, Edges>(l, g, gaps));
  if (live & second) out = FrStoreEntry<V>(out, FrGroupSample<K + 1, Edges>(l, g, gaps));
  return out;
}
// The four pixels of a group.
template <FrTexVariant V, bool Edges>
[[gnu::always_inline]] inline uint8_t *FrGroupPixels(const FrWrappedLinear &l,
                                                     const FrWrappedGroup &g, uint32_t live,
                                                     uint8_t *out, __m128i *gaps) {
  out = FrGroupPair<V, 0, Edges>(l, g, live, out, gaps);
  return FrGroupPair<V, 2, Edges>(l, g, live, out, gaps);
}

// FrRunFilter::StoreWrapped at SSE2 width: a plain RGBA8 level repeated
// both ways, every tap in its image, four pixels' taps found at once. The
// runs of `count` segments one after the other, each pixel in walk order.
template <FrTexVariant V>
uint8_t *FrWrappedLinearRuns(const FrWrappedLinear &level, const FrSegment *segments, int count,
                             uint8_t *out, __m128i *gaps) {
  // Kept here, not behind the pointers, which the entries' stores may alias.
  const FrWrappedLinear l = level;
  __m128i acc = *gaps;
  const FrWrappedVectors vectors = FrWrappedVectorsOf(l);
  FrWrappedGroup g;
  for (int i = 0; i < count; i++) {
    const FrSegment &seg = segments[i];
    const uint32_t dsu = uint32_t(seg.dsdx) << l.sl, dtu = uint32_t(seg.dtdx) << l.tl;
    __m128i su = FrQuadSteps((uint32_t(seg.s) << l.sl) - 0x8000u, dsu);
    __m128i tu = FrQuadSteps((uint32_t(seg.t) << l.tl) - 0x8000u, dtu);
    const __m128i dsu4 = _mm_set1_epi32(int32_t(4 * dsu)), dtu4 = _mm_set1_epi32(int32_t(4 * dtu));
    for (uint32_t mask = seg.mask; mask;
         mask <<= 4, su = _mm_add_epi32(su, dsu4), tu = _mm_add_epi32(tu, dtu4)) {
      if (!(mask & 0xF0000000u)) continue;
      FrWrappedGroupAt(vectors, su, tu, &g);
      if (__builtin_expect(g.edges == 0, 1))
        out = FrGroupPixels<V, false>(l, g, mask >> 28, out, &acc);
      else
        out = FrGroupPixels<V, true>(l, g, mask >> 28, out, &acc);
    }
  }
  *gaps = acc;
  return out;
}
template <FrTexVariant V>
uint8_t *FrWrappedLinearRun(const FrWrappedLinear &l, uint32_t mask, int32_t s, int32_t t,
                            int32_t dsdx, int32_t dtdx, uint8_t *out, __m128i *gaps) {
  const FrSegment segment = {mask, s, t, dsdx, dtdx, FrLodRun{}};
  return FrWrappedLinearRuns<V>(l, &segment, 1, out, gaps);
}

// Nearest texels of a plain RGBA8 level repeated every way it has (a 1D
// level's rows walked as one), four pixels' texels found at once, without
// per-texel checks: the coordinates scaled into the level step modulo 2^32,
// as FrScaleInto's shift of each pixel's coordinates gives them.
template <FrTexVariant V>
uint8_t *FrWrappedNearestRun(const uint8_t *image, int32_t sl, int32_t tl, uint32_t mask, int32_t s,
                             int32_t t, int32_t dsdx, int32_t dtdx, uint8_t *out) {
  const uint32_t dsu = uint32_t(dsdx) << sl, dtu = uint32_t(dtdx) << tl;
  __m128i su = FrQuadSteps(uint32_t(s) << sl, dsu), tu = FrQuadSteps(uint32_t(t) << tl, dtu);
  const __m128i dsu4 = _mm_set1_epi32(int32_t(4 * dsu)), dtu4 = _mm_set1_epi32(int32_t(4 * dtu));
  const __m128i colMask = _mm_set1_epi32(int32_t((uint32_t(1) << sl) - 1));
  const __m128i rowMask = _mm_set1_epi32(int32_t((uint32_t(1) << tl) - 1));
  const __m128i rowShift = _mm_cvtsi32_si128(sl + 2);
  alignas(16) uint32_t at[4];
  for (; mask; mask <<= 4, su = _mm_add_epi32(su, dsu4), tu = _mm_add_epi32(tu, dtu4)) {
    if (!(mask & 0xF0000000u)) continue;
    const __m128i col = _mm_and_si128(_mm_srli_epi32(su, 16), colMask);
    const __m128i row = _mm_and_si128(_mm_srli_epi32(tu, 16), rowMask);
    _mm_store_si128(reinterpret_cast<__m128i *>(at),
                    _mm_add_epi32(_mm_sll_epi32(row, rowShift), _mm_slli_epi32(col, 2)));
    // Each pixel reads its own offset back with one load.
    asm("" : "+m"(at));
    if (mask & 0x80000000u) out = FrStoreEntry<V>(out, FrTexelWord(image + at[0]));
    if (mask & 0x40000000u) out = FrStoreEntry<V>(out, FrTexelWord(image + at[1]));
    if (mask & 0x20000000u) out = FrStoreEntry<V>(out, FrTexelWord(image + at[2]));
    if (mask & 0x10000000u) out = FrStoreEntry<V>(out, FrTexelWord(image + at[3]));
  }
  return out;
}
