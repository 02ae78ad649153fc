// The RGB pixel-generation kernels at SSE2 width: the slots of fr_genpix.h,
// four pixels at a time, with the same pixels. A group of four live pixels
// reads its four texel entries at once and stores its four pixels at once;
// a group with dead pixels gathers the live ones' entries and stores the
// live pixels alone.
#include "fastraster/fr_genpix_sse2.h"

#include "core/context.h"
#include "fastraster/fr_ci.h"
#include "fastraster/fr_genpix.h"
#include "fastraster/fr_setup.h"
#include "fastraster/fr_sse2_color.h"
#include "fastraster/fr_texenv.h"
#include "pixels/px_packed_layouts.h"

namespace {

// Code indices 0 and 8 are untextured and use code 0's rules. With neither dither nor iteration,
// the slot stores span->flatPixel.
template <class Class, unsigned Slot>
struct GenPixSlot {
  static constexpr unsigned codeIndex = Slot >> 2;
  static constexpr bool textured = codeIndex != 0 && codeIndex != 8;
  static constexpr FrTexCode code = kFrTexCodes[textured ? codeIndex : 0];
  static constexpr bool dither = (Slot & 0x01) != 0;
  static constexpr bool iterated = (Slot & 0x02) != 0;
  static constexpr bool flat = !textured && !dither && !iterated;
  static constexpr bool stepColor = iterated && FrUsesFragmentColor(code.color);
  static constexpr int texelBytes = code.texelBytes;
};

}  // namespace

