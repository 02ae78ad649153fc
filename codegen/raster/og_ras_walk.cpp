// The raster routine's frame and edge walk: the flags guard, the locals,
// the halves, the scan lines and the edge steps whose carry picks one of
// two precomputed steps for every walked quantity.
#include <initializer_list>

#include "codegen/raster/og_ras_walk.h"
#include "fastraster/fr_setup.h"
#include "fastraster/fr_tables.h"

using namespace og;

namespace og_raster {

// edx = carry (0 or 1) of one edge: frac takes its step, and a borrow adds
// the edge's height back (ecx changed). A row without one costs no more
// than the add alone.
void Carry(Gen &g, size_t frac, size_t step, size_t one) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *done = near_label(ogs);
  g.E(mov(ogs, edx, g.F(frac)));
  g.E(add(ogs, edx, g.F(step)));
  g.E(mov(ogs, g.F(frac), edx));
  g.E(shr(ogs, edx, g.V(31)));
  g.E(je(ogs, done));
  g.E(mov(ogs, ecx, g.F(one)));
  g.E(add(ogs, g.F(frac), ecx));
  g.Place(done);
}

// Edge B takes the lower half's values; the rows of the lower half follow.
void NextHalf(Gen &g) {
  const auto copy = [&](size_t to, size_t from) { memov(g, g.F(to), g.F(from)); };
  copy(offsetof(FrSpan, iyTop), offsetof(FrSpan, iyMiddle));
  copy(offsetof(FrSpan, iyMiddle), offsetof(FrSpan, iyBottom));
  copy(offsetof(FrSpan, ixShort), offsetof(FrSpan, ixLower));
  copy(offsetof(FrSpan, dxShort), offsetof(FrSpan, dxLower));
  copy(offsetof(FrSpan, dxShortCarry), offsetof(FrSpan, dxLowerCarry));
  copy(offsetof(FrSpan, fracShort), offsetof(FrSpan, fracLower));
  copy(offsetof(FrSpan, dfracShort), offsetof(FrSpan, dfracLower));
  copy(offsetof(FrSpan, fracOneShort), offsetof(FrSpan, fracOneLower));
}

namespace {

// An integer block's edge value takes its row step, chosen by edx.
void StepEdge(Gen &g, size_t block) {
  dy(g, g.F(block + kEdge), g.Pair(block + kDy, edx));
}

void StepFloatEdge(Gen &g, size_t block) {
  OgState *const ogs = &g.gc->ogs;
  g.E(fld(ogs, g.F(block + kEdge)));
  g.E(fadd(ogs, g.Pair(block + kFDy, edx)));
  g.E(fstp(ogs, g.F(block + kEdge)));
}

void EdgeA(Gen &g) {
  Carry(g, offsetof(FrSpan, fracLong), offsetof(FrSpan, dfracLong), offsetof(FrSpan, fracOneLong));
  dy(g, g.F(offsetof(FrSpan, ixLong)), g.Pair(offsetof(FrSpan, dxLong), edx));
  StepEdge(g, offsetof(FrSpan, pixel));
  if (g.stencil) StepEdge(g, offsetof(FrSpan, sbuf));
  if (g.doubleStore) StepEdge(g, offsetof(FrSpan, pixel2));
  if (g.walkColor) {
    StepEdge(g, offsetof(FrSpan, r));
    if (g.rgba || g.dual) {
      StepEdge(g, offsetof(FrSpan, g));
      StepEdge(g, offsetof(FrSpan, b));
    }
    if (g.walkAlpha) StepEdge(g, offsetof(FrSpan, a));
  }
  if (g.depth) {
    StepEdge(g, offsetof(FrSpan, z));
    StepEdge(g, offsetof(FrSpan, zbuf));
  }
  if (g.perspective) {
    for (size_t b : {offsetof(FrSpan, sf), offsetof(FrSpan, tf), offsetof(FrSpan, qf)})
      StepFloatEdge(g, b);
    if (g.lod) StepFloatEdge(g, offsetof(FrSpan, rho));
  } else if (g.texturing) {
    StepEdge(g, offsetof(FrSpan, s));
    StepEdge(g, offsetof(FrSpan, t));
  }
}

void EdgeB(Gen &g) {
  Carry(g, offsetof(FrSpan, fracShort), offsetof(FrSpan, dfracShort),
        offsetof(FrSpan, fracOneShort));
  dy(g, g.F(offsetof(FrSpan, ixShort)), g.Pair(offsetof(FrSpan, dxShort), edx));
}

// The dither row of the flat fill's pixel table for the current row.
void FlatDitherRow(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, eax, g.F(offsetof(FrSpan, y))));
  g.E(and_(ogs, eax, g.V(3)));
  g.E(shl(ogs, eax, g.V(log2(4 * g.bpp))));
  g.E(lea(ogs, eax, mem(ogs, g.V(g.ditherPixels), esp, eax, 1)));
  g.E(mov(ogs, g.Local(g.ditherRowLocal), eax));
}

}  // namespace

