// The RGB combine kernels, one instantiation per class and filled slot;
// every choice is made at compile time from the slot.
#include "fastraster/fr_combine.h"

#include "fastraster/fr_ci.h"
#include "fastraster/fr_class.h"
#include "fastraster/fr_logic_op.h"
#include "fastraster/fr_setup.h"
#include "fastraster/fr_tables.h"
#include "pixels/px_packed_layouts.h"

namespace {

// Component C of the logic-op source word: the colour byte rounded to its
// field, or dithered when `Dither`.
template <class Class, int C, bool Dither>
inline uint32_t SourceField(uint32_t c, uint32_t d) {
  if constexpr (Dither)
    return FrPlaceDitheredField<Class, C>(FrDitherComponent(c, Class::Bits(C), d));
  else return FrPlaceField<Class, C>(c);
}

// The product row and the signed product row of a pixel's alpha: every
// factor of the blends with kernels but saturate is alpha or 255 minus it,
// and a blend by both is one rounded step from one operand to the other.
struct AlphaRows {
  const uint8_t *a;
  const int16_t *lerp;
};
inline AlphaRows AlphaRowsOf(uint32_t a) { return {__glFRProductRow(a), __glFRLerpRow(a)}; }

// Component C of a blend: c the colour byte, p the stored pixel; the 8-bit
// value before dithering.
template <class Class, int C, unsigned Pair>
inline uint32_t BlendValue(uint32_t c, AlphaRows rows, uint32_t p) {
  const uint32_t dst = FrUnpackField(p, Class::field[C]);
  if constexpr (Pair == FR_BLEND_SRC_ALPHA_ZERO) return rows.a[c];
  else if constexpr (Pair == FR_BLEND_SRC_ALPHA_ONE) return rows.a[c] + dst;
  else if constexpr (Pair == FR_BLEND_SRC_ALPHA_ONE_MINUS_SRC_ALPHA)
    return __glFRLerp(rows.lerp, dst, c);
  else if constexpr (Pair == FR_BLEND_ONE_MINUS_SRC_ALPHA_SRC_ALPHA)
    return __glFRLerp(rows.lerp, c, dst);
  else return dst;  // saturate: min(As, 1 - Ad) is 0 without destination alpha
}

// A product is at most its operand, the products of one operand by a and
// by 255 - a sum to it (their real values do, and neither lies on a half),
// and a signed product is at most its operand's size, with its sign. So
// products of bytes at most a ceiling, two of them by a and 255 - a, and a
// step from one such byte towards another stay at most the ceiling.
constexpr bool ProductsStayWithinOperands() {
  for (uint32_t m = 0; m < 256; m++)
    for (uint32_t a = 0; a < 256; a++) {
      const int32_t k = int32_t(m), up = FrSignedProductOf(k, a), down = FrSignedProductOf(-k, a);
      if (FrProductOf(m, a) > m || FrProductOf(m, a) + FrProductOf(m, 255 - a) != m || up < 0 ||
          up > k || down != -up)
        return false;
    }
  return true;
}
static_assert(ProductsStayWithinOperands(), "products stay within their operands");

// The pair's value is at most the ceiling, so its field needs no limit.
constexpr bool FrBlendStaysInField(unsigned pair) {
  return pair == FR_BLEND_SRC_ALPHA_ZERO || pair == FR_BLEND_SRC_ALPHA_ONE_MINUS_SRC_ALPHA ||
         pair == FR_BLEND_ONE_MINUS_SRC_ALPHA_SRC_ALPHA || pair == FR_BLEND_SATURATE_ONE;
}

template <class Class, int C, unsigned Pair, bool Dither>
inline uint32_t BlendField(const uint8_t *entry, AlphaRows rows, uint32_t p, uint32_t d) {
  const uint32_t v = BlendValue<Class, C, Pair>(entry[C], rows, p);
  if constexpr (Dither)
    return FrPlaceDitheredField<Class, C>(FrDitherComponent(v, Class::Bits(C), d));
  else if constexpr (FrBlendStaysInField(Pair)) return FrPlaceFieldWithin<Class, C>(v);
  else return FrPlaceField<Class, C>(v);
}

}  // namespace

template <class Class, unsigned Slot>
void GLFASTCALL __glCombinePixels(uint32_t mask, FrSpan *span) {
  constexpr bool blend = (Slot & 0x20) != 0;
  constexpr unsigned op = Slot & 0x0F;
  constexpr bool readsSource = blend || !FrLogicOpIgnoresSource(op);
  constexpr bool dither = (Slot & 0x10) != 0 && readsSource;
  constexpr int bytes = int(Class::bytes);

  uint8_t *pixel = span->pixel;
  const int32_t step = bytes * span->direction;
  const uint8_t *entry = reinterpret_cast<const uint8_t *>(span->colors);
  const uint32_t *ditherRow = span->ditherRow;
  for (uint32_t m = mask; m; m <<= 1, pixel += step, entry += 4) {
    if (m & 0x80000000u) {
      const uint32_t dst = __glLoadPackedElement<bytes>(pixel);
      const uint32_t d = dither ? *ditherRow : 0;
      uint32_t out;
      if constexpr (blend) {
        const AlphaRows rows = AlphaRowsOf(entry[3]);
        out = BlendField<Class, 0, op, dither>(entry, rows, dst, d) |
              BlendField<Class, 1, op, dither>(entry, rows, dst, d) |
              BlendField<Class, 2, op, dither>(entry, rows, dst, d);
      } else {
        uint32_t src = 0;
        if constexpr (readsSource)
          src = SourceField<Class, 0, dither>(entry[0], d) |
                SourceField<Class, 1, dither>(entry[1], d) |
                SourceField<Class, 2, dither>(entry[2], d);
        out = FrLogicOp<op>(src, dst);
      }
      __glStorePackedElement<bytes>(pixel, out & Class::wordMask);
    }
    if constexpr (dither) ditherRow++;
  }
  if constexpr (dither) span->ditherRow = ditherRow;
}

namespace {

template <class Class>
struct Combine {
  static constexpr bool Member(unsigned slot) { return FrCombineMember(slot); }
  template <unsigned Slot>
  static constexpr FrSpanletProc At() {
    if constexpr (Member(Slot)) return &__glCombinePixels<Class, Slot>;
    else return nullptr;
  }
};

}  // namespace

extern const FrKernelTable<128> __fr_rgb_combine_2 =
    FrBuildKernelTable<Combine<RGB2>, 128, kFrCombineSlots>();
extern const FrKernelTable<128> __fr_rgb_combine_4 =
    FrBuildKernelTable<Combine<RGB4>, 128, kFrCombineSlots>();
extern const FrKernelTable<128> __fr_rgb_combine_5 =
    FrBuildKernelTable<Combine<RGB5>, 128, kFrCombineSlots>();
extern const FrKernelTable<128> __fr_rgb_combine_a =
    FrBuildKernelTable<Combine<RGBa>, 128, kFrCombineSlots>();

constinit extern const FrSpanletProc *const __glCombineTab[16] = {
    nullptr, __fr_ci_combine_table.data(), __fr_rgb_combine_2.data(), nullptr, __fr_rgb_combine_4.data(),
    __fr_rgb_combine_5.data(), nullptr, nullptr, nullptr, nullptr,
    __fr_rgb_combine_a.data()};