// Each turn of the loop takes the top four mask bits as one group, pixel 0 in bit 3, and moves the
// pixel pointer four steps. A group with no live pixel is skipped, but its iterators and dither
// entries still advance. Texels are consumed only by live pixels.
template <class Class, unsigned Slot>
void GLFASTCALL __glGenPixelsSSE2(uint32_t mask, FrSpan *span) {
  using S = GenPixSlot<Class, Slot>;
  using Fields = FrQuadFields<Class>;
  constexpr int bytes = int(Class::bytes);

  const GlContext *gc = span->gc;
  if constexpr (S::textured) gc->procs.extractTexels(mask, span);
  uint8_t *pixel = span->pixel;
  // The step is signed by the direction; e.g. 2-byte pixels drawn right to left give a step of -2.
  const int32_t direction = span->direction, step = bytes * direction;
  // A textured colour is multiplied before its rounded packing: without the
  // set-up's rounding half.
  constexpr uint32_t unbias = S::textured ? Class::ColorUnbias(S::dither) : 0;
  const uint32_t r = uint32_t(span->r) - unbias, g = uint32_t(span->g) - unbias,
                 b = uint32_t(span->b) - unbias;
  const uint32_t drdx = uint32_t(span->drdx), dgdx = uint32_t(span->dgdx),
                 dbdx = uint32_t(span->dbdx);
  // Iterators step only where the colour does.
  const uint32_t stepR = S::stepColor ? drdx : 0, stepG = S::stepColor ? dgdx : 0,
                 stepB = S::stepColor ? dbdx : 0;
  // When the colour does not step, the steps are 0, so the quads come from the start values alone.
  __m128i r4 = FrIteratorQuad(r, stepR), g4 = FrIteratorQuad(g, stepG),
          b4 = FrIteratorQuad(b, stepB);
  // Four pixels' worth of delta, since each turn moves a whole group.
  const __m128i dr4 = _mm_set1_epi32(int32_t(4 * drdx)), dg4 = _mm_set1_epi32(int32_t(4 * dgdx)),
                db4 = _mm_set1_epi32(int32_t(4 * dbdx));
  const FrQuad ceilings = {FrHalves(Class::Ceiling(0), Class::Ceiling(1)),
                           FrHalves(Class::Ceiling(2), 0)};
  const FrQuad cc = {FrHalves(gc->frEnvColor[0], gc->frEnvColor[1]),
                     FrHalves(gc->frEnvColor[2], 0)};
  // A fragment colour fixed along the span: its bytes once.
  const FrQuad fixed = {FrHalves(FrColorByte<Class, 0>(r), FrColorByte<Class, 1>(g)),
                        FrHalves(FrColorByte<Class, 2>(b), 0)};
  // Broadcast as 32-bit lanes for 4-byte pixels and as 16-bit lanes otherwise.
  const uint32_t flatPixel = span->flatPixel & Class::wordMask;
  const __m128i flatPixels =
      bytes == 4 ? _mm_set1_epi32(int32_t(flatPixel)) : _mm_set1_epi16(int16_t(flatPixel));
  const uint8_t *texel = reinterpret_cast<const uint8_t *>(span->texels);
  const uint32_t *ditherRow = span->ditherRow;
  const __m128i zero = _mm_setzero_si128();

  for (uint32_t m = mask; m; m <<= 4, pixel += 4 * step) {
    const uint32_t live = m >> 28;
    if (live != 0) {
      __m128i d4 = zero, dither = zero;
      if constexpr (S::dither) {
        // Four dither entries, one per pixel of the group. Each entry is M x 4096, so shifting
        // right by 12 recovers M (e.g. 20480 gives 5). The packed words hold the four levels in
        // both halves for the textured dither.
        d4 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(ditherRow));
        const __m128i levels = _mm_srli_epi32(d4, 12);
        dither = _mm_packs_epi32(levels, levels);
      }
      __m128i pixels;
      if constexpr (S::flat) {
        pixels = flatPixels;
      } else if constexpr (!S::textured) {
        // The iterator plus the dither entry, its integer part held to the
        // field and 0 where the iterator is negative.
        const auto field = [&](__m128i it) { return _mm_srli_epi32(_mm_add_epi32(it, d4), 16); };
        // An arithmetic shift by 31 makes a negative lane all ones, and the saturating pack keeps
        // that as a 16-bit all-ones mask; the andnot below then clears those fields to 0.
        const auto negative = [](__m128i lo, __m128i hi) {
          return _mm_packs_epi32(_mm_srai_epi32(lo, 31), _mm_srai_epi32(hi, 31));
        };
        const FrQuad fieldMax = {FrHalves(Class::FieldMax(0), Class::FieldMax(1)),
                                 FrHalves(Class::FieldMax(2), 0)};
        // The saturating pack limits each integer part to 16 signed bits before the minimum holds
        // it at the field's largest value, so a large iterator cannot carry into the next field.
        FrQuad f = {_mm_min_epi16(_mm_packs_epi32(field(r4), field(g4)), fieldMax.rg),
                    _mm_min_epi16(_mm_packs_epi32(field(b4), zero), fieldMax.ba)};
        f.rg = _mm_andnot_si128(negative(r4, g4), f.rg);
        f.ba = _mm_andnot_si128(negative(b4, zero), f.ba);
        pixels = FrPackQuad<Class>(f);
      } else {
        FrQuad ct;
        // A full group loads its four entries at once. A partial group gathers only the live ones
        // and leaves the dead lanes 0.
        if (live == 0xF) {
          if constexpr (S::texelBytes == 3) ct = FrPlanarEntries3(texel);
          else ct = FrPlanar(FrLoadEntries<S::texelBytes>(texel));
          texel += 4 * S::texelBytes;
        } else {
          uint32_t words[4] = {};
          for (int k = 0; k < 4; k++)
            if (live & (8u >> k)) {
              words[k] = FrEntryWord(texel);
              texel += S::texelBytes;
            }
          ct = FrPlanar(_mm_setr_epi32(int32_t(words[0]), int32_t(words[1]), int32_t(words[2]),
                                       int32_t(words[3])));
        }
        // The fixed bytes serve unless the colour steps; stepped bytes are held to the class
        // ceilings.
        FrQuad cf = fixed;
        if constexpr (S::stepColor)
          cf = {FrIteratorBytes(r4, g4, Class::Shift(0), Class::Shift(1), ceilings.rg),
                FrIteratorBytes(b4, zero, Class::Shift(2), 0, ceilings.ba)};
        const FrQuad x = FrTexColorQuad<Class, S::code.color>(cf, ct, cc);
        FrQuad f;
        // A dithered pixel takes its top bits after adding the levels; otherwise each component is
        // rounded to its field.
        if constexpr (S::dither) {
          f = {Fields::template Dither<0, 1>(x.rg, dither),
               Fields::template Dither<2, 2>(x.ba, dither)};
        } else {
          f = {Fields::template Round<0, 1>(x.rg), Fields::template Round<2, 2>(x.ba)};
        }
        pixels = FrPackQuad<Class>(f);
      }
      // A full group stores its four pixels at once in the span's direction. A partial group
      // stores each live pixel at pixel + k * step.
      if (live == 0xF) {
        FrStoreQuad<Class>(pixel, direction, pixels);
      } else {
        for (int k = 0; k < 4; k++)
          if (live & (8u >> k))
            __glStorePackedElement<bytes>(pixel + k * step, FrQuadPixel<Class>(pixels, k));
      }
    }
    // The local dither pointer moves 4 per group whether or not the group is live.
    if constexpr (S::dither) ditherRow += 4;
    if constexpr (S::stepColor) {
      r4 = _mm_add_epi32(r4, dr4);
      g4 = _mm_add_epi32(g4, dg4);
      b4 = _mm_add_epi32(b4, db4);
    }
  }
  // As the plain kernel leaves it: one entry past the last live pixel.
  if constexpr (S::dither)
    if (mask) span->ditherRow += 32 - __builtin_ctz(mask);
}

