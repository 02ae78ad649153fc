// The generic triangle fill: plane gradients of every iterated parameter,
// then the rows of the two sub-triangles split at the middle vertex, walked
// by the exact edges of s_tri_coverage.h.
#include <math.h>

#include "core/context.h"
#include "core/gl_convert.h"
#include "raster/s_depth_plane.h"
#include "raster/s_pgdraw.h"
#include "raster/s_pgdraw_prepare.h"
#include "raster/s_tri_coverage.h"
#include "raster/s_triangle.h"

using namespace tri_prepare;

// Sorts the three prepared vertices by window y and writes that order back into sorted[], which
// WalkTriangle later reads as min, mid, max. It then takes row indices and winding from the exact
// grid, and hands one shared plane to the colour, texture, depth and fog set-ups. It returns false
// only when the exact area is zero.
bool tri_prepare::SetUpTriangle(GlContext *gc, Prepared *sorted[3], TriangleSetUp *out) {
  GlShader &sh = gc->polygon.shader;
  const uint32_t flags = sh.modeFlags;
  Prepared *min = sorted[0], *mid = sorted[1], *max = sorted[2], *swap;
  // Sort by y; ties may come out either way.
  if (min->v.window.y > mid->v.window.y) swap = min, min = mid, mid = swap;
  if (mid->v.window.y > max->v.window.y) swap = mid, mid = max, max = swap;
  if (min->v.window.y > mid->v.window.y) swap = min, min = mid, mid = swap;
  sorted[0] = min, sorted[1] = mid, sorted[2] = max;
  const GlCoord &wMin = min->v.window, &wMid = mid->v.window, &wMax = max->v.window;

  // Coverage from the exact grid; the planes from the exact area, rounded.
  const GLfloat xs[3] = {wMin.x, wMid.x, wMax.x}, ys[3] = {wMin.y, wMid.y, wMax.y};
  __glTriangleGrid(&out->grid, xs, ys);
  const GlGridPoint *g = out->grid.v;
  const int64_t exact = __glGridArea(g[0], g[1], g[2]);
  // A zero grid area means the vertices are collinear. Returning here also keeps 1 / area below
  // from dividing by zero.
  if (exact == 0) return false;
  // Shifting grid y right by these bits turns it into the row index used for the walk's row
  // ranges.
  const int32_t bits = 11 - out->grid.shift;
  out->iyMin = int32_t(g[0].y >> bits);
  out->iyMid = int32_t(g[1].y >> bits);
  out->iyMax = int32_t(g[2].y >> bits);
  // The sign of the exact area tells which side the min-to-max edge lies on. WalkTriangle uses it
  // to decide which edge stays fixed across both sub-triangles.
  out->longEdgeLeft = exact > 0;
  const GLfloat dxAC = wMin.x - wMax.x, dxBC = wMid.x - wMax.x;
  const GLfloat dyAC = wMin.y - wMax.y, dyBC = wMid.y - wMax.y;
  const GLfloat area = __glGridAreaFloat(exact, out->grid.shift);
  const GLfloat oneOverArea = 1.0f / area;
  const Plane plane = {dyBC * oneOverArea, dyAC * oneOverArea, dxAC * oneOverArea,
                       dxBC * oneOverArea};

  SetColors(gc, plane, min, mid, max);
  if (flags & __GL_SHADE_TEXTURE) SetTexture(gc, plane, sorted);
  if (flags & __GL_SHADE_DEPTH_ITER) {
    GlDepthPlane &depth = gc->polygon.depthPlane;
    __glDepthPlane(gc, &depth, &min->window, &mid->window, &max->window);
    sh.dzdx = int32_t(depth.dzdx);
    // dzdxBig is the z step over 32 pixels, the amount added once per stipple word.
    sh.dzdxBig = int32_t(depth.dzdx << 5);
    if (flags & __GL_SHADE_POLYGON_OFFSET) __glPolygonOffsetZ(gc, depth);
  }
  if (flags & __GL_SHADE_FRAGMENT_FOG) {
    const bool eye = gc->state.hints.fog == GL_NICEST;
    // Under GL_NICEST each vertex carries eye z; otherwise it carries its fog factor, so the
    // gradient is taken over whichever one the fog stage reads.
    for (int i = 0; i < 3; i++) sorted[i]->fog = eye ? sorted[i]->v.eye.z : sorted[i]->v.fog;
    plane.Gradients(min->fog, mid->fog, max->fog, &sh.dfdx, &sh.dfdy);
  }
  return true;
}

