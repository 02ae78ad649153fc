// The depth plane of a triangle, made the same way for every rasterizer.
#include "raster/s_depth_plane.h"

#include <math.h>
#include <string.h>

#include "core/context.h"

namespace {

constexpr double kWord = 4294967296.0;  // 2^32

// Before q: lower y, or the same y and lower x.
inline bool Before(const GlCoord *p, const GlCoord *q) {
  return p->y < q->y || (p->y == q->y && p->x < q->x);
}

// Window z held to [0, 1] (NaN takes 0), in depth units: the product is
// exact in double.
inline double Depth(GLfloat z, double scale) {
  const double d = double(z) * scale;
  return d > 0.0 ? (d < scale ? d : scale) : 0.0;
}

// The integer below v, a window coordinate (within 2^24 of 0). Anything
// else, which callers do not pass, gives some word without overflowing.
// __glFloorToInt's clamps cost every triangle's set-up compares this range
// never needs.
inline int32_t Floor(double v) {
  const int32_t i = int32_t(v);
  return double(i) > v ? int32_t(uint32_t(i) - 1u) : i;
}

}  // namespace

uint32_t __glNearestWrappedFar(double v) {
  if (fabs(v) <= __GL_NEAREST_WRAPPED_REACH) return __glNearestWrapped(v);
  if (!isfinite(v)) return 0;
  // Beyond 2^51 the remainder by 2^32 is exact, and so is its sign fix.
  double r = fmod(nearbyint(v), kWord);
  if (r < 0.0) r += kWord;
  return uint32_t(uint64_t(r));
}

GLfloat __glDepthPlaneZ(const GlContext *gc, GLfloat windowZ) {
  const GLfloat z = windowZ * gc->constants.oneOverDepthScale;
  if (!(z > 0.0f)) return 0.0f;
  return z < 1.0f ? z : 1.0f;
}

// Scalar code: pairing the two gradients into vector registers costs more
// shuffles than it saves. The steps are ordered to keep few doubles live.
__attribute__((optimize("no-tree-slp-vectorize"))) void GLFASTCALL __glDepthPlane(
    const GlContext *gc, GlDepthPlane *out, const GlCoord *a, const GlCoord *b,
    const GlCoord *c) {
  const GlCoord *v0 = a, *v1 = b, *v2 = c, *t;
  if (Before(v1, v0)) t = v0, v0 = v1, v1 = t;
  if (Before(v2, v1)) t = v1, v1 = v2, v2 = t;
  if (Before(v1, v0)) t = v0, v0 = v1, v1 = t;
  const double scale = double(gc->constants.depthMax);
  const double z0 = Depth(v0->z, scale);
  const double dz1 = Depth(v1->z, scale) - z0, dz2 = Depth(v2->z, scale) - z0;
  const double x0 = v0->x, y0 = v0->y;
  const double ax = double(v1->x) - x0, ay = double(v1->y) - y0;
  const double bx = double(v2->x) - x0, by = double(v2->y) - y0;
  const double det = ax * by - bx * ay;
  const double gx = (dz1 * by - dz2 * ay) / det;
  const double gy = (dz2 * ax - dz1 * bx) / det;
  out->gx = gx;
  out->gy = gy;
  out->dzdx = __glNearestWrapped(gx);
  out->dzdy = __glNearestWrapped(gy);
  const int32_t i0 = Floor(x0), j0 = Floor(y0);
  out->x = i0;
  out->y = j0;
  const double cx = (double(i0) + 0.5) - x0, cy = (double(j0) + 0.5) - y0;
  out->zc = (z0 + gx * cx) + gy * cy;
  out->z = __glNearestWrapped(out->zc);
}