namespace {

// Slots at or above 0x38 map to the empty kernel, and non-members map to null.
template <class Class>
struct GenPixelsSse2 {
  static constexpr bool Member(unsigned slot) { return FrGenPixMember(slot); }
  template <unsigned Slot>
  static constexpr FrSpanletProc At() {
    if constexpr (!Member(Slot))
      return nullptr;
    else if constexpr (Slot >= 0x38)
      return &__glGenPixelsNothing;
    else
      return &__glGenPixelsSSE2<Class, Slot>;
  }
};

constexpr FrSlotSet kMembers = FrSlotRanges({{0x00, 0x07}, {0x0C, 0x17}, {0x20, 0x3F}});

}  // namespace

extern const FrKernelTable<64> __fr_rgb_pix_sse2_2 =
    FrBuildKernelTable<GenPixelsSse2<RGB2>, 64, kMembers>();
extern const FrKernelTable<64> __fr_rgb_pix_sse2_4 =
    FrBuildKernelTable<GenPixelsSse2<RGB4>, 64, kMembers>();
extern const FrKernelTable<64> __fr_rgb_pix_sse2_5 =
    FrBuildKernelTable<GenPixelsSse2<RGB5>, 64, kMembers>();
extern const FrKernelTable<64> __fr_rgb_pix_sse2_a =
    FrBuildKernelTable<GenPixelsSse2<RGBa>, 64, kMembers>();

// Indexed by FrFbType. Unlike the colour table, RGB8 (7) is null here; only XRGB8 (10) uses the
// 4-byte class table, and the unlisted entries up to 15 are null.
constinit extern const FrSpanletProc *const __glGenPixTabSSE2[16] = {nullptr,
                                                                     __fr_ci_pix_table.data(),
                                                                     __fr_rgb_pix_sse2_2.data(),
                                                                     nullptr,
                                                                     __fr_rgb_pix_sse2_4.data(),
                                                                     __fr_rgb_pix_sse2_5.data(),
                                                                     nullptr,
                                                                     nullptr,
                                                                     nullptr,
                                                                     nullptr,
                                                                     __fr_rgb_pix_sse2_a.data()};
