// The RGB combine kernels at SSE2 width: the slots of fr_combine.h, four
// pixels at a time, with the same pixels. A group of four live pixels reads
// and stores its four pixels at once; a group with dead pixels reads and
// stores the live ones alone.
#include "fastraster/fr_combine_sse2.h"

#include "fastraster/fr_ci.h"
#include "fastraster/fr_combine.h"
#include "fastraster/fr_logic_op.h"
#include "fastraster/fr_setup.h"
#include "fastraster/fr_sse2_color.h"
#include "pixels/px_packed_layouts.h"

namespace {

// FrLogicOp on vectors.
template <unsigned Op>
inline __m128i LogicOp(__m128i src, __m128i dst) {
  const __m128i ones = _mm_set1_epi32(-1);
  switch (Op) {
    case 0:
      return _mm_setzero_si128();
    case 1:
      return _mm_and_si128(src, dst);
    case 2:
      return _mm_andnot_si128(dst, src);
    case 3:
      return src;
    case 4:
      return _mm_andnot_si128(src, dst);
    case 5:
      return dst;
    case 6:
      return _mm_xor_si128(src, dst);
    case 7:
      return _mm_or_si128(src, dst);
    case 8:
      return _mm_xor_si128(_mm_or_si128(src, dst), ones);
    case 9:
      return _mm_xor_si128(_mm_xor_si128(src, dst), ones);
    case 10:
      return _mm_xor_si128(dst, ones);
    case 11:
      return _mm_or_si128(src, _mm_xor_si128(dst, ones));
    case 12:
      return _mm_xor_si128(src, ones);
    case 13:
      return _mm_or_si128(_mm_xor_si128(src, ones), dst);
    case 14:
      return _mm_xor_si128(_mm_and_si128(src, dst), ones);
    default:
      return ones;
  }
}

// Four stored pixels (words, or dwords for 4 bytes) as a planar quad of
// their unpacked fields (FrUnpackField); A is not read.
template <class Class>
inline FrQuad Unpacked(__m128i pixels) {
  if constexpr (Class::bytes == 4) {
    const FrQuad bgr = FrPlanar(pixels);  // B, G | R, X by byte order
    return {_mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(bgr.rg), _mm_castsi128_pd(bgr.ba))),
            bgr.rg};
  } else {
    const auto field = [](__m128i words, int c0, int c1) {
      // pixel >> shift by a high product, masked, moved to the top of the byte.
      const auto right = [](int c) { return FrPow2(16 - int(Class::Position(c))) & 0xFFFF; };
      const __m128i shifted = Class::Position(c0) == 0 && Class::Position(c1) == 0
                                  ? words
                                  : _mm_mulhi_epu16(words, FrHalves(right(c0), right(c1)));
      const __m128i masked =
          _mm_and_si128(shifted, FrHalves(Class::FieldMax(c0), Class::FieldMax(c1)));
      return _mm_mullo_epi16(
          masked, FrHalves(FrPow2(8 - int(Class::Bits(c0))), FrPow2(8 - int(Class::Bits(c1)))));
    };
    const __m128i both = _mm_unpacklo_epi64(pixels, pixels);
    return {field(both, 0, 1), field(both, 2, 2)};
  }
}

// Four pixels from `pixel` on in walk direction, as words or dwords in walk
// order.
template <class Class>
inline __m128i LoadQuad(const uint8_t *pixel, int32_t direction) {
  constexpr int bytes = int(Class::bytes);
  if (direction < 0) pixel -= 3 * bytes;
  __m128i v;
  if constexpr (bytes == 4) {
    v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixel));
  } else if constexpr (bytes == 2) {
    v = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(pixel));
  } else {
    int32_t four;
    memcpy(&four, pixel, 4);
    v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), _mm_setzero_si128());
  }
  if (direction < 0)
    v = bytes == 4 ? _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3))
                   : _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
  return v;
}

// The blend pair's value of four pixels' components (BlendValue), before
// dithering: c the colour bytes, a their alpha in both halves, dst the
// unpacked stored fields.
template <unsigned Pair>
inline __m128i BlendValue(__m128i c, __m128i a, __m128i dst) {
  if constexpr (Pair == FR_BLEND_SRC_ALPHA_ZERO)
    return FrProductSse2(c, a);
  else if constexpr (Pair == FR_BLEND_SRC_ALPHA_ONE)
    return _mm_add_epi16(FrProductSse2(c, a), dst);
  else if constexpr (Pair == FR_BLEND_SRC_ALPHA_ONE_MINUS_SRC_ALPHA)
    return FrLerpSse2(dst, c, a);
  else if constexpr (Pair == FR_BLEND_ONE_MINUS_SRC_ALPHA_SRC_ALPHA)
    return FrLerpSse2(c, dst, a);
  else
    return dst;  // saturate: min(As, 1 - Ad) is 0 without destination alpha
}

}  // namespace

