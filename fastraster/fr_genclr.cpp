// The RGB colour-generation kernels, one instantiation per class and filled
// slot; every choice is made at compile time from the slot.
#include "fastraster/fr_genclr.h"

#include "fastraster/fr_ci.h"

#include "core/context.h"
#include "fastraster/fr_class.h"
#include "fastraster/fr_setup.h"
#include "raster/s_shader.h"

// Slot bits 0 and 1 choose alpha writing and iteration, and Slot >> 2 picks the texture code; e.g.
// Slot 0x27 is code 9, iterated, writing alpha. Texels are extracted first when the code reads
// any. Each live pixel writes one 4-byte colour entry, and afterColors then receives the same
// mask.
template <class Class, unsigned Slot>
void GLFASTCALL __glGenColors(uint32_t mask, FrSpan *span) {
  constexpr FrTexCode code = kFrTexCodes[Slot >> 2];
  constexpr bool writeAlpha = (Slot & 0x01) != 0;
  constexpr bool iterated = (Slot & 0x02) != 0;
  // Without stepping, the start colour serves every pixel, so the loop never adds the deltas.
  constexpr bool stepColor = iterated && FrUsesFragmentColor(code.color);
  constexpr bool stepAlpha = iterated && writeAlpha && FrUsesFragmentAlpha(code.alpha);

  GlContext *gc = span->gc;
  if constexpr (code.texelBytes != 0) gc->procs.extractTexels(mask, span);
  // The colours go on to be multiplied, blended or packed by a kernel that
  // rounds: without the set-up's rounding half.
  const uint32_t unbias = Class::ColorUnbias(gc->polygon.shader.modeFlags & __GL_SHADE_DITHER);
  // Only the colour components lose the rounding half; alpha keeps the value the set-up gave it.
  uint32_t r = uint32_t(span->r) - unbias, g = uint32_t(span->g) - unbias,
           b = uint32_t(span->b) - unbias, a = uint32_t(span->a);
  const uint32_t drdx = uint32_t(span->drdx), dgdx = uint32_t(span->dgdx),
                 dbdx = uint32_t(span->dbdx), dadx = uint32_t(span->dadx);
  const uint32_t cr = gc->frEnvColor[0], cg = gc->frEnvColor[1], cb = gc->frEnvColor[2],
                 ca = gc->frEnvColor[3];
  const uint8_t *texel = reinterpret_cast<const uint8_t *>(span->texels);
  // The entry pointer moves 4 bytes for every pixel, dead or live, so a pixel's entry sits at its
  // position in the span. The texel pointer moves only for live pixels, whose texels are packed
  // one after another.
  uint8_t *entry = reinterpret_cast<uint8_t *>(span->colors);
  // A fragment colour fixed along the span makes each modulated component a
  // function of its texel byte alone: the product table's row of that byte.
  constexpr bool fixedModulate = !stepColor && code.color == FrColorRule::kModulate;
  constexpr bool fixedAlpha = !stepAlpha && code.alpha == FrAlphaRule::kModulate;
  const uint8_t *rowR = nullptr, *rowG = nullptr, *rowB = nullptr, *rowA = nullptr;
  if constexpr (fixedModulate) {
    rowR = __glFRProductRow(FrColorByte<Class, 0>(r));
    rowG = __glFRProductRow(FrColorByte<Class, 1>(g));
    rowB = __glFRProductRow(FrColorByte<Class, 2>(b));
  }
  // Alpha is modulated in the same way when its iterator is fixed.
  if constexpr (fixedAlpha) rowA = __glFRProductRow(FrIteratorByte(a, 16));

  // Pixel 0 is bit 31 of the mask; the loop stops once the remaining bits are all zero, so
  // trailing dead pixels cost nothing.
  for (uint32_t m = mask; m; m <<= 1, entry += 4) {
    if (m & 0x80000000u) {
      uint32_t tr = 0, tg = 0, tb = 0, ta = 0;
      // A 1-byte texel is alpha alone, 3 bytes are RGB and 4 bytes are RGBA; components a texel
      // lacks stay 0.
      if constexpr (code.texelBytes == 1) ta = texel[0];
      if constexpr (code.texelBytes >= 3) tr = texel[0], tg = texel[1], tb = texel[2];
      if constexpr (code.texelBytes == 4) ta = texel[3];
      if constexpr (fixedModulate) {
        entry[0] = rowR[tr], entry[1] = rowG[tg], entry[2] = rowB[tb];
      } else {
        // The lerp row of the texel alpha, for rules that blend by it.
        const int16_t *rowTa = __glFRLerpRow(ta);
        entry[0] = uint8_t(
            FrTexColor<Class, 0, code.color>(FrColorByte<Class, 0>(r), tr, rowTa, cr));
        entry[1] = uint8_t(
            FrTexColor<Class, 1, code.color>(FrColorByte<Class, 1>(g), tg, rowTa, cg));
        entry[2] = uint8_t(
            FrTexColor<Class, 2, code.color>(FrColorByte<Class, 2>(b), tb, rowTa, cb));
      }
      // A slot without alpha leaves the entry's A byte as it was.
      if constexpr (writeAlpha && fixedAlpha) entry[3] = rowA[ta];
      else if constexpr (writeAlpha)
        entry[3] = uint8_t(FrTexAlpha<code.alpha>(FrIteratorByte(a, 16), ta, ca));
      texel += code.texelBytes;
    }
    // The iterators step for dead pixels too, so each live pixel gets the value at its own
    // position.
    if constexpr (stepColor) r += drdx, g += dgdx, b += dbdx;
    if constexpr (stepAlpha) a += dadx;
  }
  gc->procs.afterColors(mask, span);
}

namespace {

template <class Class>
struct GenColors {
  // Slots the member test rejects get a null entry in the built table.
  static constexpr bool Member(unsigned slot) { return FrGenColorMember(slot); }
  template <unsigned Slot>
  static constexpr FrSpanletProc At() {
    if constexpr (Member(Slot)) return &__glGenColors<Class, Slot>;
    else return nullptr;
  }
};

constexpr FrSlotSet kMembers =
    FrSlotRanges({{0x00, 0x07}, {0x0C, 0x17}, {0x24, 0x37}, {0x39, 0x39}, {0x3B, 0x3B},
                  {0x3D, 0x3D}, {0x3F, 0x3F}});

}  // namespace

extern const FrKernelTable<64> __fr_rgb_genclr_2 =
    FrBuildKernelTable<GenColors<RGB2>, 64, kMembers>();
extern const FrKernelTable<64> __fr_rgb_genclr_4 =
    FrBuildKernelTable<GenColors<RGB4>, 64, kMembers>();
extern const FrKernelTable<64> __fr_rgb_genclr_5 =
    FrBuildKernelTable<GenColors<RGB5>, 64, kMembers>();
extern const FrKernelTable<64> __fr_rgb_genclr_a =
    FrBuildKernelTable<GenColors<RGBa>, 64, kMembers>();

// Indexed by FrFbType: RGB8 (7) and XRGB8 (10) share the 4-byte class table, and the missing
// entries up to 15 are null.
constinit extern const FrSpanletProc *const __glGenColorTab[16] = {
    nullptr, __fr_ci_genclr_table.data(), __fr_rgb_genclr_2.data(), nullptr, __fr_rgb_genclr_4.data(),
    __fr_rgb_genclr_5.data(), nullptr, __fr_rgb_genclr_a.data(), nullptr, nullptr,
    __fr_rgb_genclr_a.data()};
