// Primitives the hardware procedures hand back to software: drawn by the
// procedures the generic pickers chose beneath them, after the chip's queued
// work, with colours fogged as the chip would have fogged them.
#include "core/context.h"
#include "raster/s_shader.h"
#include "sis/sis_context.h"
#include "sis/sis_context_ops.h"
#include "sis/sis_primitives.h"

namespace {

// While alive, the vertices' colours are fogged: with fog in hardware the
// vertex pipeline leaves smooth-shaded colours for the chip to fog, and the
// software procedures take them as they are. Flat-shaded fog is the
// software procedures' own (their flat-fog wrappers).
class FoggedColors {
 public:
  FoggedColors(GlContext *gc, GlVertex *const *v, int n) {
    const uint32_t flags = gc->polygon.shader.modeFlags;
    if (!gc->fogInHardware || !(flags & __GL_SHADE_FOG) || !(flags & __GL_SHADE_SMOOTH_LIGHT) ||
        (flags & __GL_SHADE_FRAGMENT_FOG) || gc->procs.fogColor == nullptr)
      return;
    // Fogged first, then pointed at: two vertices may share a colour.
    for (int i = 0; i < n; i++)
      if (v[i]->color != nullptr) gc->procs.fogColor(gc, &fogged_[i], v[i]->color, v[i]->fog);
    for (int i = 0; i < n; i++) {
      if (v[i]->color == nullptr) continue;
      v_[count_] = v[i];
      saved_[count_++] = v[i]->color;
      v[i]->color = &fogged_[i];
    }
  }
  ~FoggedColors() {
    for (int i = count_ - 1; i >= 0; i--) v_[i]->color = saved_[i];
  }
  FoggedColors(const FoggedColors &) = delete;
  FoggedColors &operator=(const FoggedColors &) = delete;

 private:
  GlVertex *v_[3] = {};
  GlColor *saved_[3] = {};
  GlColor fogged_[3] = {};
  int count_ = 0;
};

}  // namespace

namespace sis {

void SoftTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c) {
  GlSiSTail *sis = __glSiSTail(gc);
  if (sis->softFillTriangle == nullptr) return;
  // What the chip was sent lands before what software draws.
  WaitIdle(gc);
  GlVertex *const v[3] = {a, b, c};
  FoggedColors fogged(gc, v, 3);
  uint32_t &flags = gc->polygon.shader.modeFlags;
  const uint32_t stateFlags = flags;
  flags = sis->softTriangleFlags;
  sis->softFillTriangle(gc, a, b, c);
  flags = stateFlags;
}

void SoftLine(GlContext *gc, GlVertex *a, GlVertex *b) {
  GlSiSTail *sis = __glSiSTail(gc);
  if (sis->softRenderLine == nullptr) return;
  WaitIdle(gc);
  GlVertex *const v[2] = {a, b};
  FoggedColors fogged(gc, v, 2);
  sis->softRenderLine(gc, a, b);
}

void SoftPoint(GlContext *gc, GlVertex *p) {
  GlSiSTail *sis = __glSiSTail(gc);
  if (sis->softRenderPoint == nullptr) return;
  WaitIdle(gc);
  FoggedColors fogged(gc, &p, 1);
  sis->softRenderPoint(gc, p);
}

}  // namespace sis
