// The SSE2 extraction spanlets' samplers: nearest and bilinear on one level
// at the normalised 16.16 coordinates the filters take (fr_tex_filter.cpp),
// each sample an R, G, B, A word (R the low byte) with the bytes the filter
// writes. Texels of a plain RGBA8 image are read straight from it; every
// other level, and taps outside the image, through the level's extract
// procedure, as the filters read them.
#pragma once

#include <emmintrin.h>
#include <stdint.h>
#include <string.h>

#include "fastraster/fr_tex_linear.h"
#include "fastraster/fr_tex_linear_sse2.h"
#include "fastraster/fr_tex_nearest.h"
#include "pixels/px_texformat.h"
#include "pixels/px_texture.h"

inline uint32_t FrTexelWord(const uint8_t *p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

// The texel at (row, col) of a level through its extract procedure; the
// bytes the format does not give stay 0.
inline uint32_t FrExtractedTexel(GlTextureObject *tex, GlTextureLevel *level, int32_t row,
                                 int32_t col) {
  uint8_t texel[4] = {};
  level->extract(level, tex, 0, row, col, texel);
  return FrTexelWord(texel);
}

// A plain RGBA8 level whose interior lies in its image, or null.
inline const uint8_t *FrDirectImage(const GlTextureLevel *level, int32_t heightLog2) {
  const bool direct = level->extract == __glExtractTexelRGBA8 && level->image != nullptr &&
                      (int32_t(1) << level->widthLog2) <= level->width2 &&
                      (int32_t(1) << heightLog2) <= level->height2;
  return direct ? level->image : nullptr;
}

// Level n sampled nearest (__glFRNearestFilterUVScaled after the scaling).
class FrNearestSse2 {
 public:
  FrNearestSse2() = default;
  FrNearestSse2(GlTextureObject *tex, uint32_t n)
      : tex_(tex),
        level_(tex->levels[n]),
        widthLog2_(level_->widthLog2),
        heightLog2_(level_->heightLog2),
        repeatS_(tex->wrapS == GL_REPEAT),
        repeatT_(tex->wrapT == GL_REPEAT),
        oneD_(tex->dim == 1),
        image_(FrDirectImage(level_, oneD_ ? 0 : heightLog2_)) {}

  uint32_t At(int32_t s, int32_t t) const {
    const int32_t col =
        FrNearestIndex(FrScaleInto(s, repeatS_, widthLog2_), repeatS_, int32_t(1) << widthLog2_);
    const int32_t row = oneD_ ? 0
                              : FrNearestIndex(FrScaleInto(t, repeatT_, heightLog2_), repeatT_,
                                               int32_t(1) << heightLog2_);
    if (image_ != nullptr)
      return FrTexelWord(image_ + ((size_t(row) << widthLog2_) + size_t(col)) * 4);
    return FrExtractedTexel(tex_, level_, row, col);
  }

  // A plain RGBA8 image repeated every way it has (a 1D level's one row),
  // read without checks: its image, else null.
  const uint8_t *WrappedImage() const { return repeatS_ && (repeatT_ || oneD_) ? image_ : nullptr; }
  int32_t WidthLog2() const { return widthLog2_; }
  // log2 of the rows the coordinates walk: 0 for a 1D level.
  int32_t RowsLog2() const { return oneD_ ? 0 : heightLog2_; }

 private:
  // Left unset by the default constructor: a sampler made so is not used.
  GlTextureObject *tex_;
  GlTextureLevel *level_;
  int32_t widthLog2_, heightLog2_;
  bool repeatS_, repeatT_, oneD_;
  const uint8_t *image_;
};

// Two texels of a row of an RGBA8 image as 8 bytes: one load where the
// second is the first's neighbour.
inline __m128i FrTexelPair(const uint8_t *row, uint32_t i0, uint32_t i1) {
  if (i1 == i0 + 1) return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(row + i0 * 4));
  return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(FrTexelWord(row + i0 * 4))),
                            _mm_cvtsi32_si128(int32_t(FrTexelWord(row + i1 * 4))));
}

// Level n sampled bilinearly (FrLinearSampleScaled).
class FrLinearSse2 {
 public:
  FrLinearSse2() = default;
  FrLinearSse2(GlTextureObject *tex, uint32_t n) : l_(FrLinearLevelOf(tex, n)) {}
  const FrLinearLevel &Level() const { return l_; }

  // At normalised coordinates; a sample in the near gap marks *gaps.
  uint32_t At(int32_t s, int32_t t, __m128i *gaps) const {
    return AtTexels(FrScaleInto(s, l_.repeatS, l_.widthLog2),
                    FrScaleInto(t, l_.repeatT, l_.heightLog2), gaps);
  }
  // At texel-unit coordinates (FrLinearSample).
  uint32_t AtTexels(int32_t s, int32_t t, __m128i *gaps) const {
    const FrLinearTaps u = FrLinearTapsOf(s, l_.repeatS, l_.widthLog2);
    FrLinearTaps v = FrLinearTapsOf(t, l_.repeatT, l_.heightLog2);
    v.i0 &= l_.rowMask, v.i1 &= l_.rowMask, v.frac &= uint32_t(l_.rowMask);
    const FrLinearSse2Weights w = FrLinearSse2WeightsOf(u.frac, v.frac);
    if (l_.rgba8 != nullptr && uint32_t(u.i0) < l_.width2 && uint32_t(u.i1) < l_.width2 &&
        uint32_t(v.i0) < l_.height2 && uint32_t(v.i1) < l_.height2) {
      const uint8_t *row0 = l_.rgba8 + (size_t(v.i0) << l_.widthLog2) * 4;
      const uint8_t *row1 = l_.rgba8 + (size_t(v.i1) << l_.widthLog2) * 4;
      return FrLinearSumSse2(FrTexelPair(row0, uint32_t(u.i0), uint32_t(u.i1)),
                             FrTexelPair(row1, uint32_t(u.i0), uint32_t(u.i1)), w, gaps);
    }
    GlTextureObject *tex = l_.tex;
    GlTextureLevel *level = l_.level;
    const uint32_t t0 = FrExtractedTexel(tex, level, v.i0, u.i0);
    const uint32_t t1 = FrExtractedTexel(tex, level, v.i0, u.i1);
    const uint32_t t2 = FrExtractedTexel(tex, level, v.i1, u.i0);
    const uint32_t t3 = FrExtractedTexel(tex, level, v.i1, u.i1);
    return FrLinearSumSse2(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(t0)), _mm_cvtsi32_si128(int32_t(t1))),
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(t2)), _mm_cvtsi32_si128(int32_t(t3))), w,
        gaps);
  }

 private:
  FrLinearLevel l_;  // unset by the default constructor, as above
};
