// The polygon offset of the current state and depth buffer.
#include "raster/s_polygon_offset.h"

#include <math.h>

#include "core/context.h"

namespace {

// Beyond the largest depth either way: a move this far saturates anyhow.
constexpr double kReach = 8589934592.0;  // 2^33

}  // namespace

double __glPolygonOffset(const GlContext *gc, double dzdx, double dzdy) {
  const double factor = gc->state.polygon.factor, units = gc->state.polygon.units;
  const double slope = fmax(fabs(dzdx), fabs(dzdy));
  const double sloped = factor == 0.0 ? 0.0 : slope * factor;
  // Whole units: the same integer moves every path's depths alike, so a
  // polygon lands on the same steps whichever path draws it.
  const double offset = round(sloped + units * double(gc->depthBuffer.offsetUnit));
  if (!(offset == offset)) return 0.0;
  return fmin(fmax(offset, -kReach), kReach);
}

double __glExactDepth(const GlContext *gc, GLfloat windowZ) {
  return double(windowZ) * double(gc->constants.depthMax);
}
