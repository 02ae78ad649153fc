// What the point procedures share: the vertex as a point reads it (pixel
// centres at whole numbers, depth in buffer units, colour in buffer units),
// the fragment it starts from, and the store that also clips.
#pragma once

#include <math.h>

#include "core/context.h"
#include "core/gl_convert.h"
#include "raster/s_store.h"

namespace point_prepare {

// Beyond this a float keeps no fraction of a pixel and no drawable is
// near; NaN fails the test too.
constexpr GLfloat kMaxCoord = 4194304.0f;  // 2^22

struct Prepared {
  GLfloat x, y;  // window x, y plus a half
  GlFragment frag;  // z and colour set
};

// Window z in buffer units as stored, moved by the offset of a polygon's
// corners (gc->polygon.depthBias) exactly and then held to the buffer's
// range.
inline uint32_t Depth(const GlContext *gc, GLfloat windowZ) {
  const GLfloat z = windowZ * gc->constants.depthMax;
  const double bias = gc->polygon.depthBias;
  if (bias == 0.0) return __glTruncateToUint(double(z));
  const double moved = double(z) + bias, top = gc->depthBuffer.scale;
  return __glTruncateToUint(moved > top ? top : moved);
}

// False when the point lies nowhere a pixel could be drawn.
inline bool Prepare(const GlContext *gc, const GlVertex *v, Prepared *p) {
  if (!gc->drawBuffer) return false;
  if (!(fabsf(v->window.x) <= kMaxCoord && fabsf(v->window.y) <= kMaxCoord)) return false;
  const GlConstants &k = gc->constants;
  p->x = v->window.x + 0.5f;
  p->y = v->window.y + 0.5f;
  p->frag = GlFragment{};
  p->frag.z = Depth(gc, v->window.z);
  if (v->color) {
    const GlColor &c = *v->color;
    // By component name: the rescale words are stored red, blue, green, alpha.
    p->frag.color = {c.r * k.redRescale, c.g * k.greenRescale, c.b * k.blueRescale,
                     c.a * k.alphaRescale};
  }
  return true;
}

// The draw buffer's own store tests nothing: the clip box then comes from
// __glDoStore.
inline GlFragmentStoreProc ClippedStore(const GlContext *gc) {
  const GlFragmentStoreProc store = gc->procs.store;
  return store == gc->procs.cfbStore || !store ? __glDoStore : store;
}

// The columns [x0, x1) and rows [y0, y1) of a square that lie inside the
// clip box: all a point can draw (empty when none).
struct Walk {
  int32_t x0, y0, x1, y1;
};
inline Walk InClipBox(const GlContext *gc, int32_t x, int32_t y, int32_t columns, int32_t rows) {
  const int32_t *box = gc->transform.clipBox;
  // In 64 bits: a square at the far end of the range must not wrap round.
  const auto clamp = [](int64_t v, int32_t lo, int32_t hi) {
    return int32_t(v < lo ? lo : v > hi ? hi : v);
  };
  Walk w = {clamp(x, box[0], box[2]), clamp(y, box[1], box[3]),
            clamp(int64_t(x) + columns, box[0], box[2]), clamp(int64_t(y) + rows, box[1], box[3])};
  if (w.x1 < w.x0) w.x1 = w.x0;
  if (w.y1 < w.y0) w.y1 = w.y0;
  return w;
}

// Textures the fragment colour at the vertex's s, t, q with a level-of-detail
// factor of one.
inline void Texture(GlContext *gc, const GlVertex *v, GlColor *color) {
  if (!(gc->polygon.shader.modeFlags & __GL_SHADE_TEXTURE) || !gc->procs.texture) return;
  const GLfloat qInv = gc->constants.one / v->texture.w;
  gc->procs.texture(gc, color, v->texture.x * qInv, v->texture.y * qInv, gc->constants.one);
}

}  // namespace point_prepare
