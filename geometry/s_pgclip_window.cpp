// The window-space triangle clipper of front-buffer drawing: each triangle
// is cut to every visible rectangle of the drawable in turn, and each portion
// goes to procs.renderClippedTriangle as a fan.
#include <math.h>
#include <stdint.h>

#include "core/context.h"
#include "core/drawable.h"
#include "geometry/s_pgclip.h"
#include "raster/s_depth_plane.h"

namespace {

constexpr uint32_t kBoundary = __GL_HAS_EDGEFLAG_BOUNDARY;

// A convex portion crosses each rectangle edge at most twice, so each of the
// four edges adds at most one vertex to the list and makes at most two new
// ones. A pass that finds a third crossing gives the portion up, which keeps
// every list and the record pool inside these sizes whatever the input.
constexpr int kRectEdges = 4;
constexpr int kMaxCrossings = 2;
constexpr int kCopies = 3;
constexpr int kListEntries = kCopies + kRectEdges;       // 7
constexpr int kNewRecords = kMaxCrossings * kRectEdges;  // 8
constexpr int kRecords = kCopies + kNewRecords;          // 11
static_assert(kListEntries == 7 && kNewRecords == 8, "the window clipper's fixed lists");

struct RectEdge {
  uint32_t bit;
  bool isX;  // a bound on window x (else on window y)
};

// Left, right, first y bound, second y bound: the order every triangle is
// cut in.
constexpr RectEdge kEdges[kRectEdges] = {
    {__GL_CLIP2D_LEFT, true},
    {__GL_CLIP2D_RIGHT, true},
    {__GL_CLIP2D_BOTTOM, false},
    {__GL_CLIP2D_TOP, false},
};

GLfloat EdgeBound(const GlContext *gc, const GlRect *rect, int edge) {
  const GLfloat xBias = gc->constants.fviewportXAdjust;
  const GLfloat yBias = gc->constants.fviewportYAdjust;
  switch (edge) {
    case 0:
      return GLfloat(rect->x0) + xBias;
    case 1:
      return GLfloat(rect->x1) + xBias;
    case 2:
      return GLfloat(rect->y0) + yBias;
    default:
      return GLfloat(rect->y1) + yBias;
  }
}

GLfloat Lerp(GLfloat a, GLfloat b, GLfloat t) { return (a - b) * t + b; }

// The uncut triangle's window depth as a plane, in double. A cut corner's
// position is rounded to a float (1/2048 of a pixel at the biased
// coordinates); depth taken along the cut side would belong to the
// unrounded point, and on a steep triangle that misplacement tilts a small
// piece's plane by thousands of 32-bit depth units. Taken from the plane
// at the rounded position, every corner lies on the triangle's plane up to
// the rounding of its own depth.
struct DepthPlane {
  double x, y, z;  // at the first vertex
  double dzdx, dzdy;
  double zMin, zMax;  // inside the triangle the plane stays between these
  bool valid;         // false for no area or coordinates that are not finite
};

DepthPlane PlaneOf(const GlVertex *a, const GlVertex *b, const GlVertex *c) {
  DepthPlane p;
  p.x = a->window.x, p.y = a->window.y, p.z = a->window.z;
  const double bx = b->window.x - p.x, by = b->window.y - p.y, bz = b->window.z - p.z;
  const double cx = c->window.x - p.x, cy = c->window.y - p.y, cz = c->window.z - p.z;
  const double det = bx * cy - cx * by;
  p.dzdx = (bz * cy - cz * by) / det;
  p.dzdy = (cz * bx - bz * cx) / det;
  p.zMin = fmin(p.z, fmin(b->window.z, c->window.z));
  p.zMax = fmax(p.z, fmax(b->window.z, c->window.z));
  p.valid = det != 0 && isfinite(p.dzdx) && isfinite(p.dzdy) && isfinite(p.zMin) &&
            isfinite(p.zMax);
  return p;
}

// A corner off the triangle by its rounding may see the plane a hair past
// the triangle's depth range; it is kept inside.
GLfloat DepthAt(const DepthPlane &p, GLfloat x, GLfloat y) {
  const double z = p.z + p.dzdx * (x - p.x) + p.dzdy * (y - p.y);
  return GLfloat(fmin(fmax(z, p.zMin), p.zMax));
}

// The three copies and the records new vertices take; the new ones are
// handed out afresh for every rectangle.
struct RecordPool {
  GlClipVertex2D records[kRecords];
  int used;
};

// Makes the vertex where the boundary of `edge` cuts cur -> next. The edge
// is always cut from the same end (the one with the smaller window x, then
// smaller y), so a side two triangles share is cut bit-identically; only
// depth comes from each triangle's own plane.
void CutEdge(GlContext *gc, const GlRect *rect, int edge, GLfloat bound, const DepthPlane &plane,
             GlClipVertex2D *cur, GlClipVertex2D *next, GlClipVertex2D *made) {
  const RectEdge &e = kEdges[edge];
  GlClipVertex2D *p1 = cur, *p2 = next;
  const bool swapped = p2->v.window.x > p1->v.window.x ||
                       (p2->v.window.x == p1->v.window.x && p2->v.window.y > p1->v.window.y);
  if (swapped) {
    p1 = next;
    p2 = cur;
  }
  const GlVertex &a = p1->v, &b = p2->v;
  GlVertex &v = made->v;
  v.color = &v.colors[__GL_FRONTFACE];
  GLfloat t;
  if (e.isX) {
    t = (b.window.x - bound) / (b.window.x - a.window.x);
    v.window.x = bound;
    v.window.y = Lerp(a.window.y, b.window.y, t);
  } else {
    t = (b.window.y - bound) / (b.window.y - a.window.y);
    v.window.y = bound;
    v.window.x = Lerp(a.window.x, b.window.x, t);
  }
  v.window.z = plane.valid ? DepthAt(plane, v.window.x, v.window.y)
                           : Lerp(a.window.z, b.window.z, t);
  gc->procs.polygonClipParam(gc, &v, &a, &b, t);
  // The rasterizer steps s, t, q and fog linearly in window space: take
  // them from there rather than from the clip-space interpolation.
  v.texture.x = Lerp(a.texture.x, b.texture.x, t);
  v.texture.y = Lerp(a.texture.y, b.texture.y, t);
  v.texture.w = Lerp(a.texture.w, b.texture.w, t);
  if ((gc->state.enables.general & __GL_FOG_ENABLE) &&
      (gc->polygon.shader.modeFlags & __GL_SHADE_FOG))
    v.fog = Lerp(a.fog, b.fog, t);
  // The portion of a side that enters the rectangle keeps the side's
  // boundary flag; a side along the rectangle is never a boundary.
  if (!swapped && (p1->outcode & e.bit))
    v.has = a.has;
  else if (swapped && (p2->outcode & e.bit))
    v.has = (b.has & kBoundary) | (a.has & ~kBoundary);
  else
    v.has = a.has & ~kBoundary;
  __glCalc2DOutcode(gc, made, rect);
  made->outcode &= ~e.bit;
}

// One rectangle edge: from `in` (n entries) into `out`. Returns the count
// written, 0 when the portion is given up.
int ClipToEdge(GlContext *gc, const GlRect *rect, int edge, const DepthPlane &plane,
               GlClipVertex2D **in, int n, GlClipVertex2D **out, RecordPool *pool) {
  const uint32_t bit = kEdges[edge].bit;
  const GLfloat bound = EdgeBound(gc, rect, edge);
  int count = 0, crossings = 0;
  for (int i = 0; i < n; ++i) {
    GlClipVertex2D *cur = in[i];
    GlClipVertex2D *next = in[i + 1 < n ? i + 1 : 0];
    if (!(cur->outcode & bit)) {
      if (count == kListEntries) return 0;
      out[count++] = cur;
    }
    if ((cur->outcode ^ next->outcode) & bit) {
      // A third crossing: the portion is not convex (a cut towards an
      // infinite corner lands at NaN, which no bound excludes); draw
      // nothing rather than a wrong fan. The size checks only back this up.
      if (++crossings > kMaxCrossings) return 0;
      if (count == kListEntries || pool->used == kRecords) return 0;
      GlClipVertex2D *made = &pool->records[pool->used++];
      CutEdge(gc, rect, edge, bound, plane, cur, next, made);
      out[count++] = made;
    }
  }
  return count;
}

void CopyVertex(GlClipVertex2D *copy, const GlVertex *v) {
  copy->v = *v;
  // Keep the face the colour pointer chose, but in the copy's own record.
  if (v->color == &v->colors[__GL_FRONTFACE] || v->color == &v->colors[__GL_BACKFACE])
    copy->v.color = &copy->v.colors[v->color - v->colors];
}

}  // namespace

