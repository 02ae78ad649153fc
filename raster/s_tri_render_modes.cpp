// Polygon modes GL_LINE and GL_POINT: a triangle's edges or corners go to
// the line or point slot, each only when its edge flag puts it on the
// polygon's boundary. The edge (c, a) takes c's flag. With the mode's
// polygon-offset enable on, the edges and corners are drawn at the depth
// the filled polygon would have: moved by its depth slope times the factor
// plus the units times one step of the depth buffer.
#include <math.h>

#include "core/context.h"
#include "geometry/s_vertex.h"
#include "raster/s_triangle.h"

namespace {

bool OnBoundary(const GlVertex *v) { return (v->has & __GL_HAS_EDGEFLAG_BOUNDARY) != 0; }

// The polygon's offset in window z (which runs 0 to depthScale; the
// rasterizers scale it to the buffer by depthMax): the larger of |dz/dx|
// and |dz/dy| of its plane times the factor, plus the units times one step
// of the buffer. A polygon without area has no plane, and only its units
// count.
double PolygonOffset(const GlContext *gc, const GlVertex *a, const GlVertex *b,
                     const GlVertex *c) {
  const GlCoord &wa = a->window, &wb = b->window, &wc = c->window;
  const double dxAC = double(wa.x) - wc.x, dxBC = double(wb.x) - wc.x;
  const double dyAC = double(wa.y) - wc.y, dyBC = double(wb.y) - wc.y;
  const double dzAC = double(wa.z) - wc.z, dzBC = double(wb.z) - wc.z;
  const double area = dxAC * dyBC - dyAC * dxBC;
  double slope = 0.0;
  if (area != 0.0 && isfinite(area)) {
    const double dzdx = (dzAC * dyBC - dzBC * dyAC) / area;
    const double dzdy = (dzBC * dxAC - dzAC * dxBC) / area;
    slope = fmax(fabs(dzdx), fabs(dzdy));
  }
  const double factor = gc->state.polygon.factor, units = gc->state.polygon.units;
  // A zero factor takes no part, even against an infinite slope.
  const double sloped = factor == 0.0 ? 0.0 : slope * factor;
  const double depthMax = gc->constants.depthMax;
  const double step = depthMax > 0.0 ? double(gc->depthBuffer.offsetUnit) / depthMax : 0.0;
  return sloped + units * step;
}

// The three vertices' window z moved by the polygon's offset and held to
// the depth buffer's range while the object lives; then put back, since
// the vertices go on into later primitives.
class OffsetDepths {
 public:
  OffsetDepths(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c) : v_{a, b, c} {
    const double offset = PolygonOffset(gc, a, b, c);
    const double top = gc->constants.depthScale;
    for (int i = 0; i < 3; ++i) {
      GLfloat &z = v_[i]->window.z;
      z_[i] = z;
      const double moved = double(z) + offset;
      // NaN stays NaN: such a vertex draws nothing either way.
      if (moved < 0.0)
        z = 0.0f;
      else if (moved > top)
        z = GLfloat(top);
      else if (moved == moved)
        z = GLfloat(moved);
    }
  }
  ~OffsetDepths() {
    for (int i = 0; i < 3; ++i) v_[i]->window.z = z_[i];
  }
  OffsetDepths(const OffsetDepths &) = delete;
  OffsetDepths &operator=(const OffsetDepths &) = delete;

 private:
  GlVertex *v_[3];
  GLfloat z_[3];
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
  OffsetDepths moved(gc, a, b, c);
  __glRenderLineTriangle(gc, a, b, c);
}

void GLFASTCALL __glRenderOffsetPointTriangle(GlContext *gc, GlVertex *a, GlVertex *b,
                                              GlVertex *c) {
  OffsetDepths moved(gc, a, b, c);
  __glRenderPointTriangle(gc, a, b, c);
}
