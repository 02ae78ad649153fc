// Array conversion fragments of the compiled vertex routine: one element of
// any type the array entry points accept, loaded from eax and stored as
// floats into the record at edi. Type, size and scale are settled here, so
// the emitted code holds only loads, constant multiplies and stores.
#include <bit>
#include <math.h>
#include <stddef.h>

#include "codegen/emitter/og.h"
#include "codegen/geometry/og_geom.h"
#include "codegen/og_gen.h"
#include "core/context.h"
#include "core/gl_assert.h"
#include "geometry/s_vertex.h"
#include "raster/s_shader.h"

using namespace og;

namespace {

// A field of the record at edi.
OgCode *Rec(OgGen &g, size_t offset) { return g.At(edi, int32_t(offset)); }

constexpr int32_t kOneBits = 0x3F800000;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The largest component value conv_load gives for a byte or short type
// (2c + 1 of the largest signed value equals the largest unsigned one).
double LargestCode(GLenum type) {
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
      return 255.0;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
      return 65535.0;
    default:
      return 0.0;
  }
}

uint32_t ComponentBytes(GLenum type) {
  uint32_t size = 0;
  float scale = 0.0f;
  calc_size_and_scale(&size, &scale, type);
  return size;
}

}  // namespace

void calc_size_and_scale(uint32_t *size, float *scale, GLenum type) {
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
      *size = 1;
      *scale = 1.0f / 255.0f;
      return;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
      *size = 2;
      *scale = 1.0f / 65535.0f;
      return;
    case GL_INT:
    case GL_UNSIGNED_INT:
      *size = 4;
      *scale = 1.0f / 4294967296.0f;
      return;
    case GL_FLOAT:
      *size = 4;
      *scale = 1.0f;
      return;
    case GL_DOUBLE:
      *size = 8;
      *scale = 1.0f;
      return;
    default:
      __GL_ASSERT(false, "GL_FALSE", "og_geom");
      *size = 4;
      *scale = 1.0f;
  }
}

void conv_load(OgGen &g, OgCode *src, GLenum type, OgCode *temp) {
  OgState *const ogs = &g.gc->ogs;
  switch (type) {
    case GL_BYTE:
    case GL_SHORT:
      g.E(type == GL_BYTE ? movsx(ogs, ebx, src) : movsxw(ogs, ebx, src));
      g.E(add(ogs, ebx, ebx));
      g.E(inc(ogs, ebx));
      g.E(mov(ogs, temp, ebx));
      g.E(fild(ogs, temp));
      break;
    case GL_UNSIGNED_BYTE:
    case GL_UNSIGNED_SHORT:
      g.E(type == GL_UNSIGNED_BYTE ? movzx(ogs, ebx, src) : movzxw(ogs, ebx, src));
      g.E(mov(ogs, temp, ebx));
      g.E(fild(ogs, temp));
      break;
    case GL_INT:
      g.E(fild(ogs, src));
      g.E(fmul(ogs, fpk(ogs, 2.0)));
      g.E(fadd(ogs, fpk(ogs, 1.0)));
      break;
    case GL_UNSIGNED_INT:
      // Loaded as a 64-bit integer with a zero high word: no sign.
      g.E(mov(ogs, ebx, src));
      g.E(lea(ogs, ecx, temp));
      g.E(mov(ogs, g.At(ecx, 0), ebx));
      g.E(mov(ogs, g.At(ecx, 4), g.V(0)));
      g.E(fildq(ogs, g.At(ecx, 0)));
      break;
    default:
      do_load(g, src, type, temp);
  }
}

// Coordinates: whole numbers as they are; floats for both.
void do_load(OgGen &g, OgCode *src, GLenum type, OgCode *temp) {
  OgState *const ogs = &g.gc->ogs;
  switch (type) {
    case GL_SHORT:
      g.E(movsxw(ogs, ebx, src));
      g.E(mov(ogs, temp, ebx));
      g.E(fild(ogs, temp));
      break;
    case GL_INT:
      g.E(fild(ogs, src));
      break;
    case GL_FLOAT:
      g.E(fld(ogs, src));
      break;
    case GL_DOUBLE:
      g.E(fldq(ogs, src));
      break;
    default:
      __GL_ASSERT(false, "type is GL_SHORT, GL_INT, GL_FLOAT or GL_DOUBLE", "og_geom");
      og_fail(ogs, "do_load: type");
  }
}

