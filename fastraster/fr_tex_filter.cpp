// The fast rasterizer's texel filters: nearest and bilinear workers on one
// level in its texel units, and the plain and mipmap filters on normalised
// coordinates that scale into a level and call them.
#include "fastraster/fr_tex.h"

#include <array>

#include "core/gl_assert.h"
#include "fastraster/fr_tables.h"
#include "fastraster/fr_tex_linear.h"
#include "fastraster/fr_tex_nearest.h"
#include "pixels/px_texture.h"

namespace {

// Sizes without the border: a bordered level's extract procedure moves
// row and column by one itself, so -1 and the size reach its border.
struct Extent {
  int32_t width, height;
  bool oneD;
};
Extent Interior(const GlTextureObject *tex, const GlTextureLevel *level) {
  return {int32_t(1) << level->widthLog2, int32_t(1) << level->heightLog2, tex->dim == 1};
}

void Fetch(GlTextureObject *tex, GlTextureLevel *level, int32_t row, int32_t col,
           uint8_t out[4]) {
  level->extract(level, tex, 0, row, col, out);
}

typedef void (*Worker)(GlTextureObject *tex, uint32_t level, int32_t s, int32_t t,
                       uint8_t out[4]);

void SampleLevel(Worker worker, GlTextureObject *tex, uint32_t n, int32_t s, int32_t t,
                 uint8_t out[4]) {
  const GlTextureLevel *level = tex->levels[n];
  worker(tex, n, FrScaleInto(s, tex->wrapS == GL_REPEAT, level->widthLog2),
         FrScaleInto(t, tex->wrapT == GL_REPEAT, level->heightLog2), out);
}

// lambda rounded to the nearest level, halves upwards, at most the last.
void NearestLevel(Worker worker, GlTextureObject *tex, uint32_t lod, int32_t s, int32_t t,
                  uint8_t out[4]) {
  uint32_t n = uint32_t(int32_t(lod + 0x8000u) >> 16);
  if (n > uint32_t(tex->maxLog2)) n = uint32_t(tex->maxLog2);
  SampleLevel(worker, tex, n, s, t, out);
}

// Levels d = floor(lambda) + 1 and d - 1, blended by the fraction's top
// eight bits: a step from level d - 1's texel towards level d's, rounded
// once (the generic path truncates this blend, as both paths truncate
// their bilinear sums); past the last level the last alone, and below
// level 0 (lambda in (-1, 0)) level 0 alone.
void BlendLevels(Worker worker, GlTextureObject *tex, uint32_t lod, int32_t s, int32_t t,
                 uint8_t out[4]) {
  const uint32_t d = uint32_t(int32_t(lod + 0x10000u) >> 16);
  if (d > uint32_t(tex->maxLog2)) {
    SampleLevel(worker, tex, uint32_t(tex->maxLog2), s, t, out);
    return;
  }
  if (d == 0) {
    SampleLevel(worker, tex, 0, s, t, out);
    return;
  }
  uint8_t a[4] = {}, b[4] = {};
  SampleLevel(worker, tex, d, s, t, a);
  SampleLevel(worker, tex, d - 1, s, t, b);
  const int16_t *row = __glFRLerpRow((lod >> 8) & 0xFF);
#pragma GCC unroll 4
  for (int c = 0; c < 4; c++) out[c] = uint8_t(__glFRLerp(row, b[c], a[c]));
}

}  // namespace

extern const std::array<float, 256> __glFRByteToFloat = FrBuildByteToFloat();

void __glFRNearestFilterUVScaled(GlTextureObject *tex, uint32_t n, int32_t s, int32_t t,
                                 uint8_t out[4]) {
  GlTextureLevel *level = tex->levels[n];
  const Extent e = Interior(tex, level);
  const int32_t col = FrNearestIndex(s, tex->wrapS == GL_REPEAT, e.width);
  const int32_t row = e.oneD ? 0 : FrNearestIndex(t, tex->wrapT == GL_REPEAT, e.height);
  Fetch(tex, level, row, col, out);
}

// The sum of the four taps' weighted values is exact: see FrLinearChannel.
void __glFRLinearFilterUVScaled(GlTextureObject *tex, uint32_t n, int32_t s, int32_t t,
                                uint8_t out[4]) {
  FrLinearSample(FrLinearLevelOf(tex, n), s, t, out);
}

void __glFRNearestFilter(GlTextureObject *tex, uint32_t lod, int32_t s, int32_t t,
                         uint8_t out[4]) {
  __GL_ASSERT(0 == lod, "0 == lod", "fr_tex");
  SampleLevel(__glFRNearestFilterUVScaled, tex, 0, s, t, out);
}

void __glFRLinearFilter(GlTextureObject *tex, uint32_t lod, int32_t s, int32_t t,
                        uint8_t out[4]) {
  __GL_ASSERT(0 == lod, "0 == lod", "fr_tex");
  FrLinearSampleScaled(FrLinearLevelOf(tex, 0), s, t, out);
}

void __glFR_NMNFilter(GlTextureObject *tex, uint32_t lod, int32_t s, int32_t t, uint8_t out[4]) {
  NearestLevel(__glFRNearestFilterUVScaled, tex, lod, s, t, out);
}

void __glFR_LMNFilter(GlTextureObject *tex, uint32_t lod, int32_t s, int32_t t, uint8_t out[4]) {
  NearestLevel(__glFRLinearFilterUVScaled, tex, lod, s, t, out);
}

void __glFR_NMLFilter(GlTextureObject *tex, uint32_t lod, int32_t s, int32_t t, uint8_t out[4]) {
  BlendLevels(__glFRNearestFilterUVScaled, tex, lod, s, t, out);
}

void __glFR_LMLFilter(GlTextureObject *tex, uint32_t lod, int32_t s, int32_t t, uint8_t out[4]) {
  BlendLevels(__glFRLinearFilterUVScaled, tex, lod, s, t, out);
}