template <class Class, unsigned Slot>
void GLFASTCALL __glCombinePixelsSSE2(uint32_t mask, FrSpan *span) {
  constexpr bool blend = (Slot & 0x20) != 0;
  constexpr unsigned op = Slot & 0x0F;
  constexpr bool readsSource = blend || !FrLogicOpIgnoresSource(op);
  constexpr bool dither = (Slot & 0x10) != 0 && readsSource;
  constexpr int bytes = int(Class::bytes);
  using Fields = FrQuadFields<Class>;

  uint8_t *pixel = span->pixel;
  const int32_t direction = span->direction, step = bytes * direction;
  const uint8_t *entry = reinterpret_cast<const uint8_t *>(span->colors);
  const uint32_t *ditherRow = span->ditherRow;
  const FrQuad fieldMax = {FrHalves(Class::FieldMax(0), Class::FieldMax(1)),
                           FrHalves(Class::FieldMax(2), 0)};
  const __m128i byteMax = _mm_set1_epi16(255);
  const __m128i wordMask = _mm_set1_epi16(int16_t(Class::wordMask & 0xFFFF));

  for (uint32_t m = mask; m; m <<= 4, pixel += 4 * step, entry += 16) {
    const uint32_t live = m >> 28;
    if (live != 0) {
      __m128i dst;
      if (live == 0xF) {
        dst = LoadQuad<Class>(pixel, direction);
      } else {
        uint32_t d[4] = {};
        for (int k = 0; k < 4; k++)
          if (live & (8u >> k)) d[k] = __glLoadPackedElement<bytes>(pixel + k * step);
        dst = bytes == 4
                  ? _mm_setr_epi32(int32_t(d[0]), int32_t(d[1]), int32_t(d[2]), int32_t(d[3]))
                  : _mm_setr_epi16(int16_t(d[0]), int16_t(d[1]), int16_t(d[2]), int16_t(d[3]), 0, 0,
                                   0, 0);
      }
      __m128i levels = _mm_setzero_si128();
      if constexpr (dither) {
        const __m128i d4 =
            _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(ditherRow)), 12);
        levels = _mm_packs_epi32(d4, d4);
      }
      // Fields of the pixels: dithered, or rounded and held to the field.
      const auto place = [&]<int C0, int C1>(__m128i v, __m128i max) {
        if constexpr (dither)
          return Fields::template Dither<C0, C1>(v, levels);
        else
          return _mm_min_epi16(Fields::template Round<C0, C1>(_mm_min_epi16(v, byteMax)), max);
      };
      __m128i out = dst;
      if constexpr (readsSource) {
        const FrQuad c = FrPlanar(_mm_loadu_si128(reinterpret_cast<const __m128i *>(entry)));
        FrQuad v = c;
        if constexpr (blend) {
          const FrQuad d = Unpacked<Class>(dst);
          const __m128i a = _mm_unpackhi_epi64(c.ba, c.ba);
          v = {BlendValue<op>(c.rg, a, d.rg), BlendValue<op>(c.ba, a, d.ba)};
        }
        const FrQuad f = {place.template operator()<0, 1>(v.rg, fieldMax.rg),
                          place.template operator()<2, 2>(v.ba, fieldMax.ba)};
        const __m128i source = FrPackQuad<Class>(f);
        out = blend ? source : LogicOp<op>(source, dst);
      } else {
        out = LogicOp<op>(_mm_setzero_si128(), dst);
      }
      // Every bit of a stored element, as the plain kernel masks it; words of
      // 8-bit pixels are packed with unsigned saturation.
      if constexpr (bytes == 1) out = _mm_and_si128(out, wordMask);
      if (live == 0xF) {
        FrStoreQuad<Class>(pixel, direction, out);
      } else {
        for (int k = 0; k < 4; k++)
          if (live & (8u >> k))
            __glStorePackedElement<bytes>(pixel + k * step, FrQuadPixel<Class>(out, k));
      }
    }
    if constexpr (dither) ditherRow += 4;
  }
  // As the plain kernel leaves it: one entry past the last live pixel.
  if constexpr (dither)
    if (mask) span->ditherRow += 32 - __builtin_ctz(mask);
}

namespace {

template <class Class>
struct CombineSse2 {
  static constexpr bool Member(unsigned slot) { return FrCombineMember(slot); }
  template <unsigned Slot>
  static constexpr FrSpanletProc At() {
    if constexpr (Member(Slot))
      return &__glCombinePixelsSSE2<Class, Slot>;
    else
      return nullptr;
  }
};

}  // namespace

extern const FrKernelTable<128> __fr_rgb_combine_sse2_2 =
    FrBuildKernelTable<CombineSse2<RGB2>, 128, kFrCombineSlots>();
extern const FrKernelTable<128> __fr_rgb_combine_sse2_4 =
    FrBuildKernelTable<CombineSse2<RGB4>, 128, kFrCombineSlots>();
extern const FrKernelTable<128> __fr_rgb_combine_sse2_5 =
    FrBuildKernelTable<CombineSse2<RGB5>, 128, kFrCombineSlots>();
extern const FrKernelTable<128> __fr_rgb_combine_sse2_a =
    FrBuildKernelTable<CombineSse2<RGBa>, 128, kFrCombineSlots>();

constinit extern const FrSpanletProc *const __glCombineTabSSE2[16] = {
    nullptr,
    __fr_ci_combine_table.data(),
    __fr_rgb_combine_sse2_2.data(),
    nullptr,
    __fr_rgb_combine_sse2_4.data(),
    __fr_rgb_combine_sse2_5.data(),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    __fr_rgb_combine_sse2_a.data()};
