// Small emission helpers of the raster and setup generators, and the blend
// factor index of the raster key.
#include "codegen/raster/og_ras_emit.h"
#include "codegen/raster/og_ras_walk.h"

#include "core/gl_assert.h"

using namespace og;

namespace og_raster {

// The add goes straight to memory: one load of the step, one add.
uint8_t *ds(GlContext *gc, uint8_t *cb, OgCode *m, OgCode *d) {
  OgState *const ogs = &gc->ogs;
  cb = emit_code(ogs, cb, mov(ogs, ecx, d));
  return emit_code(ogs, cb, add(ogs, m, ecx));
}

uint8_t *dyv(GlContext *gc, uint8_t *cb, OgCode *m, OgCode *d, OgCode *r1, OgCode *r2) {
  OgState *const ogs = &gc->ogs;
  cb = emit_code(ogs, cb, mov(ogs, r2, d));
  cb = emit_code(ogs, cb, mov(ogs, r1, m));
  return emit_code(ogs, cb, add(ogs, r1, r2));
}

uint8_t *memov(GlContext *gc, uint8_t *cb, OgCode *to, OgCode *from) {
  OgState *const ogs = &gc->ogs;
  cb = emit_code(ogs, cb, mov(ogs, eax, from));
  return emit_code(ogs, cb, mov(ogs, to, eax));
}

uint8_t *gobit(GlContext *gc, uint8_t *cb, OgCode *reg, int32_t from, int32_t to) {
  OgState *const ogs = &gc->ogs;
  if (to > from) return emit_code(ogs, cb, shl(ogs, reg, value(ogs, to - from)));
  if (to < from) return emit_code(ogs, cb, shr(ogs, reg, value(ogs, from - to)));
  return cb;
}

uint8_t *mmxgobit(GlContext *gc, uint8_t *cb, OgCode *reg, int32_t from, int32_t to) {
  OgState *const ogs = &gc->ogs;
  if (to > from) return emit_code(ogs, cb, psllw(ogs, reg, value(ogs, to - from)));
  if (to < from) return emit_code(ogs, cb, psrlw(ogs, reg, value(ogs, from - to)));
  return cb;
}

uint8_t *clamp(GlContext *gc, uint8_t *cb, OgCode *reg, int32_t limit) {
  OgState *const ogs = &gc->ogs;
  OgCode *below = near_label(ogs);
  cb = emit_code(ogs, cb, cmp(ogs, reg, value(ogs, limit)));
  cb = emit_code(ogs, cb, jl(ogs, below));
  cb = emit_code(ogs, cb, mov(ogs, reg, value(ogs, limit - 1)));
  resolve(ogs, below, cb);
  return cb;
}

int32_t log2(uint32_t v) {
  int32_t n = 0;
  while (v > 1) {
    v >>= 1;
    n++;
  }
  return n;
}

uint32_t bf_to_index(GLenum factor) {
  switch (factor) {
    case GL_ZERO: return 0;
    case GL_ONE: return 1;
    case GL_SRC_COLOR: return 2;
    case GL_ONE_MINUS_SRC_COLOR: return 3;
    case GL_SRC_ALPHA: return 4;
    case GL_ONE_MINUS_SRC_ALPHA: return 5;
    case GL_DST_ALPHA: return 6;
    case GL_ONE_MINUS_DST_ALPHA: return 7;
    case GL_DST_COLOR: return 8;
    case GL_ONE_MINUS_DST_COLOR: return 9;
    case GL_SRC_ALPHA_SATURATE: return 10;
    default: break;
  }
  __glAssertFailed("factor is a blend factor", "og_ras", __LINE__);
}

}  // namespace og_raster
