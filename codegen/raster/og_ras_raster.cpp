// The span rasterizer generator's driver: the key words, the cache cell and
// its name space, the MMX choice and the order of the steps.
#include "codegen/raster/og_ras.h"

#include "codegen/og_cache.h"
#include "codegen/emitter/og_dump.h"
#include "codegen/raster/og_ras_walk.h"
#include "fastraster/fr_setup.h"

using namespace og;

namespace og_raster {
namespace {

// A routine the emitter could not finish gives its cell back; the picker
// falls back to the pre-built path for the state.
void *Refuse(Gen &g, uint8_t *cell) {
  __glFreeCodeSpace(&g.gc->triRasterCache, cell);
  return nullptr;
}

void *Finish(Gen &g, uint8_t *cell) {
  GlContext *gc = g.gc;
  if (gc->ogs.failure) return Refuse(g, cell);
  __glNSCloseSpace(g.ns);
  gc->rasterNameSpace = g.ns;
  og_dump(&gc->ogs, g.spanlet ? "raster_spanlet" : "raster", g.start, uint32_t(g.cb - g.start));
  return g.start;
}

// The MMX body, behind the size test of a dual routine; false when the
// routine is complete without an x86 part (or the emitter failed).
bool MmxPart(Gen &g) {
  GlContext *gc = g.gc;
  og_warmup(&gc->ogs);
  og_buffer(&gc->ogs, g.start, g.start + kMmxLimit - 1);
  g.Declare(offsetof(FrSpan, sizeMeasure));
  OgCode *small = label(&gc->ogs);
  if (g.dual) {
    // |sizeMeasure| <= 50.0, compared by the bits of the positive floats.
    g.E(mov(&gc->ogs, eax, g.F(offsetof(FrSpan, sizeMeasure))));
    g.E(and_(&gc->ogs, eax, g.V(0x7FFFFFFF)));
    g.E(cmp(&gc->ogs, eax, fpk(&gc->ogs, 50.0)));
    g.E(jle(&gc->ogs, small));
  }
  BuildMMXRasterizer(g);
  if (gc->ogs.failure || !g.dual) return false;
  g.Place(small);
  return true;
}

}  // namespace
}  // namespace og_raster

using namespace og_raster;

uint32_t __glRasterKey2(GlContext *gc, GLbool8 spanletMode) {
  return RasterKeyOf(gc, spanletMode != 0).Word();
}

void *__glGenerateRasterizer(GlContext *gc, GLbool8 spanletMode) {
  const bool spanlet = spanletMode != 0;
  const uint32_t key1 = gc->polygon.shader.modeFlags & kKey1Mask;
  const RasterKey2 key2 = RasterKeyOf(gc, spanlet);
  OgNameSpace *ns = nullptr;
  void *found = nullptr;
  if (__glAllocCodeSpace(&gc->triRasterCache, key1, key2.Word(), &ns, &found)) {
    gc->rasterNameSpace = ns;
    return static_cast<uint8_t *>(found) + kDataArea;
  }
  uint8_t *const cell = static_cast<uint8_t *>(found);
  __glNSOpenSpace(ns);
  if (spanlet) ns->direct_map = 1;

  Gen g = {};
  g.gc = gc;
  g.ns = ns;
  g.start = g.cb = cell + kDataArea;
  g.end = cell + gc->constants.triRasterCacheSize;
  g.data = reinterpret_cast<uint8_t *>((uintptr_t(cell) + 7) & ~uintptr_t(7));
  g.key1 = key1;
  g.key2 = key2;
  g.flags = gc->polygon.shader.modeFlags;
  g.spanlet = spanlet;
  Decide(g);

  if (g.mmx && !MmxPart(g)) return Finish(g, cell);
  DeclareFields(g);
  if (gc->ogs.failure) return Refuse(g, cell);
  og_warmup(&gc->ogs);
  og_buffer(&gc->ogs, g.start, g.end);
  MakeDataVariables(g);
  EmitGuard(g);
  AllocateLocals(g);
  EmitTriangleSetupCode(g);
  EmitWalk(g);
  return Finish(g, cell);
}
