// The setup's vertex work: the vertices are adjusted in place (half a
// pixel on x and y, colour scales) and put back exactly before the routine
// returns, since strips and fans share them. Depth is left as it is: the
// depth plane is made from the saved coordinates.
#include "codegen/raster/og_ras_setup.h"

using namespace og;

namespace og_setup {
namespace {

OgCode *const kVertexRegs[3] = {eax, ebx, ecx};

constexpr size_t kWindow = offsetof(GlVertex, window);
constexpr size_t kColor = offsetof(GlVertex, color);

// The colour components as the context stores its scales: by name, never as
// four consecutive words (they are stored red, blue, green, alpha).
const GLfloat *Scale(const GlContext *gc, int component) {
  switch (component) {
    case 0: return &gc->constants.redRescale;
    case 1: return &gc->constants.greenRescale;
    case 2: return &gc->constants.blueRescale;
    default: return &gc->constants.alphaRescale;
  }
}

// The colour components the planes read: red alone for an index, red,
// green and blue for RGBA, and alpha only when the state iterates or
// packs it. The others are neither scaled nor saved.
uint32_t ColorComponents(const Gen &g) {
  const bool rgba = (g.flags & __GL_SHADE_RGB) != 0;
  const bool alpha = (g.flags & __GL_SHADE_ALPHA) &&
                     (rgba || (g.flags & __GL_SHADE_ITERATE_COLOR));
  return (rgba ? 0x7u : 0x1u) | (alpha ? 0x8u : 0u);
}

void SaveAndScaleColor(Gen &g, OgCode *colorReg, uint32_t save) {
  OgState *const ogs = &g.gc->ogs;
  const uint32_t used = ColorComponents(g);
  for (int i = 0; i < 4; i++) {
    if (!(used & (1u << i))) continue;
    g.E(mov(ogs, edx, g.At(colorReg, 4 * i)));
    g.E(mov(ogs, g.D(kSave + save + 4 * i), edx));
    g.E(fld(ogs, g.At(colorReg, 4 * i)));
    g.E(fmul(ogs, g.Abs(Scale(g.gc, i))));
    g.E(fstp(ogs, g.At(colorReg, 4 * i)));
  }
}

void PutColorBack(Gen &g, OgCode *colorReg, uint32_t save) {
  OgState *const ogs = &g.gc->ogs;
  const uint32_t used = ColorComponents(g);
  for (int i = 0; i < 4; i++) {
    if (!(used & (1u << i))) continue;
    g.E(mov(ogs, edx, g.D(kSave + save + 4 * i)));
    g.E(mov(ogs, g.At(colorReg, 4 * i), edx));
  }
}

// esi: the provoking vertex's colour, or 0 without one (its colour work is
// done); then, when the colour is iterated, `each` for every vertex colour
// other than that one.
template <typename Work>
void ForEachColor(Gen &g, Work each) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *noProvoking = near_label(ogs);
  g.E(mov(ogs, esi, g.Abs(&g.gc->vertexBuffer.provoking)));
  g.E(test(ogs, esi, esi));
  g.E(je(ogs, noProvoking));
  g.E(mov(ogs, esi, g.Vtx(esi, kColor)));
  each(esi, kSaveProvoking);
  g.Place(noProvoking);
  // A flat colour is the provoking vertex's alone.
  if (!(g.flags & __GL_SHADE_ITERATE_COLOR)) return;
  for (int v = 0; v < 3; v++) {
    OgCode *shared = near_label(ogs);
    g.E(mov(ogs, edi, g.Vtx(kVertexRegs[v], kColor)));
    g.E(cmp(ogs, edi, esi));
    g.E(je(ogs, shared));
    each(edi, kSaveColors + 16 * v);
    g.Place(shared);
  }
}

}  // namespace

