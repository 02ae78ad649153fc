// Matrix fragments of the compiled vertex routine: a point times a 4x4
// matrix shaped by the matrix type and the vertex size, the normal times
// the inverse transpose, and the hook that starts the `has` word.
#include <initializer_list>

#include "codegen/emitter/og.h"
#include "codegen/geometry/og_geom.h"
#include "codegen/og_gen.h"
#include "core/context.h"

using namespace og;

namespace {

// Matrix element k (column order), through ecx.
OgCode *M(OgGen &g, int k) { return g.At(ecx, 4 * k); }
// Source component c, at edx.
OgCode *Src(OgGen &g, int c) { return g.At(edx, 4 * c); }

OgCode *St(int i) {
  OgCode *const regs[] = {st0, st1, st2, st3, st4, st5, st6, st7};
  return regs[i];
}

// rows dot products, interleaved: every row's accumulator lives on the x87
// stack (row r at st(r)) while each source component is loaded once per row
// and multiplied in. `sourceCount` source components are read; with
// `unitW` the translation column is added as it is (w = 1).
void DotProducts(OgGen &g, int rows, int sourceCount, bool unitW) {
  OgState *const ogs = &g.gc->ogs;
  for (int r = rows - 1; r >= 0; r--) {
    g.E(fld(ogs, Src(g, 0)));
    g.E(fmul(ogs, M(g, r)));
  }
  for (int c = 1; c < sourceCount; c++) {
    for (int r = 0; r < rows; r++) {
      g.E(fld(ogs, Src(g, c)));
      g.E(fmul(ogs, M(g, 4 * c + r)));
      g.E(faddp(ogs, St(r + 1), st0));
    }
  }
  if (unitW) {
    for (int r = 0; r < rows; r++) {
      g.E(fld(ogs, M(g, 12 + r)));
      g.E(faddp(ogs, St(r + 1), st0));
    }
  }
}

// One row r, alone on top of the stack: the products of the source
// components `sources`, then the translation (times w when n = 4).
void Row(OgGen &g, int r, std::initializer_list<int> sources, uint32_t n) {
  OgState *const ogs = &g.gc->ogs;
  bool first = true;
  for (int c : sources) {
    g.E(fld(ogs, Src(g, c)));
    g.E(fmul(ogs, M(g, 4 * c + r)));
    if (!first) g.E(faddp(ogs, st1, st0));
    first = false;
  }
  if (n == 4) {
    g.E(fld(ogs, Src(g, 3)));
    g.E(fmul(ogs, M(g, 12 + r)));
    g.E(faddp(ogs, st1, st0));
  } else {
    g.E(fadd(ogs, M(g, 12 + r)));
  }
}

}  // namespace

void doMatrix(OgGen &g, OgCode *dstX, OgCode *dstY, OgCode *dstZ, uint32_t type,
              const GlMatrix *matrix, uint32_t n, OgMatrixHook hook, uint32_t hookArg) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, ecx, g.V(int32_t(uintptr_t(matrix->matrix)))));
  // Types the C transforms do not know are read as general, as they read them.
  if (type > __GL_MT_IDENTITY) type = __GL_MT_GENERAL;
  // Whether z' is summed on the stack (below y'): not when the type keeps
  // z apart and there is no z, nor when nobody wants it.
  const bool zSum = type < __GL_MT_IS2D || (n > 2 && dstZ);
  if (type >= __GL_MT_IS2D) {
    // Each row reads only the elements the type leaves free (a product by
    // a zero element would turn an infinite coordinate into a NaN), one row
    // at a time, z first, so that x ends on top.
    if (zSum) Row(g, 2, {2}, n);
    for (int r = 1; r >= 0; r--) {
      if (type == __GL_MT_IS2D)
        Row(g, r, {0, 1}, n);
      else
        Row(g, r, {r}, n);
    }
  } else {
    // Types 0 and 1: every element of the rows; only the general type has a
    // w' row. The source's z is 0.0 when n = 2: its products are left out.
    DotProducts(g, type == __GL_MT_GENERAL ? 4 : 3, n == 2 ? 2 : int(n), n < 4);
  }
  g.E(fstp(ogs, dstX));
  if (hook) hook(g, hookArg);
  g.E(fstp(ogs, dstY));
  if (zSum) {
    g.E(fstp(ogs, dstZ ? dstZ : st0));
  } else if (dstZ) {
    // Without a z, z' is the translation itself, which the C transforms copy.
    g.E(mov(ogs, eax, M(g, 14)));
    g.E(mov(ogs, dstZ, eax));
  }
  // Above the general type, w' is the source's w, or 1 (nothing left) when
  // there is none.
  if (type != __GL_MT_GENERAL && n == 4) g.E(fld(ogs, Src(g, 3)));
}

void doNormalMatrix(OgGen &g, OgCode *dstX, OgCode *dstY, OgCode *dstZ, const GlMatrix *matrix) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, ecx, g.V(int32_t(uintptr_t(matrix->matrix)))));
  // x' = n . (m0, m4, m8) and so on: the same rows as a point, no translation.
  DotProducts(g, 3, 3, false);
  g.E(fstp(ogs, dstX));
  g.E(fstp(ogs, dstY));
  g.E(fstp(ogs, dstZ));
}

void set_has(OgGen &g, uint32_t bits) {
  OgState *const ogs = &g.gc->ogs;
  const uint32_t has = g.gc->vertexArray.sizeBits | (bits & 0x9u);
  g.E(mov(ogs, esi, g.V(int32_t(has))));
}

void set_esi(OgGen &g, uint32_t bits) {
  g.E(push(&g.gc->ogs, esi));
  set_has(g, bits);
}
