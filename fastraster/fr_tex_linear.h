// The bilinear filter on one level, with the level looked up once so that
// a run of texels need not repeat it: where the four taps lie, how they are
// read (straight from the image of a plain RGBA8 level, else through the
// level's extract procedure) and their exact weighted sum, channel by
// channel (fr_tex_linear_sum.h).
// __glFRLinearFilterUVScaled and __glFRLinearFilter are this code; the
// extraction spanlets call it inline when the plain bilinear filter is
// installed.
#pragma once

#include <stdint.h>
#include <string.h>

#include "fastraster/fr_tex_linear_sum.h"
#include "pixels/px_texformat.h"
#include "pixels/px_texture.h"

// The taps around a texel-unit coordinate, half a texel back; `frac` is the
// low word of the shifted coordinate, the second tap's weight in 1/65535.
struct FrLinearTaps {
  int32_t i0, i1;
  uint32_t frac;
};
inline FrLinearTaps FrLinearTapsOf(int32_t c, bool repeat, int32_t log2) {
  const int32_t size = int32_t(1) << log2;
  if (repeat) {
    const uint32_t u = uint32_t(c) - 0x8000u;
    const int32_t i0 = int32_t(u >> 16) & (size - 1);
    return {i0, (i0 + 1) & (size - 1), u & 0xFFFFu};
  }
  const int32_t top = size << 16;
  if (c < 0) c = 0;
  if (c > top) c = top;
  const int32_t u = c - 0x8000;
  return {u >> 16, (u >> 16) + 1, uint32_t(u) & 0xFFFFu};
}

// What sampling one level needs, read from the texture and the level once.
// Sizes without the border: a bordered level's extract procedure moves row
// and column by one itself, so -1 and the size reach its border.
struct FrLinearLevel {
  GlTextureObject *tex;
  GlTextureLevel *level;
  // The image of a level the plain RGBA8 procedure extracts, read here
  // directly at the taps it would read from the image; else null.
  const uint8_t *rgba8;
  uint32_t width2, height2;  // where that procedure reads the image
  int32_t widthLog2, heightLog2;
  bool repeatS, repeatT;
  // A 1D level has one row, 0, whatever t is: its rows and row fraction
  // are masked with 0, every other level's with all ones (and its height
  // counts as one).
  int32_t rowMask;
};

inline FrLinearLevel FrLinearLevelOf(GlTextureObject *tex, uint32_t n) {
  GlTextureLevel *level = tex->levels[n];
  const bool direct = level->extract == __glExtractTexelRGBA8 && level->image != nullptr;
  return {tex,
          level,
          direct ? level->image : nullptr,
          uint32_t(level->width2),
          uint32_t(level->height2),
          level->widthLog2,
          tex->dim == 1 ? 0 : level->heightLog2,
          tex->wrapS == GL_REPEAT,
          tex->wrapT == GL_REPEAT,
          tex->dim == 1 ? 0 : -1};
}

// Bilinear sample of the level at texel-unit coordinates: `Count` bytes
// from `First` of R, G, B, A, written from out[0] on, each the same
// whichever others are taken.
// Inline in every caller: a call a texel costs more than its set-up.
template <int First = 0, int Count = 4>
[[gnu::always_inline]] inline void FrLinearSample(const FrLinearLevel &l, int32_t s, int32_t t,
                                                  uint8_t *out) {
  const FrLinearTaps u = FrLinearTapsOf(s, l.repeatS, l.widthLog2);
  FrLinearTaps v = FrLinearTapsOf(t, l.repeatT, l.heightLog2);
  v.i0 &= l.rowMask, v.i1 &= l.rowMask, v.frac &= uint32_t(l.rowMask);
  const uint8_t *tap[4];
  uint8_t fetched[4][4];
  if (l.rgba8 != nullptr && uint32_t(u.i0) < l.width2 && uint32_t(u.i1) < l.width2 &&
      uint32_t(v.i0) < l.height2 && uint32_t(v.i1) < l.height2) {
    const uint8_t *row0 = l.rgba8 + (size_t(v.i0) << l.widthLog2) * 4;
    const uint8_t *row1 = l.rgba8 + (size_t(v.i1) << l.widthLog2) * 4;
    tap[0] = row0 + size_t(u.i0) * 4, tap[1] = row0 + size_t(u.i1) * 4;
    tap[2] = row1 + size_t(u.i0) * 4, tap[3] = row1 + size_t(u.i1) * 4;
  } else {
    // Formats write only the bytes they give; the rest stay 0.
    memset(fetched, 0, sizeof fetched);
    l.level->extract(l.level, l.tex, 0, v.i0, u.i0, fetched[0]);
    l.level->extract(l.level, l.tex, 0, v.i0, u.i1, fetched[1]);
    l.level->extract(l.level, l.tex, 0, v.i1, u.i0, fetched[2]);
    l.level->extract(l.level, l.tex, 0, v.i1, u.i1, fetched[3]);
    for (int i = 0; i < 4; i++) tap[i] = fetched[i];
  }
  FrLinearChannels<First, Count>(tap[0], tap[1], tap[2], tap[3], u.frac, v.frac, out);
}

