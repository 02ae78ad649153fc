// Polygon modes GL_LINE and GL_POINT: a triangle's edges or corners go to
// the line or point slot, each only when its edge flag puts it on the
// polygon's boundary. The edge (c, a) takes c's flag. With the mode's
// polygon-offset enable on, the edges and corners are drawn at the depth
// the filled polygon would have: moved by the offset the fill takes.
#include <math.h>

#include "core/context.h"
#include "geometry/s_vertex.h"
#include "raster/s_depth_plane.h"
#include "raster/s_polygon_hold.h"
#include "raster/s_polygon_offset.h"
#include "raster/s_triangle.h"

namespace {

bool OnBoundary(const GlVertex *v) { return (v->has & __GL_HAS_EDGEFLAG_BOUNDARY) != 0; }

// The polygon's offset in depth units, from the gradients of the depth
// plane its fill would have, so that its edges and corners move as far as
// the fill does. A polygon without area has no plane, and only its units
// count.
double PolygonOffset(const GlContext *gc, const GlVertex *a, const GlVertex *b,
                     const GlVertex *c) {
  if (!__glDepthPlaneReaches(&a->window) || !__glDepthPlaneReaches(&b->window) ||
      !__glDepthPlaneReaches(&c->window))
    return __glPolygonOffset(gc, 0.0, 0.0);
  GlDepthPlane plane;
  __glDepthPlane(gc, &plane, &a->window, &b->window, &c->window);
  if (!isfinite(plane.gx) || !isfinite(plane.gy)) return __glPolygonOffset(gc, 0.0, 0.0);
  return __glPolygonOffset(gc, plane.gx, plane.gy);
}

// The polygon's offset handed to the line and point rasterizers while the
// hold lives. The vertices are left alone: they go on into later
// primitives, and their float z could not carry the offset.
class DepthBias : public GlPolygonHold<double> {
 public:
  DepthBias(GlContext *gc, const GlVertex *a, const GlVertex *b, const GlVertex *c)
      : GlPolygonHold(gc, &GlPolygonMachine::depthBias, PolygonOffset(gc, a, b, c)) {}
};

}  // namespace

void GLFASTCALL __glRenderLineTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c) {
  if (OnBoundary(a)) gc->procs.renderLine(gc, a, b);
  if (OnBoundary(b)) gc->procs.renderLine(gc, b, c);
  if (OnBoundary(c)) gc->procs.renderLine(gc, c, a);
}

void GLFASTCALL __glRenderPointTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c) {
  if (OnBoundary(a)) gc->procs.renderPoint(gc, a);
  if (OnBoundary(b)) gc->procs.renderPoint(gc, b);
  if (OnBoundary(c)) gc->procs.renderPoint(gc, c);
}

void GLFASTCALL __glRenderOffsetLineTriangle(GlContext *gc, GlVertex *a, GlVertex *b,
                                             GlVertex *c) {
  DepthBias moved(gc, a, b, c);
  __glRenderLineTriangle(gc, a, b, c);
}

void GLFASTCALL __glRenderOffsetPointTriangle(GlContext *gc, GlVertex *a, GlVertex *b,
                                              GlVertex *c) {
  DepthBias moved(gc, a, b, c);
  __glRenderPointTriangle(gc, a, b, c);
}