bool __glWholeDrawableVisible(const GlContext *gc, const GlDrawable *d) {
  if (d->clipCount != 1 || !gc->transform.viewportInside) return false;
  const GlRect &r = d->clipRects[0];
  const int32_t *box = gc->transform.clipBox;
  const int32_t dx = gc->constants.viewportXAdjust, dy = gc->constants.viewportYAdjust;
  return r.x0 == box[0] - dx && r.y0 == box[1] - dy && r.x1 == box[2] - dx && r.y1 == box[3] - dy;
}

void GLFASTCALL __glClipAndRenderTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c) {
  const GlDrawable *drawable = gc->drawablePrivate;
  if (!drawable || drawable->clipCount <= 0 || !drawable->clipRects) return;
  const GlTriangleProc render = gc->procs.renderClippedTriangle;
  if (__glWholeDrawableVisible(gc, drawable)) {
    render(gc, a, b, c);
    return;
  }

  const uint32_t needs = gc->vertexBuffer.frontNeeds | gc->vertexBuffer.backNeeds;
  GlVertex *const originals[kCopies] = {a, b, c};
  for (GlVertex *v : originals) {
    if (needs & ~v->has)
      gc->procs.validateVertex[(v->has & __GL_HAS_SIZE_MASK) >> 14](gc, v, needs);
  }

  // Made at the first rectangle that cuts the triangle; most take it whole
  // or not at all. The pieces store the depths of the uncut triangle: its
  // integer plane is held for them.
  DepthPlane plane{};
  GlDepthPlane held;
  bool planeMade = false;
  RecordPool pool;
  for (int i = 0; i < kCopies; ++i) CopyVertex(&pool.records[i], originals[i]);

  GlClipVertex2D *lists[2][kListEntries];
  for (int r = 0; r < drawable->clipCount; ++r) {
    const GlRect *rect = &drawable->clipRects[r];
    GlClipVertex2D *ca = &pool.records[0], *cb = &pool.records[1], *cc = &pool.records[2];
    __glCalc2DOutcode(gc, ca, rect);
    __glCalc2DOutcode(gc, cb, rect);
    __glCalc2DOutcode(gc, cc, rect);
    if ((ca->outcode | cb->outcode | cc->outcode) == 0) {
      render(gc, a, b, c);
      continue;
    }
    if (ca->outcode & cb->outcode & cc->outcode) continue;
    if (!planeMade) {
      plane = PlaneOf(a, b, c);
      if (__glDepthPlaneReaches(&a->window) && __glDepthPlaneReaches(&b->window) &&
          __glDepthPlaneReaches(&c->window)) {
        __glDepthPlane(gc, &held, &a->window, &b->window, &c->window);
        gc->polygon.heldPlane = &held;
      }
      planeMade = true;
    }

    pool.used = kCopies;
    GlClipVertex2D **list = lists[0];
    list[0] = ca;
    list[1] = cb;
    list[2] = cc;
    int n = kCopies;
    for (int edge = 0; edge < kRectEdges && n >= 3; ++edge) {
      GlClipVertex2D **out = lists[(edge + 1) & 1];
      n = ClipToEdge(gc, rect, edge, plane, list, n, out, &pool);
      list = out;
    }
    if (n < 3) continue;
    GlVertex *fan[kListEntries];
    for (int i = 0; i < n; ++i) fan[i] = &list[i]->v;
    __glRenderFan(gc, render, fan, n);
  }
  gc->polygon.heldPlane = nullptr;
}