// A level read straight from its RGBA8 image and repeated both ways, every
// tap inside the image: a run samples it without per-texel checks.
inline bool FrLinearWrapsInImage(const FrLinearLevel &l) {
  return l.rgba8 != nullptr && l.repeatS && l.repeatT &&
         (uint32_t(1) << l.widthLog2) <= l.width2 && (uint32_t(1) << l.heightLog2) <= l.height2;
}

// What a run on such a level keeps in hand: copied out of the level, so
// that the bytes it stores cannot make the compiler read them again.
struct FrLinearWrap {
  const uint8_t *image;
  uint32_t colMask, rowMask, fracMask;  // fracMask 0 for a 1D level
  int32_t rowShift;                     // log2 of a row's bytes
};
inline FrLinearWrap FrLinearWrapOf(const FrLinearLevel &l) {
  return {l.rgba8, (uint32_t(1) << l.widthLog2) - 1,
          ((uint32_t(1) << l.heightLog2) - 1) & uint32_t(l.rowMask),
          0xFFFFu & uint32_t(l.rowMask), l.widthLog2 + 2};
}

// FrLinearSample on such a level at texel-unit coordinates already moved
// half a texel back (us = s - 0x8000), the same bytes.
template <int First, int Count>
[[gnu::always_inline]] inline void FrLinearSampleWrapped(const FrLinearWrap w, uint32_t us,
                                                         uint32_t ut, uint8_t *out) {
  const uint32_t i0 = (us >> 16) & w.colMask, i1 = (i0 + 1) & w.colMask;
  const uint32_t j0 = (ut >> 16) & w.rowMask, j1 = (j0 + 1) & w.rowMask;
  const uint8_t *row0 = w.image + (size_t(j0) << w.rowShift);
  const uint8_t *row1 = w.image + (size_t(j1) << w.rowShift);
  uint8_t texel[Count];
  FrLinearChannels<First, Count>(row0 + i0 * 4, row0 + i1 * 4, row1 + i0 * 4, row1 + i1 * 4,
                                 us & 0xFFFFu, ut & w.fracMask, texel);
  memcpy(out, texel, Count);
}

// Scales a normalised coordinate into a level: shifted left by its log2
// size. A clamped coordinate saturates to [0, 1] first so that the shift
// cannot overflow; a repeated one wraps correctly as it is.
inline int32_t FrScaleInto(int32_t c, bool repeat, int32_t log2) {
  if (!repeat) c = c < 0 ? 0 : (c > 0x10000 ? 0x10000 : c);
  return int32_t(uint32_t(c) << log2);
}

// The plain bilinear filter's sample at normalised coordinates.
template <int First = 0, int Count = 4>
inline void FrLinearSampleScaled(const FrLinearLevel &l, int32_t s, int32_t t, uint8_t *out) {
  FrLinearSample<First, Count>(l, FrScaleInto(s, l.repeatS, l.widthLog2),
                               FrScaleInto(t, l.repeatT, l.heightLog2), out);
}
