// The depth run of a line, made the same way for every line rasterizer.
#include "raster/s_depth_line.h"

#include <math.h>

#include "core/context.h"
#include "raster/s_depth_plane.h"

namespace {

// The integer below v, a window coordinate (within 2^24 of 0).
inline int32_t Floor(double v) {
  const int32_t i = int32_t(v);
  return double(i) > v ? int32_t(uint32_t(i) - 1u) : i;
}

inline double Held(double z, double scale) { return z > 0.0 ? (z < scale ? z : scale) : 0.0; }

}  // namespace

void __glDepthLineRun(GlDepthLine *out, double ma, double za, double mb, double zb) {
  if (mb < ma) {
    const double m = ma, z = za;
    ma = mb, za = zb, mb = m, zb = z;
  }
  const double g = (zb - za) / (mb - ma);
  const int32_t a0 = Floor(ma), b0 = Floor(mb);
  const double zc = za + g * ((double(a0) + 0.5) - ma);
  out->anchor = a0;
  out->z = __glNearestWrapped(zc);
  out->dz = __glNearestWrapped(g);
  out->low = double(a0) + 0.5 < ma ? a0 + 1 : a0;
  out->high = double(b0) + 0.5 > mb ? b0 - 1 : b0;
  out->zLow = __glNearestWrapped(za);
  out->zHigh = __glNearestWrapped(zb);
}

void __glDepthLine(const GlContext *gc, GlDepthLine *out, const GlCoord *a, const GlCoord *b,
                   bool xMajor) {
  const double scale = double(gc->constants.depthMax);
  // The products are exact.
  const double za = double(__glDepthPlaneZ(gc, a->z)) * scale;
  const double zb = double(__glDepthPlaneZ(gc, b->z)) * scale;
  const double ma = xMajor ? a->x : a->y, mb = xMajor ? b->x : b->y;
  // A polygon's edge offset: whole units within 2^33. With both moved ends
  // in range every word moves by exactly that much; otherwise the moved
  // ends are held to the range and make a run of their own.
  const double bias = gc->polygon.depthBias;
  const double movedA = za + bias, movedB = zb + bias;
  if (bias != 0.0 && (movedA != Held(movedA, scale) || movedB != Held(movedB, scale))) {
    __glDepthLineRun(out, ma, Held(movedA, scale), mb, Held(movedB, scale));
    return;
  }
  __glDepthLineRun(out, ma, za, mb, zb);
  const uint32_t move = uint32_t(int64_t(bias));
  out->z += move;
  out->zLow += move;
  out->zHigh += move;
}