// Rows [iyMin, iyMid) and [iyMid, iyMax) are the two sub-triangles, and an empty range is skipped.
// With the long edge on the left, the left edge and start parameters are set once from min.
// Otherwise the left edge and parameters are set again at mid, from mid's own offsets.
void tri_prepare::WalkTriangle(GlContext *gc, Prepared *const sorted[3], const TriangleSetUp &t,
                               SubTriangleRows rows, void *user) {
  const Prepared *min = sorted[0], *mid = sorted[1];
  const GLfloat yMin = min->v.window.y, yMid = mid->v.window.y;
  const GlTriangleGrid *g = &t.grid;  // vertices 0, 1, 2: min, mid, max
  const int32_t iyMin = t.iyMin, iyMid = t.iyMid, iyMax = t.iyMax;
  GlEdgeWalker &edges = gc->polygon.edges;
  // This is the vertex's y distance to row iyMin + 1. For example, iyMin 9 and yMin 9.6 give dy0 =
  // 0.4.
  const GLfloat dy0 = GLfloat(iyMin + 1) - yMin;
  const GLfloat dy1 = GLfloat(iyMid + 1) - yMid;
  if (t.longEdgeLeft) {
    __glLeftEdgeFromGrid(gc, g, 0, 2, iyMin);
    SetInitialParameters(gc, min, GLfloat(edges.left.x + 1) - min->v.window.x, dy0, iyMin);
    if (iyMid != iyMin) {
      __glEdgeFromGrid(&edges.right, g, 0, 1, iyMin);
      rows(user, gc, iyMin, iyMid);
    }
    if (iyMax != iyMid) {
      __glEdgeFromGrid(&edges.right, g, 1, 2, iyMid);
      rows(user, gc, iyMid, iyMax);
    }
  } else {
    __glEdgeFromGrid(&edges.right, g, 0, 2, iyMin);
    if (iyMid != iyMin) {
      __glLeftEdgeFromGrid(gc, g, 0, 1, iyMin);
      SetInitialParameters(gc, min, GLfloat(edges.left.x + 1) - min->v.window.x, dy0, iyMin);
      rows(user, gc, iyMin, iyMid);
    }
    if (iyMax != iyMid) {
      __glLeftEdgeFromGrid(gc, g, 1, 2, iyMid);
      SetInitialParameters(gc, mid, GLfloat(edges.left.x + 1) - mid->v.window.x, dy1, iyMid);
      rows(user, gc, iyMid, iyMax);
    }
  }
}

namespace {

void PlainRows(void *, GlContext *gc, int32_t iyStart, int32_t iyEnd) {
  FillSubTriangle(gc, iyStart, iyEnd);
}

}  // namespace

// Every vertex must be walkable or nothing is drawn. PlainRows passes each row range straight to
// FillSubTriangle and ignores the user pointer.
void GLFASTCALL __glFillTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c) {
  if (!Walkable(a) || !Walkable(b) || !Walkable(c)) return;
  Prepared pa, pb, pc;
  Prepare(gc, a, &pa);
  Prepare(gc, b, &pb);
  Prepare(gc, c, &pc);
  Prepared *sorted[3] = {&pa, &pb, &pc};
  TriangleSetUp t;
  if (!SetUpTriangle(gc, sorted, &t)) return;
  // If all three vertices share one row index, no row is walked at all.
  if (t.iyMin == t.iyMax) return;  // no row centre inside
  WalkTriangle(gc, sorted, t, PlainRows, nullptr);
}
