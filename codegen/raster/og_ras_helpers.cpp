// Small emission helpers of the raster and setup generators, and the blend
// factor index of the raster key.
#include "codegen/raster/og_ras_emit.h"
#include "codegen/raster/og_ras_walk.h"

#include "core/gl_assert.h"

using namespace og;

namespace og_raster {

// The add goes straight to memory: one load of the step, one add.
void ds(OgGen &g, OgCode *m, OgCode *d) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, ecx, d));
  g.E(add(ogs, m, ecx));
}

void dyv(OgGen &g, OgCode *m, OgCode *d, OgCode *r1, OgCode *r2) {
  OgState *const ogs = &g.gc->ogs;
  // r2 keeps the step after the add, and the word at m is left unchanged, so the caller decides
  // whether to store r1.
  g.E(mov(ogs, r2, d));
  g.E(mov(ogs, r1, m));
  g.E(add(ogs, r1, r2));
}

void memov(OgGen &g, OgCode *to, OgCode *from) {
  OgState *const ogs = &g.gc->ogs;
  // eax is overwritten; callers must not hold a live value there across this copy.
  g.E(mov(ogs, eax, from));
  g.E(mov(ogs, to, eax));
}

void gobit(OgGen &g, OgCode *reg, int32_t from, int32_t to) {
  OgState *const ogs = &g.gc->ogs;
  // The count is the distance between the fields: from 16 to 8 emits shr 8. Equal bits emit
  // nothing, and shr fills the vacated high bits with zeros.
  if (to > from) g.E(shl(ogs, reg, value(ogs, to - from)));
  if (to < from) g.E(shr(ogs, reg, value(ogs, from - to)));
}

void mmxgobit(OgGen &g, OgCode *reg, int32_t from, int32_t to) {
  OgState *const ogs = &g.gc->ogs;
  // psllw and psrlw shift each 16-bit lane on its own, so no bits cross between lanes.
  if (to > from) g.E(psllw(ogs, reg, value(ogs, to - from)));
  if (to < from) g.E(psrlw(ogs, reg, value(ogs, from - to)));
}

void clamp(OgGen &g, OgCode *reg, int32_t limit) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *below = near_label(ogs);
  g.E(cmp(ogs, reg, value(ogs, limit)));
  // The jump is signed: with limit 256, a value of 300 becomes 255, while negative values pass
  // unchanged.
  g.E(jl(ogs, below));
  g.E(mov(ogs, reg, value(ogs, limit - 1)));
  g.Place(below);
}

int32_t log2(uint32_t v) {
  int32_t n = 0;
  // Each pass halves v: 256 takes eight passes, giving 8, and 255 gives 7.
  while (v > 1) {
    v >>= 1;
    n++;
  }
  return n;
}

uint32_t bf_to_index(GLenum factor) {
  // Indices 0 to 10 fit the 4-bit halves of the key's pair field.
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
