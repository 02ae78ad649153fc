// Spanlet mode: each span goes to the spanlet chain in chunks of 32 pixels,
// with the mask of the chunk's pixels in ECX and the span record in EDX.
#include <initializer_list>

#include "codegen/raster/og_ras_walk.h"
#include "fastraster/fr_setup.h"
#include "fastraster/fr_tables.h"

using namespace og;

namespace og_raster {
namespace {

// The integer blocks the chain reads, and the float blocks.
template <typename Visit, typename VisitFloat>
void Walked(const Gen &g, Visit visit, VisitFloat visitFloat) {
  visit(offsetof(FrSpan, pixel));
  if (g.doubleStore) visit(offsetof(FrSpan, pixel2));
  if (g.stencil) visit(offsetof(FrSpan, sbuf));
  if (g.depth) {
    visit(offsetof(FrSpan, zbuf));
    visit(offsetof(FrSpan, z));
  }
  if (g.walkColor) {
    visit(offsetof(FrSpan, r));
    if (g.rgba) {
      visit(offsetof(FrSpan, g));
      visit(offsetof(FrSpan, b));
    }
    if (g.walkAlpha) visit(offsetof(FrSpan, a));
  }
  if (g.perspective) {
    for (size_t b : {offsetof(FrSpan, sf), offsetof(FrSpan, tf), offsetof(FrSpan, qf)})
      visitFloat(b);
    if (g.lod) visitFloat(offsetof(FrSpan, rho));
  } else if (g.texturing) {
    visit(offsetof(FrSpan, s));
    visit(offsetof(FrSpan, t));
  }
}

}  // namespace

// Entry: eax = xA, ebx = the span's pixels (positive).
void EmitChunks(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  g.E(mov(ogs, g.F(offsetof(FrSpan, x)), eax));
  const auto start = [&](size_t b) { memov(g, g.F(b), g.F(b + kEdge)); };
  Walked(g, start, start);

  OgCode *chunk = label(ogs), *full = near_label(ogs), *spanDone = label(ogs);
  g.Place(chunk);
  g.E(mov(ogs, ecx, g.V(-1)));
  g.E(cmp(ogs, ebx, g.V(32)));
  g.E(jge(ogs, full));
  g.E(mov(ogs, ecx, mem(ogs, g.V(int32_t(uintptr_t(__glFRMaskTable.data()))), nullptr, ebx, 4)));
  g.Place(full);
  // The spanlets may change every register: the count waits in a local.
  g.E(mov(ogs, g.Local(g.pixelCount), ebx));
  g.E(lea(ogs, edx, g.Local(g.bias)));
  g.E(call(ogs, g.Abs(&gc->procs.fillTriangleSpan)));
  g.E(mov(ogs, ebx, g.Local(g.pixelCount)));
  g.E(sub(ogs, ebx, g.V(32)));
  g.E(jle(ogs, spanDone));

  g.E(add(ogs, g.F(offsetof(FrSpan, x)), g.V(32)));
  const auto step = [&](size_t b) { ds(g, g.F(b), g.F(b + kDx32)); };
  const auto stepFloat = [&](size_t b) {
    g.E(fld(ogs, g.F(b)));
    g.E(fadd(ogs, g.F(b + kDx32)));
    g.E(fstp(ogs, g.F(b)));
  };
  Walked(g, step, stepFloat);
  if (g.dither) set_dither(g, g.F(offsetof(FrSpan, x)));
  g.E(jmp(ogs, chunk));
  g.Place(spanDone);
}

}  // namespace og_raster
