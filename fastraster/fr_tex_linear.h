// The bilinear filter on one level, with the level looked up once so that
// a run of texels need not repeat it: where the four taps lie, how they are
// read (straight from the image of a plain RGBA8 level, else through the
// level's extract procedure) and their exact weighted sum.
// __glFRLinearFilterUVScaled and __glFRLinearFilter are this code; the
// extraction spanlets call it inline when the plain bilinear filter is
// installed.
#pragma once

#include <stdint.h>
#include <string.h>

#include <array>

#include "pixels/px_texformat.h"
#include "pixels/px_texture.h"

// k x (1/255) in single precision, the rule of every context's
// constants.uByteToFloat.
constexpr std::array<float, 256> FrBuildByteToFloat() {
  std::array<float, 256> t{};
  const float one = 1.0f / 255.0f;
  for (int k = 0; k < 256; k++) t[size_t(k)] = float(k) * one;
  return t;
}

// The byte-to-float values times 2^31, exact.
constexpr std::array<uint32_t, 256> FrBuildByteToFloat31() {
  const std::array<float, 256> f = FrBuildByteToFloat();
  std::array<uint32_t, 256> t{};
  for (size_t k = 0; k < 256; k++) t[k] = uint32_t(double(f[k]) * 2147483648.0);
  return t;
}
inline constexpr std::array<uint32_t, 256> kFrByteToFloat31 = FrBuildByteToFloat31();
static_assert(kFrByteToFloat31[255] == 0x80000000u && kFrByteToFloat31[1] == 0x808081u,
              "byte-to-float values are multiples of 2^-31");

// floor(whole / 65535^2) for whole below 2^40, without a 64-bit divide (a
// library call per channel on this processor). 65535^2 = 2^32 - 131071, so
// the quotient is the high word or one more: whole / 65535^2 exceeds
// whole / 2^32 by less than 2^40 x 131071 / 2^63, below 1/64.
constexpr uint32_t kFrLinearDivisor = 4294836225u;
inline uint32_t FrDivideByLinearDivisor(uint64_t whole) {
  const uint32_t q = uint32_t(whole >> 32);
  const uint64_t rest = uint64_t(uint32_t(whole)) + uint64_t(q) * 131071u;
  return q + (rest >= kFrLinearDivisor ? 1u : 0u);
}

// One channel of the four taps (texels as words R | G << 8 | B << 16 |
// A << 24; the channel at `shift`) weighted by (1 - fs)(1 - ft), fs(1 - ft),
// (1 - fs)ft, fs ft with fs and ft in 1/65535, summed without rounding: the
// weights are the integer products of the fractions and every byte-to-float
// value is a multiple of 2^-31, so sum(value x 2^31 x weight) is an integer
// below 2^63, and trunc(sum x 255 / (65535^2 x 2^31)) is taken exactly.
// Equal taps give their own value; nothing is rounded upwards. At most 255.
inline uint8_t FrLinearChannel(const uint32_t tap[4], int shift, const uint32_t weight[4]) {
  const uint64_t sum = uint64_t(kFrByteToFloat31[(tap[0] >> shift) & 0xFF]) * weight[0] +
                       uint64_t(kFrByteToFloat31[(tap[1] >> shift) & 0xFF]) * weight[1] +
                       uint64_t(kFrByteToFloat31[(tap[2] >> shift) & 0xFF]) * weight[2] +
                       uint64_t(kFrByteToFloat31[(tap[3] >> shift) & 0xFF]) * weight[3];
  // floor(255 sum / 2^31) without leaving 64 bits, then over 65535^2.
  const uint64_t whole =
      uint64_t(uint32_t(sum >> 31)) * 255u + ((uint64_t(uint32_t(sum) & 0x7FFFFFFFu) * 255u) >> 31);
  const uint32_t value = FrDivideByLinearDivisor(whole);
  return uint8_t(value > 255 ? 255 : value);
}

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
  bool repeatS, repeatT, oneD;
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
          level->heightLog2,
          tex->wrapS == GL_REPEAT,
          tex->wrapT == GL_REPEAT,
          tex->dim == 1};
}

// Bilinear sample of the level at texel-unit coordinates.
inline void FrLinearSample(const FrLinearLevel &l, int32_t s, int32_t t, uint8_t out[4]) {
  const FrLinearTaps u = FrLinearTapsOf(s, l.repeatS, l.widthLog2);
  // A 1D level has one row: t plays no part.
  const FrLinearTaps v = l.oneD ? FrLinearTaps{0, 0, 0} : FrLinearTapsOf(t, l.repeatT, l.heightLog2);
  uint32_t tap[4];
  if (l.rgba8 != nullptr && uint32_t(u.i0) < l.width2 && uint32_t(u.i1) < l.width2 &&
      uint32_t(v.i0) < l.height2 && uint32_t(v.i1) < l.height2) {
    const uint8_t *row0 = l.rgba8 + (size_t(v.i0) << l.widthLog2) * 4;
    const uint8_t *row1 = l.rgba8 + (size_t(v.i1) << l.widthLog2) * 4;
    memcpy(&tap[0], row0 + size_t(u.i0) * 4, 4);
    memcpy(&tap[1], row0 + size_t(u.i1) * 4, 4);
    memcpy(&tap[2], row1 + size_t(u.i0) * 4, 4);
    memcpy(&tap[3], row1 + size_t(u.i1) * 4, 4);
  } else {
    // Formats write only the bytes they give; the rest stay 0.
    uint8_t fetched[4][4] = {};
    l.level->extract(l.level, l.tex, 0, v.i0, u.i0, fetched[0]);
    l.level->extract(l.level, l.tex, 0, v.i0, u.i1, fetched[1]);
    l.level->extract(l.level, l.tex, 0, v.i1, u.i0, fetched[2]);
    l.level->extract(l.level, l.tex, 0, v.i1, u.i1, fetched[3]);
    memcpy(tap, fetched, sizeof tap);
  }
  const uint32_t fs = u.frac, ft = v.frac, gs = 65535 - fs, gt = 65535 - ft;
  const uint32_t weight[4] = {gs * gt, fs * gt, gs * ft, fs * ft};
  out[0] = FrLinearChannel(tap, 0, weight);
  out[1] = FrLinearChannel(tap, 8, weight);
  out[2] = FrLinearChannel(tap, 16, weight);
  out[3] = FrLinearChannel(tap, 24, weight);
}

// Scales a normalised coordinate into a level: shifted left by its log2
// size. A clamped coordinate saturates to [0, 1] first so that the shift
// cannot overflow; a repeated one wraps correctly as it is.
inline int32_t FrScaleInto(int32_t c, bool repeat, int32_t log2) {
  if (!repeat) c = c < 0 ? 0 : (c > 0x10000 ? 0x10000 : c);
  return int32_t(uint32_t(c) << log2);
}

// The plain bilinear filter's sample at normalised coordinates.
inline void FrLinearSampleScaled(const FrLinearLevel &l, int32_t s, int32_t t, uint8_t out[4]) {
  FrLinearSample(l, FrScaleInto(s, l.repeatS, l.widthLog2), FrScaleInto(t, l.repeatT, l.heightLog2),
                 out);
}
