// The depth plane of a triangle, made the same way for every rasterizer.
#include "raster/s_depth_plane.h"

#include <math.h>
#include <string.h>

#include "core/context.h"

namespace {

// 1.5 x 2^52: added to a double of magnitude up to 2^51, leaves its nearest
// integer (ties to even) in the low word.
constexpr double kIntegerMagic = 6755399441055744.0;
constexpr double kMagicReach = 2251799813685248.0;  // 2^51
constexpr double kWord = 4294967296.0;              // 2^32

struct Corner {
  double x, y, z;
};

// Window z in depth units (the product is exact in double), held to
// 0 .. scale; NaN takes 0.
Corner Take(const GlCoord *v, double scale) {
  const double z = double(v->z) * scale;
  return {v->x, v->y, z > 0.0 ? (z < scale ? z : scale) : 0.0};
}

// Before q: lower y, or the same y and lower x.
bool Before(const Corner &p, const Corner &q) { return p.y < q.y || (p.y == q.y && p.x < q.x); }

// The integer below v, for window coordinates (well inside 32 bits when
// finite; anything else takes 0, and its triangle covers nothing).
int32_t Floor(double v) {
  if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
  const int32_t i = int32_t(v);
  return double(i) > v ? i - 1 : i;
}

}  // namespace

GLfloat __glDepthPlaneZ(const GlContext *gc, GLfloat windowZ) {
  const GLfloat z = windowZ * gc->constants.oneOverDepthScale;
  if (!(z > 0.0f)) return 0.0f;
  return z < 1.0f ? z : 1.0f;
}

uint32_t __glNearestWrapped(double v) {
  if (fabs(v) <= kMagicReach) {
    const double sum = v + kIntegerMagic;
    uint64_t bits;
    memcpy(&bits, &sum, 8);
    return uint32_t(bits);
  }
  if (!isfinite(v)) return 0;
  // Beyond 2^51 the remainder by 2^32 is exact, and so is its sign fix.
  double r = fmod(nearbyint(v), kWord);
  if (r < 0.0) r += kWord;
  return uint32_t(uint64_t(r));
}

void GLFASTCALL __glDepthPlane(const GlContext *gc, GlDepthPlane *out, const GlCoord *a,
                               const GlCoord *b, const GlCoord *c) {
  const double scale = double(gc->constants.depthMax);
  Corner p0 = Take(a, scale), p1 = Take(b, scale), p2 = Take(c, scale), t;
  if (Before(p1, p0)) t = p0, p0 = p1, p1 = t;
  if (Before(p2, p1)) t = p1, p1 = p2, p2 = t;
  if (Before(p1, p0)) t = p0, p0 = p1, p1 = t;
  const double ax = p1.x - p0.x, ay = p1.y - p0.y, bx = p2.x - p0.x, by = p2.y - p0.y;
  const double dz1 = p1.z - p0.z, dz2 = p2.z - p0.z;
  const double det = ax * by - bx * ay;
  const double gx = (dz1 * by - dz2 * ay) / det;
  const double gy = (dz2 * ax - dz1 * bx) / det;
  const int32_t i0 = Floor(p0.x), j0 = Floor(p0.y);
  const double cx = (double(i0) + 0.5) - p0.x, cy = (double(j0) + 0.5) - p0.y;
  const double zc = (p0.z + gx * cx) + gy * cy;
  out->gx = gx;
  out->gy = gy;
  out->z = __glNearestWrapped(zc);
  out->x = i0;
  out->y = j0;
  out->dzdx = __glNearestWrapped(gx);
  out->dzdy = __glNearestWrapped(gy);
}