void AdjustVertices(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  g.E(mov(ogs, g.D(kOffRoute), g.V(0)));
  for (int v = 0; v < 3; v++) g.E(mov(ogs, g.D(kSave + kSavePointers + 4 * v), kVertexRegs[v]));
  for (int v = 0; v < 3; v++) {
    OgCode *r = kVertexRegs[v];
    for (int i = 0; i < 3; i++) {
      g.E(mov(ogs, edx, g.Vtx(r, kWindow + 4 * i)));
      g.E(mov(ogs, g.D(kSave + kSaveWindow + 16 * v + 4 * i), edx));
      if (i == 2) break;
      // x + 0.5 below 8191.5 in the range's binade is exact: 1024 units of
      // its last place, and stays inside the range. Anything else takes the
      // float add and the range check, out of line.
      OgCode *slow = label(ogs), *back = label(ogs);
      g.E(mov(ogs, esi, edx));
      g.E(sub(ogs, esi, g.V(0x45800000)));
      g.E(cmp(ogs, esi, g.V(0x007FFC00)));
      g.E(jae(ogs, slow));
      g.E(add(ogs, edx, g.V(0x400)));
      g.E(mov(ogs, g.Vtx(r, kWindow + 4 * i), edx));
      g.Place(back);
      g.halfPixel[g.halfPixels++] = {slow, back, v, i};
    }
  }
  if (g.needColor)
    ForEachColor(g, [&g](OgCode *colorReg, uint32_t save) { SaveAndScaleColor(g, colorReg, save); });
}

namespace {

// Adjusted window x and y lie in [4096, 8192) for every vertex the
// rasterizer can draw; anything else (NaN, infinities, coordinates beyond
// the range) would send rows and addresses outside the buffers.
void RejectOutOfRange(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  for (int v = 0; v < 3; v++) {
    for (int i = 0; i < 2; i++) {
      g.E(mov(ogs, edx, g.Vtx(kVertexRegs[v], kWindow + 4 * i)));
      g.E(sub(ogs, edx, g.V(0x45800000)));
      g.E(cmp(ogs, edx, g.V(0x00800000)));
      g.E(jae(ogs, g.reject));
    }
  }
}

}  // namespace

void HalfPixelOutOfRange(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  for (int k = 0; k < g.halfPixels; k++) {
    const Gen::HalfPixel &h = g.halfPixel[k];
    g.Place(h.slow);
    g.E(fld(ogs, g.Vtx(kVertexRegs[h.vertex], kWindow + 4 * h.coordinate)));
    g.E(fadd(ogs, fpk(ogs, 0.5)));
    g.E(fstp(ogs, g.Vtx(kVertexRegs[h.vertex], kWindow + 4 * h.coordinate)));
    g.E(mov(ogs, g.D(kOffRoute), g.V(1)));
    g.E(jmp(ogs, h.back));
  }
  g.Place(g.rangeCheck);
  RejectOutOfRange(g);
  g.E(jmp(ogs, g.rangeBack));
}

namespace {

// Swaps the registers when first's y is less than second's; equal heights
// keep their order.
void Sort2(Gen &g, OgCode *first, OgCode *second) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *keep = near_label(ogs);
  g.E(mov(ogs, edx, g.Vtx(first, kWindow + 4)));
  g.E(cmp(ogs, edx, g.Vtx(second, kWindow + 4)));
  g.E(jge(ogs, keep));
  g.E(mov(ogs, edx, first));
  g.E(mov(ogs, first, second));
  g.E(mov(ogs, second, edx));
  g.Place(keep);
}

}  // namespace

// The range check, then a top, b bottom, c middle.
void CheckAndSort(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  // Only coordinates off the integer route can lie outside the range.
  g.rangeCheck = label(ogs);
  g.rangeBack = label(ogs);
  g.E(cmp(ogs, g.D(kOffRoute), g.V(0)));
  g.E(jne(ogs, g.rangeCheck));
  g.Place(g.rangeBack);
  Sort2(g, ebx, eax);
  Sort2(g, ecx, eax);
  Sort2(g, ebx, ecx);
}

void RestoreVertices(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  for (int v = 0; v < 3; v++) g.E(mov(ogs, kVertexRegs[v], g.D(kSave + kSavePointers + 4 * v)));
  for (int v = 0; v < 3; v++) {
    for (int i = 0; i < 2; i++) {
      g.E(mov(ogs, edx, g.D(kSave + kSaveWindow + 16 * v + 4 * i)));
      g.E(mov(ogs, g.Vtx(kVertexRegs[v], kWindow + 4 * i), edx));
    }
  }
  if (g.needColor)
    ForEachColor(g, [&g](OgCode *colorReg, uint32_t save) { PutColorBack(g, colorReg, save); });
}

}  // namespace og_setup
