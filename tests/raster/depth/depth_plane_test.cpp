// The depth plane every polygon rasterizer shares: the same record whatever
// order the vertices come in and wherever the triangle lies, words within
// the rounding of whole-unit steps of the exact plane, and defined words for
// any input.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <memory>
#include <random>

#include "core/context.h"
#include "raster/s_depth_plane.h"

namespace {

constexpr uint32_t kScale16 = 0xFFFF0000u, kScale32 = 0x7FC00000u;

struct Planes {
  std::unique_ptr<GlContext> gc = std::make_unique<GlContext>();
  explicit Planes(uint32_t scale) { gc->constants.depthMax = float(scale); }
  GlDepthPlane Of(const GlCoord &a, const GlCoord &b, const GlCoord &c) const {
    GlDepthPlane p;
    __glDepthPlane(gc.get(), &p, &a, &b, &c);
    return p;
  }
};

bool Same(const GlDepthPlane &p, const GlDepthPlane &q) {
  return p.z == q.z && p.x == q.x && p.y == q.y && p.dzdx == q.dzdx && p.dzdy == q.dzdy &&
         p.gx == q.gx && p.gy == q.gy && p.zc == q.zc;
}

// Window coordinates as the vertex pipeline leaves them: the bias of 6144
// and 1/2048 of a pixel.
GlCoord Random(std::mt19937 &rng, float reach) {
  std::uniform_real_distribution<float> along(0.0f, reach), depth(0.0f, 1.0f);
  const auto grid = [](float v) { return 6144.0f + floorf(v * 2048.0f) / 2048.0f; };
  return {grid(along(rng)), grid(along(rng)), depth(rng), 1.0f};
}

// Every caller hands the vertices over in an order of its own (sorted by
// its walk, by the chip's demands, by a strip's parity).
TEST(DepthPlane, TheSameWhateverTheVertexOrder) {
  std::mt19937 rng(11);
  for (uint32_t scale : {kScale16, kScale32}) {
    const Planes planes(scale);
    for (int trial = 0; trial < 200; ++trial) {
      GlCoord v[3] = {Random(rng, 60), Random(rng, 60), Random(rng, 60)};
      if (trial % 4 == 0) v[1].y = v[0].y;  // a shared height orders by x
      const GlDepthPlane first = planes.Of(v[0], v[1], v[2]);
      int order[3] = {0, 1, 2};
      while (std::next_permutation(order, order + 3))
        ASSERT_TRUE(Same(planes.Of(v[order[0]], v[order[1]], v[order[2]]), first))
            << "trial " << trial;
    }
  }
}

// Moved by whole pixels (as a device's frame is the window's less its bias),
// the plane moves with the triangle: its words at corresponding pixels agree.
TEST(DepthPlane, MovesWithTheTriangleByWholePixels) {
  std::mt19937 rng(13);
  const Planes planes(kScale32);
  for (int trial = 0; trial < 100; ++trial) {
    const GlCoord a = Random(rng, 40), b = Random(rng, 40), c = Random(rng, 40);
    const float dx = float(int(rng() % 64)) - 32.0f, dy = float(int(rng() % 64)) - 32.0f;
    const auto moved = [&](GlCoord v) { return GlCoord{v.x + dx, v.y + dy, v.z, v.w}; };
    const GlDepthPlane p = planes.Of(a, b, c), q = planes.Of(moved(a), moved(b), moved(c));
    EXPECT_EQ(q.dzdx, p.dzdx);
    EXPECT_EQ(q.dzdy, p.dzdy);
    for (int32_t j = 6144; j < 6184; j += 7)
      for (int32_t i = 6144; i < 6184; i += 5)
        ASSERT_EQ(__glDepthPlaneAt(q, i + int32_t(dx), j + int32_t(dy)), __glDepthPlaneAt(p, i, j))
            << "trial " << trial;
  }
}

// Whole-unit steps drift from the exact plane by at most half a unit a
// pixel and a row from the anchor, and the anchor by half a unit.
TEST(DepthPlane, WordsStayWithinTheStepsRoundingOfTheExactPlane) {
  std::mt19937 rng(17);
  for (uint32_t scale : {kScale16, kScale32}) {
    const Planes planes(scale);
    for (int trial = 0; trial < 60; ++trial) {
      const GlCoord v[3] = {Random(rng, 50), Random(rng, 50), Random(rng, 50)};
      const long double x0 = v[0].x, y0 = v[0].y, z0 = (long double)v[0].z * scale;
      const long double ax = v[1].x - x0, ay = v[1].y - y0, bx = v[2].x - x0, by = v[2].y - y0;
      const long double dz1 = (long double)v[1].z * scale - z0, dz2 = (long double)v[2].z * scale - z0;
      const long double det = ax * by - bx * ay;
      if (fabsl(det) < 1.0L) continue;  // slivers: their words are tested below
      const long double gx = (dz1 * by - dz2 * ay) / det, gy = (dz2 * ax - dz1 * bx) / det;
      const GlDepthPlane p = planes.Of(v[0], v[1], v[2]);
      for (int32_t j = 6140; j < 6200; j += 3)
        for (int32_t i = 6140; i < 6200; i += 3) {
          const long double exact = z0 + gx * (i + 0.5L - x0) + gy * (j + 0.5L - y0);
          if (exact < 0 || exact > scale) continue;
          const long double reach = 0.5L * (1 + labs(i - p.x) + labs(j - p.y)) + 1e-3L;
          const long double word = __glDepthPlaneAt(p, i, j);
          ASSERT_LE(fabsl(word - exact), reach) << "trial " << trial << " pixel " << i << "," << j;
        }
    }
  }
}

// Depths outside [0, 1] are held to it; a depth that is not a number counts
// as 0; coordinates that are not numbers, and triangles without area, give
// words (whatever they are) without undefined arithmetic.
TEST(DepthPlane, HeldAndDefinedForAnyInput) {
  const Planes planes(kScale16);
  const GlCoord a = {6150, 6150, 0, 1}, b = {6190, 6152, 0, 1}, c = {6160, 6190, 0, 1};
  const auto flat = [&](float z) {
    GlCoord p = a, q = b, r = c;
    p.z = q.z = r.z = z;
    return planes.Of(p, q, r);
  };
  EXPECT_EQ(flat(1.5f).z, kScale16);
  EXPECT_EQ(flat(-0.5f).z, 0u);
  EXPECT_EQ(flat(NAN).z, 0u);
  EXPECT_EQ(flat(0.5f).z >> 16, 32767u);
  for (float bad : {float(NAN), float(INFINITY), -float(INFINITY)}) {
    GlCoord p = a;
    p.x = bad;
    const GlDepthPlane plane = planes.Of(p, b, c);
    (void)__glDepthPlaneAt(plane, 6160, 6160);
  }
  const GlDepthPlane none = planes.Of(a, a, c);
  EXPECT_EQ(none.dzdx, 0u);
  EXPECT_EQ(none.dzdy, 0u);
}

// The rounding of the three words: nearest, ties to even, wrapped to 32
// bits exactly even where the value passes 2^51; not finite gives 0.
TEST(DepthPlane, NearestWrappedWords) {
  struct Case {
    double v;
    uint32_t word;
  };
  const Case kCases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-0.5, 0},
      {-1.0, 0xFFFFFFFFu},
      {-1.5, 0xFFFFFFFEu},
      {4294967296.0 + 7.0, 7},
      {1099511627776.0 * 1024.0 + 5.0, 5},        // 2^50 + 5
      {4503599627370496.0 * 2.0 + 10.0, 10},      // 2^53 + 10
      {-4503599627370496.0 * 2.0 - 2.0, 0xFFFFFFFEu},
      {1.0e300, uint32_t(fmod(1.0e300, 4294967296.0))},
      {NAN, 0},
      {INFINITY, 0},
      {-INFINITY, 0},
  };
  for (const Case &c : kCases) EXPECT_EQ(__glNearestWrapped(c.v), c.word) << c.v;
}

}  // namespace