void EmitGuard(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  OgCode *same = near_label(ogs);
  g.E(mov(ogs, eax, g.Abs(&gc->polygon.shader.modeFlags)));
  g.E(and_(ogs, eax, g.V(int32_t(kKey1Mask))));
  g.E(cmp(ogs, eax, g.V(int32_t(g.key1))));
  g.E(je(ogs, same));
  g.E(int3(ogs));
  g.Place(same);
}

void AllocateLocals(Gen &g) {
  int32_t at = 0;
  const auto take = [&](int32_t bytes) {
    const int32_t place = at;
    at += bytes;
    return place;
  };
  g.pixelCount = take(4);
  g.pixelsLeft = g.texturing ? take(4) : -1;
  g.rowsLeft = take(4);
  g.ditherColumn = g.dither ? take(4) : -1;
  const bool flatModulate = !g.spanlet && g.texturing && g.env == GL_MODULATE &&
                            !(g.flags & __GL_SHADE_ITERATE_COLOR);
  g.blendRows = flatModulate ? take(12) : -1;
  const bool flat = g.flatFill || g.oneColorFill;
  g.ditherRowLocal = flat ? take(4) : -1;
  g.ditherPixels = flat ? take(int32_t(16 * g.bpp)) : -1;
  g.bias = (at + 3) & ~3;
  if (g.bias) g.E(sub(&g.gc->ogs, esp, g.V(g.bias)));
}

void set_dither(Gen &g, OgCode *x) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, eax, g.F(offsetof(FrSpan, y))));
  g.E(and_(ogs, eax, g.V(3)));
  g.cb = scaleby(ogs, g.cb, ecx, eax, 4 * FR_DITHER_ROW);
  g.E(mov(ogs, eax, x));
  g.E(and_(ogs, eax, g.V(3)));
  g.E(lea(ogs, ecx, mem(ogs, nullptr, ecx, eax, 4)));
  if (g.spanlet)
    g.E(add(ogs, ecx, g.F(offsetof(FrSpan, ditherTable))));
  else
    g.E(add(ogs, ecx, g.V(int32_t(uintptr_t(__glFRDitherTable.data())))));
  g.E(mov(ogs, g.F(offsetof(FrSpan, ditherRow)), ecx));
}

void HalfStart(Gen &g, OgCode *half, OgCode *halfDone) {
  OgState *const ogs = &g.gc->ogs;
  g.Place(half);
  g.E(mov(ogs, eax, g.F(offsetof(FrSpan, iyMiddle))));
  g.E(mov(ogs, ecx, g.F(offsetof(FrSpan, iyTop))));
  g.E(sub(ogs, eax, ecx));
  g.E(mov(ogs, g.F(offsetof(FrSpan, y)), ecx));
  g.E(test(ogs, eax, eax));
  g.E(jle(ogs, halfDone));
}

