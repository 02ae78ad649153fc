// Blends of texels, shared by the linear filters of one level and the
// filters that blend two levels.
#pragma once

#include <stdint.h>

#include "core/gl_defs.h"
#include "pixels/px_texture.h"

// The texel bytes a filter produces for an effective base format, as a mask
// of bytes (bit 0 R .. bit 3 A); colour indices get none.
constexpr unsigned __glFilteredBytes(GLenum baseFormat) {
  switch (baseFormat) {
    case GL_ALPHA: return 0x8;
    case GL_LUMINANCE:
    case GL_INTENSITY: return 0x1;
    case GL_LUMINANCE_ALPHA: return 0x9;
    case GL_RGB: return 0x7;
    case GL_RGBA: return 0xF;
    default: return 0;
  }
}

inline GLubyte *__glTexelBytes(GlTexel *t) { return &t->r; }
inline GLubyte __glTexelByte(const GlTexel &t, int c) { return (&t.r)[c]; }

// x0 (1 - f) + x1 f for 0 <= f < 1, in extended precision, as x0 moved the
// fraction f of the way to x1: the two weights sum to exactly one. Equal
// values come back as they are and no result leaves the two, where weights
// rounded one by one can sum to just under one and a truncated 100 come
// out as 99.
inline long double __glTexelLerp(long double x0, long double x1, GLfloat f) {
  return x0 + (x1 - x0) * static_cast<long double>(f);
}

// Writes trunc(value(c)) into each byte c the base format produces; the
// values lie between texel bytes, so each fits.
template <typename Value>
inline void __glWriteFilteredBytes(GLenum baseFormat, GlTexel *result, Value value) {
  GLubyte *out = __glTexelBytes(result);
  const unsigned bytes = __glFilteredBytes(baseFormat);
  for (int c = 0; c < 4; c++)
    if (bytes & (1u << c)) out[c] = GLubyte(static_cast<int32_t>(value(c)));
}

// t0 weighted 1 - f and t1 weighted f. An index is not blended: it takes
// the heavier tap's, the second's on a tie when tieToSecond, so that the
// environment never reads an unwritten byte.
inline void __glBlendTwoTexels(GLenum baseFormat, const GlTexel &t0, const GlTexel &t1, GLfloat f,
                               bool tieToSecond, GlTexel *result) {
  if (baseFormat == GL_COLOR_INDEX) {
    result->r = (f > 0.5f || (tieToSecond && f == 0.5f)) ? t1.r : t0.r;
    return;
  }
  __glWriteFilteredBytes(baseFormat, result, [&](int c) {
    return __glTexelLerp(__glTexelByte(t0, c), __glTexelByte(t1, c), f);
  });
}

// Taps T00, T10, T01, T11 (row j0 column i0, j0 i1, j1 i0, j1 i1) weighted
// (1 - a)(1 - b), a (1 - b), (1 - a) b and a b: the two of each row blended
// by a, then the rows by b. An index takes the heaviest tap's by those
// weights in single precision; on a tie T00 goes before T01, T01 before
// T10 and T10 before T11.
inline void __glBlendFourTexels(GLenum baseFormat, const GlTexel (&taps)[4], GLfloat a, GLfloat b,
                                GlTexel *result) {
  if (baseFormat == GL_COLOR_INDEX) {
    const GLfloat weights[4] = {(1.0f - a) * (1.0f - b), a * (1.0f - b), (1.0f - a) * b, a * b};
    // T11 first, then T10, T01 and T00: the later one wins a tie.
    const int order[3] = {1, 2, 0};
    int heaviest = 3;
    for (int i : order)
      if (weights[i] >= weights[heaviest]) heaviest = i;
    result->r = taps[heaviest].r;
    return;
  }
  __glWriteFilteredBytes(baseFormat, result, [&](int c) {
    const long double row0 =
        __glTexelLerp(__glTexelByte(taps[0], c), __glTexelByte(taps[1], c), a);
    const long double row1 =
        __glTexelLerp(__glTexelByte(taps[2], c), __glTexelByte(taps[3], c), a);
    return __glTexelLerp(row0, row1, b);
  });
}