void CopyCoord(OgGen &g, GLenum type, uint32_t size, OgCode *d0, OgCode *d1, OgCode *d2,
               OgCode *d3) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *const dst[4] = {d0, d1, d2, d3};
  const int32_t step = int32_t(ComponentBytes(type));
  for (uint32_t i = 0; i < size && i < 4; i++) {
    OgCode *src = g.At(eax, int32_t(i) * step);
    if (type == GL_FLOAT) {
      g.E(mov(ogs, ebx, src));
      g.E(mov(ogs, dst[i], ebx));
    } else {
      // The destination doubles as the temporary of a short's load.
      do_load(g, src, type, dst[i]);
      g.E(fstp(ogs, dst[i]));
    }
  }
  for (uint32_t i = size; i < 4; i++) g.E(mov(ogs, dst[i], g.V(i == 3 ? kOneBits : 0)));
}

void CopyNormal(OgGen &g, GLenum type, OgCode *temp) {
  OgState *const ogs = &g.gc->ogs;
  uint32_t size = 0;
  float scale = 1.0f;
  calc_size_and_scale(&size, &scale, type);
  for (int32_t i = 0; i < 3; i++) {
    OgCode *src = g.At(eax, i * int32_t(size));
    OgCode *dst = Rec(g, offsetof(GlVertex, normal) + 4 * size_t(i));
    if (type == GL_FLOAT) {
      g.E(mov(ogs, ebx, src));
      g.E(mov(ogs, dst, ebx));
      continue;
    }
    conv_load(g, src, type, temp);
    if (scale != 1.0f) g.E(fmul(ogs, fpk(ogs, scale)));
    g.E(fstp(ogs, dst));
  }
}

float __glOgColorFactor(GLenum type, float channelScale) {
  uint32_t size = 0;
  float scale = 1.0f;
  calc_size_and_scale(&size, &scale, type);
  // Made in float, so that the pool takes it as it is.
  float factor = channelScale * scale;
  // The largest byte or short reaches the scale exactly: the limit then
  // takes off whatever the product has above it.
  const double largest = LargestCode(type);
  while (largest > 0.0 && double(factor) * largest < double(channelScale))
    factor = nextafterf(factor, INFINITY);
  return factor;
}

void clamp(OgGen &g, OgCode *reg, OgCode *limit) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *within = near_label(ogs);
  // Unsigned at or below the limit is a value in range, the common case,
  // settled by one compare.
  g.E(cmp(ogs, reg, limit));
  g.E(jbe(ogs, within));
  // Above it: up to +infinity the limit; above that (every negative value,
  // -0.0 and every NaN) 0. The move leaves the flags alone.
  g.E(cmp(ogs, reg, g.V(0x7F800000)));
  g.E(mov(ogs, reg, limit));
  g.E(jbe(ogs, within));
  g.E(xor_(ogs, reg, reg));
  g.Place(within);
}

void CopyColor(OgGen &g, GLenum type, uint32_t size, OgCode *temp, OgCode *r, OgCode *green,
               OgCode *b, OgCode *a) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  if (gc->modes.colorIndexMode) {
    // Index arrays keep the C compile, which converts them as glIndex does.
    og_fail(ogs, "CopyColor: colour-index mode");
    return;
  }
  const GlConstants &k = gc->constants;
  const float scales[4] = {k.redScale, k.greenScale, k.blueScale, k.alphaScale};
  OgCode *const scratch[4] = {r, green, b, a};
  uint32_t bytes = 0;
  float typeScale = 1.0f;
  calc_size_and_scale(&bytes, &typeScale, type);
  const bool alpha = gc->polygon.shader.modeFlags & __GL_SHADE_ALPHA;
  const uint32_t channels = size >= 4 ? (alpha ? 4 : 3) : 3;
  // Every channel's product first (the last deepest on the stack), then
  // the stores from the top: no store waits on the multiply just issued.
  for (uint32_t c = channels; c-- > 0;) {
    conv_load(g, g.At(eax, int32_t(c * bytes)), type, temp);
    const float factor = __glOgColorFactor(type, scales[c]);
    if (factor != 1.0f) g.E(fmul(ogs, fpk(ogs, factor)));
  }
  for (uint32_t c = 0; c < channels; c++) g.E(fstp(ogs, scratch[c]));
  for (uint32_t c = 0; c < channels; c++) {
    g.E(mov(ogs, ebx, scratch[c]));
    clamp(g, ebx, g.V(int32_t(Bits(scales[c]))));
    g.E(mov(ogs, Rec(g, offsetof(GlVertex, colors) + 4 * size_t(c)), ebx));
  }
  // Three components with alpha in use: opaque.
  if (alpha && channels == 3)
    g.E(mov(ogs, Rec(g, offsetof(GlVertex, colors) + 12), g.V(int32_t(Bits(k.alphaScale)))));
}
