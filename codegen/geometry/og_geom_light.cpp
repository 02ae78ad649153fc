// Lighting fragments of the compiled vertex routine: whether lighting can
// be generated for the current state, and the lighting of the front colour
// with infinite lights in object space. The light list is walked at
// generation; every light and material value is read from its own address
// when the code runs, so that a changed colour needs no new routine.
#include <stddef.h>

#include "codegen/emitter/og.h"
#include "codegen/geometry/og_geom.h"
#include "codegen/og_gen.h"
#include "core/context.h"
#include "geometry/s_vertex.h"
#include "raster/s_shader.h"

using namespace og;

namespace {

// Component c of the normal at esi.
OgCode *Normal(OgGen &g, int c) { return g.At(esi, 4 * c); }
// Channel c of the front colour of the record at edi.
OgCode *Front(OgGen &g, int c) {
  return g.At(edi, int32_t(offsetof(GlVertex, colors) + 4 * size_t(c)));
}

// A light's fields are read through ecx, which holds the light's address
// plus this: every field the lighting reads is then a byte's displacement
// away, which keeps eight lights within a routine's cell.
constexpr int32_t kLightBase = 96;

// ecx = the light's base.
void LoadLight(OgGen &g, const GlLightCache *l) {
  g.E(mov(&g.gc->ogs, ecx, g.V(int32_t(uintptr_t(l) + kLightBase))));
}

// A field of `l` through ecx.
OgCode *Field(OgGen &g, const GlLightCache *l, const void *field) {
  const intptr_t at = static_cast<const uint8_t *>(field) - reinterpret_cast<const uint8_t *>(l);
  return g.At(ecx, int32_t(at) - kLightBase);
}

// st0 = N . v for the three floats of `l` at v.
void Dot(OgGen &g, const GlLightCache *l, const GLfloat *v) {
  OgState *const ogs = &g.gc->ogs;
  g.E(fld(ogs, Normal(g, 0)));
  g.E(fmul(ogs, Field(g, l, &v[0])));
  g.E(fld(ogs, Normal(g, 1)));
  g.E(fmul(ogs, Field(g, l, &v[1])));
  g.E(faddp(ogs, st1, st0));
  g.E(fld(ogs, Normal(g, 2)));
  g.E(fmul(ogs, Field(g, l, &v[2])));
  g.E(faddp(ogs, st1, st0));
}

// Pops st0 into `var` and jumps to `notPositive` when its bit pattern, as a
// signed word, is not above zero (+0.0, negative or a negative NaN).
void PopAndTest(OgGen &g, OgCode *var, OgCode *notPositive) {
  OgState *const ogs = &g.gc->ogs;
  g.E(fstp(ogs, var));
  g.E(mov(ogs, eax, var));
  g.E(test(ogs, eax, eax));
  g.E(jle(ogs, notPositive));
}

// acc += st0 x factor, st0 kept.
void AddScaled(OgGen &g, OgCode *acc, OgCode *factor) {
  OgState *const ogs = &g.gc->ogs;
  g.E(fld(ogs, st0));
  g.E(fmul(ogs, factor));
  g.E(fadd(ogs, acc));
  g.E(fstp(ogs, acc));
}

// st0 = the material's specular table at the index of t (in `dot`) x scale,
// rounded to nearest by the store (the caller's mode), limited to 255. The
// store rounds already: adding one half first would take the next entry
// for every fraction from one half on, one step above the C lighting.
void SpecularFactor(OgGen &g, OgCode *dot) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const GlMaterialCache &mc = gc->light.materialCache[0];
  OgCode *inTable = near_label(ogs);
  g.E(fld(ogs, dot));
  g.E(fmul(ogs, g.Abs(&mc.scale)));
  g.E(fistp(ogs, dot));
  g.E(mov(ogs, eax, dot));
  g.E(cmp(ogs, eax, g.V(255)));
  g.E(jle(ogs, inTable));
  g.E(mov(ogs, eax, g.V(255)));
  g.Place(inTable);
  g.E(mov(ogs, ecx, g.Abs(&mc.specTable)));
  g.E(fld(ogs, mem(ogs, nullptr, ecx, eax, 4)));
}

// Stores the float bit pattern in eax to `dst`, limited to the word at `limit`.
void StoreLimited(OgGen &g, OgCode *dst, const GLfloat *limit) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *within = near_label(ogs);
  g.E(mov(ogs, ecx, g.Abs(limit)));
  g.E(cmp(ogs, eax, ecx));
  g.E(jle(ogs, within));
  g.E(mov(ogs, eax, ecx));
  g.Place(within);
  g.E(mov(ogs, dst, eax));
}

