// The setup generator's driver: the key words, the cache cell, the outer
// part with its frame and continuation, and the order of the sections.
#include "codegen/raster/og_ras.h"

#include <initializer_list>

#include "codegen/og_cache.h"
#include "codegen/emitter/og_dump.h"
#include "codegen/raster/og_ras_planes.h"
#include "codegen/raster/og_ras_setup.h"
#include "core/gl_assert.h"
#include "fastraster/fr_setup.h"
#include "pixels/px_texture_cook.h"

using namespace og;

uint32_t __glSetupFramePoison = 0xFFFFFFFFu;

namespace og_setup {

uint32_t Gen::SpanPlace(size_t id) {
  if (!ns->direct_map && (id >= OG_NS_IDS || ns->offset[id] == OG_NS_UNPLACED)) {
    // Placing it now would change the layout hash the key was made from.
    og_fail(&gc->ogs, "the raster routine declares every span word the setup writes");
    return 0;
  }
  return __glNSWhereIs(ns, uint32_t(id), 4);
}

OgCode *Gen::Span(size_t id) { return mem2(&gc->ogs, value(&gc->ogs, int32_t(SpanPlace(id))), esp); }

GLenum EffectiveEnv(const GlContext *gc) {
  const GLenum env = gc->texture.env ? gc->texture.env[0].mode : GLenum(GL_MODULATE);
  const GlTextureObject *tex = gc->texture.current;
  if (env == GL_DECAL && tex && tex->baseFormat == GL_RGB) return GL_REPLACE;
  return env;
}

bool NeedColor(uint32_t flags, GLenum env) {
  return (flags & (__GL_SHADE_BLEND | __GL_SHADE_ALPHA_TEST)) || !(flags & __GL_SHADE_TEXTURE) ||
         env != GL_REPLACE;
}

namespace {

const GlTextureLevel *Level0(const GlContext *gc) {
  const GlTextureObject *tex = gc->texture.current;
  return tex && tex->levels ? tex->levels[0] : nullptr;
}

// The checking build's fill of the frame (see __glSetupFramePoison). esi
// and edi are free here: saved by the outer part, set by the body before
// it reads them.
void PoisonFrame(Gen &g) {
#ifdef VLX_CHECKING
  OgState *const ogs = &g.gc->ogs;
  OgCode *word = near_label(ogs);
  g.E(mov(ogs, esi, g.Abs(&__glSetupFramePoison)));
  g.E(mov(ogs, edi, g.V(int32_t(OG_SETUP_FRAME - 4))));
  g.Place(word);
  g.E(mov(ogs, mem(ogs, nullptr, esp, edi, 1), esi));
  g.E(sub(ogs, edi, g.V(4)));
  g.E(jge(ogs, word));
#else
  (void)g;
#endif
}

// The outer part: pushes, the frame and the call of the body, whose return
// address is the continuation every end of the triangle jumps through.
void Outer(Gen &g, OgCode *body) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  for (OgCode *r : {esi, edi, ebx, ecx, edx, ebp}) g.E(push(ogs, r));
  g.E(mov(ogs, g.Abs(&gc->setupStack), esp));
  g.E(mov(ogs, eax, edx));
  g.E(mov(ogs, ebx, g.At(esp, 28)));
  g.E(mov(ogs, ecx, g.At(esp, 32)));
  g.E(sub(ogs, esp, g.V(int32_t(OG_SETUP_FRAME))));
  g.E(and_(ogs, esp, g.V(-8)));
  PoisonFrame(g);
  g.E(call(ogs, body));
  g.E(mov(ogs, esp, g.Abs(&gc->setupStack)));
  for (OgCode *r : {ebp, edx, ecx, ebx, edi, esi}) g.E(pop(ogs, r));
  g.E(retn(ogs, g.V(8)));
}

void Body(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  g.E(pop(ogs, g.Abs(&gc->setupContinuation)));
  g.E(mov(ogs, ebp, g.V(int32_t(uintptr_t(g.data + kDataBias)))));
  AdjustVertices(g);
  CheckAndSort(g);
  DepthPlane(g);
  EdgesAndRows(g);
  BufferAddresses(g);
  FinishEdges(g);
  DepthAndColorPlanes(g);
  // One copy of the restoring code, shared with the rejection path.
  OgCode *restore = label(ogs);
  g.E(call(ogs, restore));
  TexturePlanes(g);
  TriangleWords(g);
  g.E(mov(ogs, ecx, g.V(int32_t(uintptr_t(gc)))));
  g.E(mov(ogs, edx, esp));
  g.E(jmpi(ogs, g.Abs(&gc->procs.fillTriangleSpans)));
  PlaneSubroutines(g);
  HalfPixelOutOfRange(g);
  // Rejected: nothing drawn, the vertices as they came.
  g.Place(g.rejectCw);
  g.E(fstp(ogs, st0));  // the reciprocal area
  g.Place(g.rejectWord);
  g.E(fldcw(ogs, g.D(kCallerCw)));
  g.Place(g.reject);
  g.E(call(ogs, restore));
  g.E(xor_(ogs, eax, eax));
  g.E(jmpi(ogs, g.Abs(&gc->setupContinuation)));
  g.Place(restore);
  RestoreVertices(g);
  g.E(ret(ogs));
}

}  // namespace
}  // namespace og_setup