void HalfEnd(Gen &g, OgCode *half, OgCode *halfDone, OgCode *done) {
  OgState *const ogs = &g.gc->ogs;
  g.Place(halfDone);
  g.E(mov(ogs, eax, g.F(offsetof(FrSpan, iyBottom))));
  g.E(cmp(ogs, eax, g.F(offsetof(FrSpan, iyMiddle))));
  g.E(je(ogs, done));
  NextHalf(g);
  g.E(jmp(ogs, half));
}

namespace {

// The halves and rows of one walk, then to `done`.
void Walk(Gen &g, OgCode *done) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *half = label(ogs), *halfDone = label(ogs), *row = label(ogs), *edges = label(ogs);
  HalfStart(g, half, halfDone);
  g.E(mov(ogs, g.Local(g.rowsLeft), eax));

  g.Place(row);
  if (g.dither) {
    if (g.flatFill)
      FlatDitherRow(g);
    else
      set_dither(g, g.F(offsetof(FrSpan, ixLong)));
  }
  g.E(mov(ogs, eax, g.F(offsetof(FrSpan, ixLong))));
  g.E(mov(ogs, ebx, g.F(offsetof(FrSpan, ixShort))));
  g.E(sub(ogs, ebx, eax));
  g.E(jle(ogs, edges));
  if (g.spanlet)
    EmitChunks(g);
  else if (g.flatFill)
    flatspan(g);
  else
    span(g);

  g.Place(edges);
  EdgeA(g);
  EdgeB(g);
  if (g.dither || g.spanlet) g.E(add(ogs, g.F(offsetof(FrSpan, y)), g.V(1)));
  g.E(dec(ogs, g.Local(g.rowsLeft)));
  g.E(jne(ogs, row));

  HalfEnd(g, half, halfDone, done);
}

// The end of a triangle.
void Done(Gen &g, OgCode *done) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  g.Place(done);
  if (g.bias) g.E(add(ogs, esp, g.V(g.bias)));
  // Once a triangle: the caller's floating-point code needs the x87 stack.
  if (g.mmxFill) g.E(emms(ogs));
  g.E(mov(ogs, eax, g.V(1)));
  g.E(jmpi(ogs, g.Abs(&gc->setupContinuation)));
}

}  // namespace

void EmitWalk(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  OgCode *done = label(ogs), *oneColor = label(ogs);
  // A smooth triangle of one colour (every colour step 0) inside the
  // channels' range is filled flat: the same pixels, each from the one
  // colour and its dither, which cannot leave the range there.
  if (g.oneColorFill) {
    const size_t blocks[3] = {offsetof(FrSpan, r), offsetof(FrSpan, g), offsetof(FrSpan, b)};
    const GlColorBuffer *cfb = gc->drawBuffer;
    const uint32_t max[3] = {cfb->redMax, cfb->greenMax, cfb->blueMax};
    OgCode *smooth = label(ogs);
    // The pixel steps first: they settle it for most triangles.
    for (size_t w : {kDx, kDy}) {
      g.E(mov(ogs, eax, g.F(blocks[0] + w)));
      for (int c = 1; c < 3; c++) g.E(or_(ogs, eax, g.F(blocks[c] + w)));
      g.E(jne(ogs, smooth));
    }
    // The span takes a channel's integer part and the fill its bits 16-23:
    // the same for every word below (max + 1) << 16 (a full channel's word
    // carries a fraction above max << 16); a negative word compares above.
    for (int c = 0; c < 3; c++) {
      g.E(cmp(ogs, g.F(blocks[c] + kEdge), g.V(int32_t(((max[c] + 1) << 16) - 1))));
      g.E(ja(ogs, smooth));
    }
    g.E(jmp(ogs, oneColor));
    g.Place(smooth);
  }
  Walk(g, done);
  Done(g, done);
  if (!g.oneColorFill) return;
  g.Place(oneColor);
  g.flatFill = true;
  g.walkColor = false;
  g.mmxFill = g.bpp != 1 && (gc->constants.cpuFlags & __GL_CPU_MMX);
  FlatPixel(g, kEdge);
  OgCode *flatDone = label(ogs);
  Walk(g, flatDone);
  Done(g, flatDone);
}

}  // namespace og_raster
