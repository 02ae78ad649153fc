// The polygon offset of the current state and depth buffer.
#include "raster/s_polygon_offset.h"

#include <math.h>

#include "core/context.h"

namespace {

// Beyond the largest depth either way: a move this far saturates anyhow.
constexpr double kReach = 8589934592.0;  // 2^33
constexpr uint32_t kScale16 = 0xFFFF0000u;

}  // namespace

double __glPolygonOffset(const GlContext *gc, double dzdx, double dzdy) {
  const double factor = gc->state.polygon.factor, units = gc->state.polygon.units;
  const double slope = fmax(fabs(dzdx), fabs(dzdy));
  const double sloped = factor == 0.0 ? 0.0 : slope * factor;
  // Whole units: the same integer moves every path's depths alike, so a
  // polygon lands on the same steps whichever path draws it. A 16-bit
  // buffer's depths reach 0xFFFF0000, so its fast depth tests add the offset
  // to half the depth: there it is a whole number of pairs of units, which
  // halves exactly.
  const double moved = sloped + units * double(gc->depthBuffer.offsetUnit);
  const double offset = gc->depthBuffer.scale == kScale16 ? 2.0 * round(moved * 0.5) : round(moved);
  if (!(offset == offset)) return 0.0;
  return fmin(fmax(offset, -kReach), kReach);
}