using namespace og_setup;

SetupKey2 __glSetupStateBits(GlContext *gc, GLbool8 spanletMode) {
  const uint32_t flags = gc->polygon.shader.modeFlags;
  const bool texturing = (flags & __GL_SHADE_TEXTURE) != 0;
  const GLenum env = texturing ? EffectiveEnv(gc) : GLenum(0);
  const GlTextureLevel *level = Level0(gc);
  SetupKey2 key;
  key.spanlet = spanletMode != 0;
  key.auxImage = !spanletMode && (flags & __GL_SHADE_RGB) && texturing &&
                 !(flags & (__GL_SHADE_DITHER | __GL_SHADE_BLEND)) && env == GL_REPLACE && level &&
                 __glCookedTextureFits(gc, level);
  key.replacingTexture = texturing && env == GL_REPLACE;
  key.effectiveDepth = (flags & __GL_SHADE_DEPTH_TEST) &&
                       (gc->state.depth.writeEnable || gc->state.depth.testFunc != GL_ALWAYS);
  key.doubleStore = gc->drawBoth != 0;
  key.levelOfDetail = texturing && (flags & __GL_SHADE_LOD);
  return key;
}

void *__glGenerateSetup(GlContext *gc, GLbool8 spanletMode) {
  OgNameSpace *ns = gc->rasterNameSpace;
  if (ns == nullptr) return nullptr;
  SetupKey2 key2 = __glSetupStateBits(gc, spanletMode);
  key2.layoutHash = ns->hash & 0x3FFFFFFu;
  const uint32_t key1 = gc->polygon.shader.modeFlags;
  void *code = nullptr;
  if (__glAllocCodeSpace(&gc->triSetupCache, key1, key2.Word(), nullptr, &code)) return code;

  og_warmup(&gc->ogs);
  uint8_t *const start = static_cast<uint8_t *>(code);
  og_buffer(&gc->ogs, start, start + OG_SETUP_CODE_LIMIT);
  Gen g = {};
  g.gc = gc;
  g.cb = start;
  g.ns = ns;
  g.flags = key1;
  g.key2 = key2;
  g.spanlet = spanletMode != 0;
  g.needColor = NeedColor(key1, (key1 & __GL_SHADE_TEXTURE) ? EffectiveEnv(gc) : GLenum(0));
  g.data = reinterpret_cast<uint8_t *>((uintptr_t(gc->triSetupData) + 7) & ~uintptr_t(7));
  g.reject = label(&gc->ogs);
  g.rejectCw = label(&gc->ogs);
  g.rejectWord = label(&gc->ogs);
  g.fixedPlane = near_label(&gc->ogs);
  g.floatPlane = near_label(&gc->ogs);
  g.triples = kScratchTriples;

  OgCode *body = label(&gc->ogs);
  Outer(g, body);
  g.Place(body);
  Body(g);
  WriteOffsetTable(g, start + OG_SETUP_CODE_LIMIT);
  if (g.triples > gc->constants.triSetupDataSize - 8)
    og_fail(&gc->ogs, "the setup's variables fit the data area");

  if (gc->ogs.failure) {
    // The picker falls back to the pre-built set-up for this state.
    __glFreeCodeSpace(&gc->triSetupCache, code);
    return nullptr;
  }
  og_dump(&gc->ogs, "setup", start, uint32_t(g.cb - start));
  return code;
}
