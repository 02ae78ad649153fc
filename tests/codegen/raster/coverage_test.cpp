// The generated and the pre-built set-ups take the generic fill's
// arithmetic, so they hand the chain the same pixels, once each, on
// triangles anywhere (not only on a grid), whatever their slopes.
#include <math.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/codegen/raster/raster_fixture.h"

namespace raster_test {
namespace {

struct Random {
  uint32_t state = 0x2545F491u;
  double Between(double lo, double hi) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    return lo + (hi - lo) * double(state >> 8) / 16777216.0;
  }
};

TEST(SpanletCoverage, GeneratedAndPrebuiltCoverTheSamePixels) {
  Random random;
  for (int t = 0; t < 200; t++) {
    RasterContext rc;
    rc.SetFlags(__GL_SHADE_RGB | __GL_SHADE_ITERATE_COLOR);
    // Every fourth small, down to a pixel across.
    const double size = t % 4 == 0 ? 3 : fr_test::kWidth;
    const double cx = random.Between(0, fr_test::kWidth), cy = random.Between(0, fr_test::kHeight);
    GlVertex v[3];
    for (int i = 0; i < 3; i++) {
      const double x = cx + random.Between(-0.5, 0.5) * size;
      const double y = cy + random.Between(-0.5, 0.5) * size;
      v[i] = RasterContext::Vertex(fmin(fmax(x, 0), fr_test::kWidth - 0.01),
                                   fmin(fmax(y, 0), fr_test::kHeight - 0.01));
    }
    SCOPED_TRACE("triangle " + std::to_string(t));
    rc.chunks = rc.Prebuilt(&v[0], &v[1], &v[2]);
    const auto want = rc.Pixels();
    rc.gc()->vertexBuffer.provoking = nullptr;
    rc.chunks = rc.Generated(&v[0], &v[1], &v[2]);
    const auto got = rc.Pixels();
    for (const auto &[pixel, times] : got) EXPECT_EQ(times, 1) << "pixel handed on once";
    EXPECT_EQ(got, want);
  }
}

}  // namespace
}  // namespace raster_test
