// The texture codes of the colour key (key >> 2): which texel entry a code
// reads and how it combines the texel with the fragment colour, per R, G, B
// and per A. Colour-generation and pixel-generation kernels share them.
#pragma once

#include <stdint.h>

#include "fastraster/fr_tables.h"

// Cf, Cc and the results are on the field's scale (the left-aligned
// encoding: 5-bit white is 248); a texel byte Ct is on 0..255, and Ct' is
// it on the field's scale, P(Ct, ceiling). L(x, y, a) is the step from x
// towards y by a, (x (255 - a) + y a) / 255 with one rounding (__glFRLerp).
enum class FrColorRule : uint8_t {
  kNone,      // the code has no kernel
  kFragment,  // Cf
  kReplace,   // Ct'
  kModulate,  // P(Ct, Cf)
  kBlend,     // min(L(Cf, Cc, Ct), ceiling)
  kDecal,     // L(Cf, Ct', At)
};
enum class FrAlphaRule : uint8_t {
  kFragment,  // Af
  kTexel,     // At
  kModulate,  // P(At, Af)
  kBlend,     // L(Af, Ac, At)
};

struct FrTexCode {
  uint8_t texelBytes;  // 0: no texel (no extraction call); 1 A; 3 R, G, B; 4 R, G, B, A
  FrColorRule color;
  FrAlphaRule alpha;
};

// Code 5 is never picked; it is kept as code 4, as the fused kernels do.
// Codes 2 and 6 to 8 have no kernel.
inline constexpr FrTexCode kFrTexCodes[16] = {
    /* 0 */ {0, FrColorRule::kFragment, FrAlphaRule::kFragment},
    /* 1 */ {3, FrColorRule::kReplace, FrAlphaRule::kFragment},
    /* 2 */ {0, FrColorRule::kNone, FrAlphaRule::kFragment},
    /* 3 */ {3, FrColorRule::kModulate, FrAlphaRule::kFragment},
    /* 4 */ {3, FrColorRule::kBlend, FrAlphaRule::kFragment},
    /* 5 */ {3, FrColorRule::kBlend, FrAlphaRule::kFragment},
    /* 6 */ {0, FrColorRule::kNone, FrAlphaRule::kFragment},
    /* 7 */ {0, FrColorRule::kNone, FrAlphaRule::kFragment},
    /* 8 */ {0, FrColorRule::kNone, FrAlphaRule::kFragment},
    /* 9 */ {4, FrColorRule::kReplace, FrAlphaRule::kTexel},
    /* 10 */ {4, FrColorRule::kDecal, FrAlphaRule::kFragment},
    /* 11 */ {4, FrColorRule::kModulate, FrAlphaRule::kModulate},
    /* 12 */ {4, FrColorRule::kBlend, FrAlphaRule::kModulate},
    /* 13 */ {4, FrColorRule::kBlend, FrAlphaRule::kBlend},
    /* 14 */ {1, FrColorRule::kFragment, FrAlphaRule::kTexel},
    /* 15 */ {1, FrColorRule::kFragment, FrAlphaRule::kModulate},
};

// The code's colour rule reads the fragment colour (so an iterated kernel
// steps R, G and B) or the environment colour.
constexpr bool FrUsesFragmentColor(FrColorRule r) {
  return r != FrColorRule::kReplace && r != FrColorRule::kNone;
}
constexpr bool FrUsesFragmentAlpha(FrAlphaRule r) { return r != FrAlphaRule::kTexel; }
// A texel byte on the field's scale of component C: 255 becomes the
// ceiling, so that a white texel stores the field's largest value and
// packing rounds it as it rounds the fragment colours.
template <class Class, int C>
inline uint32_t FrTexelOnField(uint32_t ct) {
  if constexpr (Class::Ceiling(C) == 255) return ct;
  else return __glFRProductRow(Class::Ceiling(C))[ct];
}

// One component of R, G, B (index C of the class) by the code's rule: Cf the
// fragment byte, Ct the texel byte, Cc the environment colour byte, and the
// signed product row of the texel alpha At (__glFRLerpRow), which a pixel's
// three components share. Every product goes through the byte product,
// every step through the signed one, so that each rounds once. With Cf at most the
// ceiling no rule's value passes it: a product is at most either operand,
// and a step lies between its ends (fr_combine.cpp checks both); the blend
// is held there besides, as its Cc is the pick's to keep in range.
template <class Class, int C, FrColorRule Rule>
inline uint32_t FrTexColor(uint32_t cf, uint32_t ct, const int16_t *atRow, uint32_t cc) {
  if constexpr (Rule == FrColorRule::kFragment) {
    return cf;
  } else if constexpr (Rule == FrColorRule::kReplace) {
    return FrTexelOnField<Class, C>(ct);
  } else if constexpr (Rule == FrColorRule::kModulate) {
    return __glFRProduct(ct, cf);
  } else if constexpr (Rule == FrColorRule::kBlend) {
    const uint32_t v = __glFRLerp(__glFRLerpRow(ct), cf, cc);
    return v < Class::Ceiling(C) ? v : Class::Ceiling(C);
  } else {
    static_assert(Rule == FrColorRule::kDecal);
    return __glFRLerp(atRow, cf, FrTexelOnField<Class, C>(ct));
  }
}

// The alpha byte by the code's rule: Af the fragment alpha, At the texel
// alpha, Ac the environment alpha.
template <FrAlphaRule Rule>
inline uint32_t FrTexAlpha(uint32_t af, uint32_t at, uint32_t ac) {
  if constexpr (Rule == FrAlphaRule::kFragment) return af;
  else if constexpr (Rule == FrAlphaRule::kTexel) return at;
  else if constexpr (Rule == FrAlphaRule::kModulate) return __glFRProduct(at, af);
  else return __glFRLerp(__glFRLerpRow(at), af, ac);
}
