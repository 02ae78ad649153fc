// The general span outside spanlet mode: the depth test in the eight
// functions, colour iteration or the texture's runs and texels, dither,
// packing and the store, or the depth pass alone when colour writes are
// masked. The destination stays in edi, depth and its pointer in ebp and
// esi, the count in ebx (in the run counter when texturing); the colour
// channels and the dither column live in the record and the locals.
#include "codegen/raster/og_ras_span.h"

#include "fastraster/fr_setup.h"

using namespace og;

namespace og_raster {
namespace {

// The failure jump of a depth function (unsigned compare of z with the
// stored value); null for GL_ALWAYS, which never fails.
OgCode *FailJump(GlContext *gc, GLenum func, OgCode *fail) {
  OgState *const ogs = &gc->ogs;
  switch (func) {
    case GL_NEVER: return jmp(ogs, fail);
    case GL_LESS: return jae(ogs, fail);
    case GL_EQUAL: return jne(ogs, fail);
    case GL_LEQUAL: return ja(ogs, fail);
    case GL_GREATER: return jbe(ogs, fail);
    case GL_NOTEQUAL: return je(ogs, fail);
    case GL_GEQUAL: return jb(ogs, fail);
    default: return nullptr;
  }
}

// The depth test of the pixel at esi with z in ebp. z went through the
// depth buffer's range rule first (a word above the scale is an underflow
// counted as 0 or a value past the far end counted as the scale), so a
// depth that rounding puts a little below 0 does not wrap and fail.
void DepthTest(Gen &g, OgCode *fail, OgCode *fixZ, OgCode *zInRange) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const uint32_t scale = gc->depthBuffer.scale;
  const bool wide = g.key2.deepDepth;
  g.E(mov(ogs, eax, ebp));
  g.E(cmp(ogs, eax, g.V(int32_t(scale))));
  g.E(ja(ogs, fixZ));
  g.Place(zInRange);
  if (!wide) g.E(shr(ogs, eax, g.V(16)));
  OgCode *stored = mem2(ogs, nullptr, esi);
  if (OgCode *jump = FailJump(gc, gc->state.depth.testFunc, fail)) {
    if (gc->state.depth.testFunc != GL_NEVER) {
      if (!wide) g.E(size16(ogs));
      g.E(cmp(ogs, eax, stored));
    }
    g.E(jump);
  }
  if (gc->state.depth.writeEnable) {
    if (!wide) g.E(size16(ogs));
    g.E(mov(ogs, stored, eax));
  }
}

void DepthFixup(Gen &g, OgCode *fixZ, OgCode *zInRange) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const uint32_t scale = gc->depthBuffer.scale;
  g.Place(fixZ);
  g.E(sub(ogs, eax, g.V(int32_t(scale))));
  g.E(cmp(ogs, eax, g.V(int32_t((0xFFFFFFFFu - scale) / 2))));
  g.E(mov(ogs, eax, g.V(int32_t(scale))));
  g.E(jbe(ogs, zInRange));
  g.E(xor_(ogs, eax, eax));
  g.E(jmp(ogs, zInRange));
}

bool WritesColor(const Gen &g) { return !(g.flags & __GL_SHADE_MASK); }

// The colour iterators this span walks.
template <typename Visit>
void IteratedChannels(const Gen &g, Visit visit) {
  if (!g.colorIterated || !WritesColor(g)) return;
  visit(offsetof(FrSpan, r));
  if (g.rgba) {
    visit(offsetof(FrSpan, g));
    visit(offsetof(FrSpan, b));
  }
}

}  // namespace

// Entry: ebx = the span's pixel count (positive).
void span(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  DeclareSetupWords(g);
  SpanLabels labels;
  OgCode *pixel = label(ogs), *step = label(ogs), *spanEnd = label(ogs);
  OgCode *fixZ = label(ogs), *zInRange = label(ogs);

  g.E(mov(ogs, edi, g.F(offsetof(FrSpan, pixelEdge))));
  if (g.depth) {
    g.E(mov(ogs, ebp, g.F(offsetof(FrSpan, zEdge))));
    g.E(mov(ogs, esi, g.F(offsetof(FrSpan, zbufEdge))));
  }
  IteratedChannels(g, [&](size_t b) { memov(g, g.F(b), g.F(b + kEdge)); });
  if (g.dither && WritesColor(g)) g.E(mov(ogs, g.Local(g.ditherColumn), g.V(0)));
  if (g.texturing) TextureSpanStart(g);

  g.Place(pixel);
  if (g.depth) DepthTest(g, step, fixZ, zInRange);
  if (WritesColor(g)) g.texturing ? TexturePixel(g, labels) : SpanPixel(g, labels);

  g.Place(step);
  IteratedChannels(g, [&](size_t b) {
    g.E(mov(ogs, eax, g.F(b + kDx)));
    g.E(add(ogs, g.F(b), eax));
  });
  g.E(add(ogs, edi, g.F(offsetof(FrSpan, dpixeldx))));
  if (g.depth) {
    g.E(add(ogs, ebp, g.F(offsetof(FrSpan, dzdx))));
    g.E(add(ogs, esi, g.F(offsetof(FrSpan, dzbufdx))));
  }
  if (g.dither && WritesColor(g)) {
    g.E(mov(ogs, eax, g.Local(g.ditherColumn)));
    g.E(inc(ogs, eax));
    g.E(and_(ogs, eax, g.V(3)));
    g.E(mov(ogs, g.Local(g.ditherColumn), eax));
  }
  if (g.texturing) {
    TextureStep(g);
    TextureRunEnd(g, pixel);
    TextureSpanEnd(g);
  } else {
    g.E(dec(ogs, ebx));
    g.E(jne(ogs, pixel));
  }
  g.E(jmp(ogs, spanEnd));

  if (g.depth) DepthFixup(g, fixZ, zInRange);
  EmitFixups(g, labels);
  g.Place(spanEnd);
}

}  // namespace og_raster
