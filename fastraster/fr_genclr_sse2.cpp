// The RGB colour-generation kernels at SSE2 width: the slots of fr_genclr.h,
// four pixels at a time, writing the same colour entries. A group of four
// live pixels reads its four texel entries and writes its four colour
// entries at once (keeping the A bytes where the slot writes none); a group
// with dead pixels gathers the live ones' texel entries and writes the live
// ones' colour entries alone.
#include "fastraster/fr_genclr_sse2.h"

#include "core/context.h"
#include "fastraster/fr_ci.h"
#include "fastraster/fr_genclr.h"
#include "fastraster/fr_setup.h"
#include "fastraster/fr_sse2_color.h"
#include "raster/s_shader.h"

namespace {

template <unsigned Slot>
struct GenColorSlot {
  static constexpr FrTexCode code = kFrTexCodes[Slot >> 2];
  static constexpr bool writeAlpha = (Slot & 0x01) != 0;
  static constexpr bool iterated = (Slot & 0x02) != 0;
  static constexpr bool stepColor = iterated && FrUsesFragmentColor(code.color);
  static constexpr bool stepAlpha = iterated && writeAlpha && FrUsesFragmentAlpha(code.alpha);
  static constexpr int texelBytes = code.texelBytes;
};

// The texel entries of a group as a planar quad: all four at once, or the
// live ones (bits 3..0 of `live`, pixel 0 first) one by one. Alpha-only
// entries come out as A words in the low half of `ba`.
template <int Bytes>
inline FrQuad TexelQuad(uint32_t live, const uint8_t **texel) {
  if constexpr (Bytes != 1) {
    if (live == 0xF) {
      const uint8_t *at = *texel;
      *texel += 4 * Bytes;
      if constexpr (Bytes == 3) return FrPlanarEntries3(at);
      else return FrPlanar(FrLoadEntries<Bytes>(at));
    }
  }
  uint32_t w[4] = {};
  for (int k = 0; k < 4; k++)
    if (live & (8u >> k)) {
      w[k] = FrEntryWord(*texel);
      *texel += Bytes;
    }
  if constexpr (Bytes == 1) {
    const uint32_t alphas = (w[0] & 0xFF) | (w[1] & 0xFF) << 8 | (w[2] & 0xFF) << 16 | w[3] << 24;
    return {_mm_setzero_si128(),
            _mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(alphas)), _mm_setzero_si128())};
  }
  return FrPlanar(_mm_setr_epi32(int32_t(w[0]), int32_t(w[1]), int32_t(w[2]), int32_t(w[3])));
}

}  // namespace

