// The window clipper of front-buffer drawing: a filled triangle is drawn
// whole once per visible rectangle of the drawable, with that rectangle
// (kept inside the clip box) as the clip box. Every rasterizer then decides
// each edge of the triangle as it was given, and a partly hidden window
// draws, in what shows, exactly what it would draw uncovered.
#include <stdint.h>

#include <initializer_list>

#include "core/context.h"
#include "core/drawable.h"
#include "core/s_entry.h"
#include "geometry/s_pgclip.h"
#include "raster/s_tri_render_face.h"

namespace {

// The triangle's extent in biased window coordinates. A NaN coordinate
// fails every comparison and so excludes no rectangle: the rasterizers
// draw nothing for it.
struct Extent {
  GLfloat x0, y0, x1, y1;
};

Extent ExtentOf(const GlVertex *a, const GlVertex *b, const GlVertex *c) {
  Extent e = {a->window.x, a->window.y, a->window.x, a->window.y};
  for (const GlVertex *v : {b, c}) {
    if (v->window.x < e.x0) e.x0 = v->window.x;
    if (v->window.x > e.x1) e.x1 = v->window.x;
    if (v->window.y < e.y0) e.y0 = v->window.y;
    if (v->window.y > e.y1) e.y1 = v->window.y;
  }
  return e;
}

// Whether the triangle may cover a pixel of the box (biased, end
// exclusive): a pixel's centre lies half a pixel inside its square, so a
// triangle that stays left of the box's first column's left side, say,
// covers none of it.
bool Reaches(const Extent &e, const int32_t box[4]) {
  return !(e.x1 <= GLfloat(box[0]) || e.x0 >= GLfloat(box[2]) || e.y1 <= GLfloat(box[1]) ||
           e.y0 >= GLfloat(box[3]));
}

// Whether the face the triangle shows is filled. Its edges or corners, in
// polygon mode GL_LINE or GL_POINT, keep to the window's rectangles by
// themselves, each drawn once with its own vertices.
bool Filled(const GlContext *gc, const GlVertex *a, const GlVertex *b, const GlVertex *c) {
  const uint32_t face = __glTriangleFace(gc, __glTriangleArea(a, b, c));
  return face != gc->polygon.cullFace && gc->polygon.mode[face] == __GL_POLYGON_MODE_FILL;
}

}  // namespace

bool __glWholeDrawableVisible(const GlContext *gc, const GlDrawable *d) {
  if (d->clipCount != 1 || !gc->transform.viewportInside) return false;
  const GlRect &r = d->clipRects[0];
  const int32_t *box = gc->transform.clipBox;
  const int32_t dx = gc->constants.viewportXAdjust, dy = gc->constants.viewportYAdjust;
  return r.x0 == box[0] - dx && r.y0 == box[1] - dy && r.x1 == box[2] - dx && r.y1 == box[3] - dy;
}

bool __glWindowCutsTriangles(const GlContext *gc) {
  const GlDrawable *d = gc->drawablePrivate;
  return (gc->polygon.shader.modeFlags & __GL_SHADE_FRONT_BUFFER) && d && d->clipRects &&
         d->clipCount > 0 && !__glWholeDrawableVisible(gc, d);
}

bool __glTrianglesClipToBox(const GlContext *gc) {
  return !gc->transform.viewportInside || gc->transform.windowCut;
}

void __glFollowWindowCut(GlContext *gc) {
  if (!(gc->polygon.shader.modeFlags & __GL_SHADE_FRONT_BUFFER) ||
      uint32_t(__glWindowCutsTriangles(gc)) == gc->transform.windowCut)
    return;
  // The primitive under way goes on with the new procedures, as after a
  // resize the lock delivers.
  const auto mode = gc->beginMode;
  __glDelayValidate(gc, __GL_DIRTY_GENERIC);
  gc->procs.validate(gc);
  gc->beginMode = mode;
}

void GLFASTCALL __glClipAndRenderTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c) {
  const GlDrawable *drawable = gc->drawablePrivate;
  if (!drawable || drawable->clipCount <= 0 || !drawable->clipRects) return;
  // Procedures picked for the window whole cannot keep to a rectangle.
  __glFollowWindowCut(gc);
  const GlTriangleProc render = gc->procs.renderClippedTriangle;
  if (__glWholeDrawableVisible(gc, drawable) || !Filled(gc, a, b, c)) {
    render(gc, a, b, c);
    return;
  }
  int32_t *box = gc->transform.clipBox;
  const int32_t whole[4] = {box[0], box[1], box[2], box[3]};
  const int32_t dx = gc->constants.viewportXAdjust, dy = gc->constants.viewportYAdjust;
  const Extent extent = ExtentOf(a, b, c);
  for (int32_t i = 0; i < drawable->clipCount; ++i) {
    const GlRect &r = drawable->clipRects[i];
    // In 64 bits: a rectangle far off the window must not wrap round.
    const auto inside = [](int64_t v, int32_t lo, int32_t hi) {
      return int32_t(v < lo ? lo : v > hi ? hi : v);
    };
    const int32_t piece[4] = {inside(int64_t(r.x0) + dx, whole[0], whole[2]),
                              inside(int64_t(r.y0) + dy, whole[1], whole[3]),
                              inside(int64_t(r.x1) + dx, whole[0], whole[2]),
                              inside(int64_t(r.y1) + dy, whole[1], whole[3])};
    if (piece[0] >= piece[2] || piece[1] >= piece[3] || !Reaches(extent, piece)) continue;
    for (int k = 0; k < 4; ++k) box[k] = piece[k];
    render(gc, a, b, c);
  }
  for (int k = 0; k < 4; ++k) box[k] = whole[k];
}
