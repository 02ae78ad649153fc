// The polygon offset every path reads: the larger slope times the factor
// plus the units times the buffer's step, in whole depth units, and never a
// value that would wrap a depth round or carry NaN into it.
#include <gtest/gtest.h>

#include <math.h>

#include "raster/s_polygon_offset.h"
#include "tests/raster/fill/fill_fixture.h"

namespace fill_test {
namespace {

constexpr double kReach = 8589934592.0;  // 2^33, past any depth
constexpr float kInf = INFINITY, kNaN = NAN;

TEST(PolygonOffsetRule, WholeUnitsFromSlopeAndSteps) {
  struct Case {
    const char *name;
    float factor, units, unit;  // unit: the buffer's step in depth units
    double dzdx, dzdy;
    double offset;
  };
  const Case kCases[] = {
      {"16-bit steps", 0, 3, 65536, 0, 0, 196608},
      {"24-bit steps, toward the eye", 0, -5, 128, 0, 0, -640},
      {"32-bit steps", 0, 1, 1, 0, 0, 1},
      {"the steeper gradient, whichever sign", 2, 0, 1, -10, 4, 20},
      {"slope and units add", -1, 2, 128, 3, 7, 249},
      {"a slope term below half a unit moves nothing", 0.25f, 0, 1, 1.5, 0, 0},
      {"above half a unit, one", 0.25f, 0, 1, 2.5, 0, 1},
      {"a zero factor ignores an infinite slope", 0, 2, 128, kInf, 0, 256},
      {"an infinite slope saturates", 1, 0, 1, 0, kInf, kReach},
      {"units past any depth saturate", 0, 1e30f, 1, 0, 0, kReach},
      {"and toward the eye", 0, -1e30f, 65536, 0, 0, -kReach},
      {"NaN units move nothing", 0, kNaN, 1, 0, 0, 0},
      {"nor does a NaN factor", kNaN, 0, 1, 5, 0, 0},
      {"infinite slope against infinite units", 1, -kInf, 1, kInf, 0, 0},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    FillContext ctx;
    GlContext *gc = ctx.gc();
    gc->state.polygon.factor = c.factor;
    gc->state.polygon.units = c.units;
    gc->depthBuffer.offsetUnit = c.unit;
    EXPECT_EQ(__glPolygonOffset(gc, c.dzdx, c.dzdy), c.offset);
  }
}

}  // namespace
}  // namespace fill_test
