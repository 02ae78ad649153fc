// The fast-path picker: decides whether the fast rasterizer draws the
// current state's triangles and, if it does, installs the chain or the
// generated span routine, the set-up, the render procedure and the texture
// procedures. Everything is decided before the first slot is written, so a
// decline leaves the procedures and the flag word untouched.
#include "fastraster/fr_pick.h"

#include "codegen/raster/og_ras.h"
#include "core/context.h"
#include "core/gl_assert.h"
#include "core/s_pick.h"
#include "fastraster/fr_combine.h"
#include "fastraster/fr_combine_sse2.h"
#include "fastraster/fr_genclr.h"
#include "fastraster/fr_genclr_sse2.h"
#include "fastraster/fr_genpix.h"
#include "fastraster/fr_genpix_sse2.h"
#include "fastraster/fr_pick_work.h"
#include "fastraster/fr_setup.h"
#include "fastraster/fr_stencil.h"
#include "fastraster/fr_store.h"
#include "geometry/s_pgclip.h"
#include "raster/s_shader.h"
#include "raster/s_triangle.h"

namespace {

// Slots of the inner kernel tables: colour and pixel, combine.
uint32_t ColorSlots(bool rgba) { return rgba ? 64 : 16; }
uint32_t CombineSlots(bool rgba) { return rgba ? 128 : 32; }

FrKernelTables KernelTablesOf(const GlContext *gc) {
  if (__glFRSupportsSSE2(gc)) return {__glGenColorTabSSE2, __glGenPixTabSSE2, __glCombineTabSSE2};
  return {__glGenColorTab, __glGenPixTab, __glCombineTab};
}

FrSpanletProc ColorKernel(const FrPick &pick) {
  const FrSpanletProc *table = pick.kernels.genColor[pick.type];
  return table && pick.colorKey < ColorSlots(pick.rgba) ? table[pick.colorKey] : nullptr;
}

// Every kernel the chain will take exists: a key on an empty slot (or
// beyond the table) declines instead of installing nothing.
bool KernelsExist(GlContext *gc, const FrPick &pick) {
  const uint32_t F = pick.flags;
  if (F & __GL_SHADE_STENCIL_TEST) {
    const GlStencilState &s = gc->state.stencil;
    if (!__glFRPickStencilOpProc(s.fail) || !__glFRPickStencilOpProc(s.depthFail) ||
        !__glFRPickStencilOpProc(s.depthPass))
      return false;
  }
  const bool test = (pick.rgba && (F & __GL_SHADE_ALPHA_TEST)) ||
                    (!pick.rgba && (F & __GL_SHADE_INDEX_TEST));
  if (test && !ColorKernel(pick)) return false;
  if (pick.nullStore) return true;
  if (pick.combine || pick.genericStore) {
    if (!ColorKernel(pick)) return false;
    if (pick.genericStore) return __glStoreTab[pick.type] != nullptr;
    const FrSpanletProc *table = pick.kernels.combine[pick.type];
    return table && pick.combineKey < CombineSlots(pick.rgba) && table[pick.combineKey];
  }
  if (!pick.spanletMode) return true;  // the generated routine does the pixel work
  const FrSpanletProc *table = pick.kernels.genPix[pick.type];
  return table && pick.colorKey < ColorSlots(pick.rgba) && table[pick.colorKey];
}

bool Decide(GlContext *gc, const FrSwitches &sw, FrPick *pick) {
  pick->flags = gc->polygon.shader.modeFlags;
  pick->kernels = KernelTablesOf(gc);
  if (!FrPickState(gc, sw, pick)) return false;
  if ((pick->flags & __GL_SHADE_TEXTURE) && !FrPickTexture(gc, pick)) return false;
  if (sw.disableOg || pick->genericSetup || pick->genericExtract || pick->genericStore ||
      (pick->flags & __GL_SHADE_STIPPLE) || __glTrianglesClipToBox(gc))
    pick->spanletMode = true;
  return KernelsExist(gc, *pick);
}

// The render procedure and the set-up; false when the generated set-up
// cannot be made.
bool InstallRender(GlContext *gc, const FrSwitches &sw, const FrPick &pick) {
  GlProcs &p = gc->procs;
  const GlPolygonMachine &poly = gc->polygon;
  GlTriangleProc render;
  if (poly.mode[__GL_FRONTFACE_INDEX] == __GL_POLYGON_MODE_FILL &&
      poly.mode[__GL_BACKFACE_INDEX] == __GL_POLYGON_MODE_FILL)
    render = pick.flags & __GL_SHADE_SMOOTH_LIGHT ? __glRenderSmoothTriangle
                                                   : __glRenderFlatTriangle;
  else
    render = __glRenderTriangle;
  // Front-buffer drawing clips each triangle to the window's visible
  // pieces first.
  if (pick.flags & __GL_SHADE_FRONT_BUFFER) {
    p.renderClippedTriangle = render;
    render = __glClipAndRenderTriangle;
  }
  p.renderTriangle = sw.nullTriangleRender ? __glDontRenderTriangle : render;

  GlFillTriangleProc fill =
      pick.genericSetup
          ? __glFRRenderTriangle
          : reinterpret_cast<GlFillTriangleProc>(__glGenerateSetup(gc, pick.spanletMode));
  if (fill == nullptr) return false;
  // The empty fill is the fastcall one: a render procedure in the fill slot
  // would leave the stack unbalanced.
  if (sw.nullTriangleFill) fill = __glNopFillTriangle;
  p.fillTriangle = fill;
  if ((pick.flags & __GL_SHADE_FOG) && !(pick.flags & __GL_SHADE_SMOOTH_LIGHT)) {
    p.fillTriangleUnfogged = p.fillTriangle;
    p.fillTriangle = __glFillFlatFogTriangle;
  }
  return true;
}

// False when a generated routine the pick needs cannot be made; the slots
// are then partly written.
bool Install(GlContext *gc, const FrSwitches &sw, const FrPick &pick) {
  GlProcs &p = gc->procs;
  // The texture bits may have been dropped; the generators read the word.
  gc->polygon.shader.modeFlags = pick.flags;
  if (pick.textured) {
    p.texMinFilter = pick.minFilter;
    p.texMagFilter = pick.magFilter;
    p.extractTexels = pick.extract;
    for (int i = 0; i < 4; i++) gc->frEnvColor[i] = pick.envColor[i];
    __GL_ASSERT(p.extractTexels, "gc->procs.extractTexels", "fr_pick");
  }
  if (pick.spanletMode) {
    if (!FrBuildChain(gc, sw, pick)) return false;
    __GL_ASSERT(p.fillTriangleSpan, "gc->procs.fillTriangleSpan", "fr_pick");
  }
  // Only the generated set-up enters the raster routine: the pre-built one
  // walks the spans itself.
  p.fillTriangleSpans = __glGenerateRasterizer(gc, pick.spanletMode);
  if (p.fillTriangleSpans == nullptr && !pick.genericSetup) return false;
  if (!InstallRender(gc, sw, pick)) return false;
  __GL_ASSERT(p.renderTriangle, "gc->procs.renderTriangle", "fr_pick");
  __GL_ASSERT(p.fillTriangle, "gc->procs.fillTriangle", "fr_pick");
  return true;
}

// A state whose generated routines cannot be made (the emitter ran out of
// room or records) is drawn by the pre-built set-up and the spanlet chain,
// as the switches that turn the generated code off draw it; failing that,
// the generic path draws it. The slots and the flags word are then as they
// were before the pick.
bool InstallOrFallBack(GlContext *gc, const FrSwitches &sw, const FrPick &pick) {
  const GlProcs before = gc->procs;
  const uint32_t flags = gc->polygon.shader.modeFlags;
  if (Install(gc, sw, pick)) return true;
  gc->procs = before;
  gc->polygon.shader.modeFlags = flags;
  FrPick prebuilt = pick;
  prebuilt.genericSetup = prebuilt.spanletMode = true;
  if (!pick.genericSetup && KernelsExist(gc, prebuilt) && Install(gc, sw, prebuilt)) return true;
  gc->procs = before;
  gc->polygon.shader.modeFlags = flags;
  return false;
}

}  // namespace

GLbool8 __glFRPickTriangleProcs(GlContext *gc) {
  const FrSwitches &sw = checkEnvVars();
  if (sw.disableFastpath) return 0;
  FrPick pick = {};
  if (!Decide(gc, sw, &pick)) return 0;
  return InstallOrFallBack(gc, sw, pick) ? 1 : 0;
}