template <class Class, unsigned Slot>
void GLFASTCALL __glGenColorsSSE2(uint32_t mask, FrSpan *span) {
  using S = GenColorSlot<Slot>;
  constexpr FrTexCode code = S::code;

  GlContext *gc = span->gc;
  if constexpr (code.texelBytes != 0) gc->procs.extractTexels(mask, span);
  // The colours go on to be multiplied, blended or packed by a kernel that
  // rounds: without the set-up's rounding half.
  const uint32_t unbias = Class::ColorUnbias(gc->polygon.shader.modeFlags & __GL_SHADE_DITHER);
  const uint32_t r = uint32_t(span->r) - unbias, g = uint32_t(span->g) - unbias,
                 b = uint32_t(span->b) - unbias, a = uint32_t(span->a);
  const uint32_t dr = S::stepColor ? uint32_t(span->drdx) : 0,
                 dg = S::stepColor ? uint32_t(span->dgdx) : 0,
                 db = S::stepColor ? uint32_t(span->dbdx) : 0,
                 da = S::stepAlpha ? uint32_t(span->dadx) : 0;
  __m128i r4 = FrIteratorQuad(r, dr), g4 = FrIteratorQuad(g, dg), b4 = FrIteratorQuad(b, db),
          a4 = FrIteratorQuad(a, da);
  const __m128i dr4 = _mm_set1_epi32(int32_t(4 * dr)), dg4 = _mm_set1_epi32(int32_t(4 * dg)),
                db4 = _mm_set1_epi32(int32_t(4 * db)), da4 = _mm_set1_epi32(int32_t(4 * da));
  const FrQuad cc = {FrHalves(gc->frEnvColor[0], gc->frEnvColor[1]),
                     FrHalves(gc->frEnvColor[2], 0)};
  const __m128i ac = _mm_set1_epi16(int16_t(gc->frEnvColor[3]));
  const uint8_t *texel = reinterpret_cast<const uint8_t *>(span->texels);
  uint8_t *entry = reinterpret_cast<uint8_t *>(span->colors);
  const __m128i zero = _mm_setzero_si128();
  // The A bytes of an entry, kept where the slot writes none.
  const __m128i alphaBytes = _mm_set1_epi32(int32_t(0xFF000000u));

  for (uint32_t m = mask; m; m <<= 4, entry += 16) {
    const uint32_t live = m >> 28;
    if (live != 0) {
      const FrQuad cf = FrColorBytesQuad<Class>(r4, g4, b4);
      FrQuad ct = {zero, zero};
      if constexpr (code.texelBytes != 0) ct = TexelQuad<S::texelBytes>(live, &texel);
      FrQuad x;
      if constexpr (code.texelBytes == 1)
        x = cf;  // the alpha codes leave the colour
      else
        x = FrTexColorQuad<Class, code.color>(cf, ct, cc);
      if constexpr (S::writeAlpha) {
        const __m128i af =
            _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(_mm_srai_epi32(a4, 16), zero), zero),
                          _mm_set1_epi16(255));
        const __m128i at = code.texelBytes == 1 ? ct.ba : _mm_unpackhi_epi64(ct.ba, ct.ba);
        x.ba = _mm_unpacklo_epi64(x.ba, FrTexAlphaWords<code.alpha>(af, at, ac));
      }
      __m128i entries = FrInterleaved(x);
      if (live == 0xF) {
        __m128i *at = reinterpret_cast<__m128i *>(entry);
        if constexpr (!S::writeAlpha)
          entries = _mm_or_si128(_mm_andnot_si128(alphaBytes, entries),
                                 _mm_and_si128(alphaBytes, _mm_loadu_si128(at)));
        _mm_storeu_si128(at, entries);
      } else {
        uint32_t words[4];
        _mm_storeu_si128(reinterpret_cast<__m128i *>(words), entries);
        for (int k = 0; k < 4; k++)
          if (live & (8u >> k)) {
            uint8_t *e = entry + 4 * k;
            if constexpr (S::writeAlpha)
              memcpy(e, &words[k], 4);
            else
              memcpy(e, &words[k], 3);
          }
      }
    }
    if constexpr (S::stepColor) {
      r4 = _mm_add_epi32(r4, dr4);
      g4 = _mm_add_epi32(g4, dg4);
      b4 = _mm_add_epi32(b4, db4);
    }
    if constexpr (S::stepAlpha) a4 = _mm_add_epi32(a4, da4);
  }
  gc->procs.afterColors(mask, span);
}

namespace {

template <class Class>
struct GenColorsSse2 {
  static constexpr bool Member(unsigned slot) { return FrGenColorMember(slot); }
  template <unsigned Slot>
  static constexpr FrSpanletProc At() {
    if constexpr (Member(Slot))
      return &__glGenColorsSSE2<Class, Slot>;
    else
      return nullptr;
  }
};

constexpr FrSlotSet kMembers = FrSlotRanges({{0x00, 0x07},
                                             {0x0C, 0x17},
                                             {0x24, 0x37},
                                             {0x39, 0x39},
                                             {0x3B, 0x3B},
                                             {0x3D, 0x3D},
                                             {0x3F, 0x3F}});

}  // namespace

extern const FrKernelTable<64> __fr_rgb_genclr_sse2_2 =
    FrBuildKernelTable<GenColorsSse2<RGB2>, 64, kMembers>();
extern const FrKernelTable<64> __fr_rgb_genclr_sse2_4 =
    FrBuildKernelTable<GenColorsSse2<RGB4>, 64, kMembers>();
extern const FrKernelTable<64> __fr_rgb_genclr_sse2_5 =
    FrBuildKernelTable<GenColorsSse2<RGB5>, 64, kMembers>();
extern const FrKernelTable<64> __fr_rgb_genclr_sse2_a =
    FrBuildKernelTable<GenColorsSse2<RGBa>, 64, kMembers>();

constinit extern const FrSpanletProc *const __glGenColorTabSSE2[16] = {
    nullptr, __fr_ci_genclr_table.data(),   __fr_rgb_genclr_sse2_2.data(),
    nullptr, __fr_rgb_genclr_sse2_4.data(), __fr_rgb_genclr_sse2_5.data(),
    nullptr, __fr_rgb_genclr_sse2_a.data(), nullptr,
    nullptr, __fr_rgb_genclr_sse2_a.data()};