// The RGBA result from the accumulators (or the base colour), then alpha.
void StoreColor(OgGen &g, OgCode *const acc[3]) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const GlConstants &c = gc->constants;
  const GLfloat *scales[3] = {&c.redScale, &c.greenScale, &c.blueScale};
  for (int ch = 0; ch < 3; ch++) {
    g.E(mov(ogs, eax, acc[ch]));
    StoreLimited(g, Front(g, ch), scales[ch]);
  }
  if (gc->polygon.shader.modeFlags & __GL_SHADE_ALPHA) {
    g.E(mov(ogs, eax, g.Abs(&gc->light.materialCache[0].alpha)));
    g.E(mov(ogs, Front(g, 3), eax));
  }
}

}  // namespace

uint32_t what_needs(GlContext *gc) {
  const uint32_t needs = gc->vertexBuffer.baseNeeds | gc->vertexBuffer.frontNeeds;
  if (!(needs & __GL_HAS_FRONT_COLOR)) return needs;
  for (const GlLightCache *l = gc->light.sources; l; l = l->next)
    if (l->slowPath) return 0;
  const uint32_t general = gc->state.enables.general;
  const GlTransform *mv = gc->transform.modelView;
  if (gc->polygon.shader.modeFlags & __GL_SHADE_TWOSIDED) return 0;
  if (!(general & __GL_LIGHTING_ENABLE)) return 0;
  if (general & (__GL_FOG_ENABLE | __GL_NORMALIZE_ENABLE)) return 0;
  if (mv == nullptr || mv->inverseTranspose.matrixType == __GL_MT_GENERAL) return 0;
  return needs;
}

void do_light(OgGen &g, OgCode *, OgCode *, OgCode *, OgCode *r, OgCode *green, OgCode *b,
              OgCode *dot) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const bool ci = gc->modes.colorIndexMode != 0;
  const GlLightMachine &lm = gc->light;
  const GlMaterial &m = gc->state.light.front;
  const GlMaterialCache &mc = lm.materialCache[0];
  OgCode *const acc[3] = {r, green, b};
  OgCode *away = label(ogs), *end = label(ogs);
  const bool single = lm.sources && !lm.sources->next;

  // 1. The accumulators: the base colour, or no diffuse and no specular.
  for (int ch = 0; ch < 3; ch++) {
    if (ci) {
      if (ch < 2) g.E(mov(ogs, acc[ch], g.V(0)));
    } else {
      g.E(mov(ogs, eax, g.Abs(&(&lm.baseColor.r)[ch])));
      g.E(mov(ogs, acc[ch], eax));
    }
  }
  // 2. Each enabled light, in list order.
  for (const GlLightCache *l = lm.sources; l; l = l->next) {
    OgCode *next = label(ogs), *noSpecular = near_label(ogs);
    LoadLight(g, l);
    Dot(g, l, &l->unitVPpliObj.x);
    PopAndTest(g, dot, single ? away : next);
    g.E(fld(ogs, dot));
    if (ci) {
      AddScaled(g, r, Field(g, l, &l->dli));
    } else {
      for (int ch = 0; ch < 3; ch++)
        AddScaled(g, acc[ch], Field(g, l, &(&l->face[0].diffuse.r)[ch]));
    }
    g.E(fstp(ogs, st0));
    Dot(g, l, &l->hHatObj.x);
    g.E(fsub(ogs, g.Abs(&mc.threshold)));
    PopAndTest(g, dot, noSpecular);
    SpecularFactor(g, dot);  // takes ecx
    LoadLight(g, l);
    if (ci) {
      AddScaled(g, green, Field(g, l, &l->sli));
    } else {
      for (int ch = 0; ch < 3; ch++)
        AddScaled(g, acc[ch], Field(g, l, &(&l->face[0].specular.r)[ch]));
    }
    g.E(fstp(ogs, st0));
    g.Place(noSpecular);
    g.Place(next);
  }
  // 3. The result.
  if (ci) {
    // ambient + d (1 - s) (diffuse - ambient) + s (specular - ambient),
    // never beyond the specular index.
    g.E(fld(ogs, g.Abs(&gc->constants.one)));
    g.E(fsub(ogs, green));
    g.E(fmul(ogs, r));
    g.E(fmul(ogs, g.Abs(&mc.ddsIndex[0])));
    g.E(fld(ogs, green));
    g.E(fmul(ogs, g.Abs(&mc.ddsIndex[1])));
    g.E(faddp(ogs, st1, st0));
    g.E(fadd(ogs, g.Abs(&m.cmapa)));
    g.E(fstp(ogs, dot));
    g.E(mov(ogs, eax, dot));
    StoreLimited(g, Front(g, 0), &m.cmaps);
  } else {
    StoreColor(g, acc);
  }
  g.E(jmp(ogs, end));
  // 4. The one light faces away: the base colour, or the ambient index.
  g.Place(away);
  if (ci) {
    g.E(mov(ogs, eax, g.Abs(&m.cmapa)));
    g.E(mov(ogs, Front(g, 0), eax));
  } else {
    OgCode *const base[3] = {g.Abs(&lm.baseColor.r), g.Abs(&lm.baseColor.g),
                             g.Abs(&lm.baseColor.b)};
    StoreColor(g, base);
  }
  g.Place(end);
}
