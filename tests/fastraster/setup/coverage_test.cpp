// Which pixels the set-up hands to the chain: against the coverage rule in
// exact arithmetic and against the generic fill, for exact-slope triangles
// (vertices on the 1/16 grid, every edge slope a multiple of 1/128) in every
// vertex order and both row orders; for other triangles on the grid, ties
// included; and for vertices anywhere. The generic fill's pixels, exactly,
// in every case.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/fastraster/setup/setup_fixture.h"
#include "tests/raster/fill/coverage_model.h"
#include "tests/raster/fill/fill_fixture.h"

namespace fr_test {
namespace {

using fill_test::GridPoint;
using PixelCounts = std::map<std::pair<int32_t, int32_t>, int>;

const int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

bool ExactSlopes(const GridPoint p[3]) {
  for (int i = 0; i < 3; i++) {
    const GridPoint &u = p[i], &v = p[(i + 1) % 3];
    const int64_t dy = v.y - u.y, dx = v.x - u.x;  // 1/16 units
    if (dy != 0 && (dx * 128) % dy != 0) return false;
  }
  return true;
}

GridPoint Mirrored(GridPoint p) { return {p.x, kHeight * 16 - p.y}; }

// A top-down drawable's viewport puts window y one float step (1/2048 at
// the bias) below the grid, keeping the drawable's last row inside it.
constexpr double kTopDownStep = 1.0 / 2048;

PixelCounts FastPixels(const GridPoint p[3], const int order[3], bool topDown = false) {
  SetupContext ctx;
  ctx.gc()->constants.yInverted = topDown;
  const double dy = topDown ? kTopDownStep : 0;
  GlVertex v[3];
  for (int i = 0; i < 3; i++) v[i] = SetupContext::Vertex(p[i].x / 16.0, p[i].y / 16.0 - dy);
  ctx.Draw(&v[order[0]], &v[order[1]], &v[order[2]]);
  for (const Chunk &c : ctx.chunks) EXPECT_NE(c.mask, 0u);
  return ctx.Pixels();
}

PixelCounts GenericPixels(const GridPoint p[3], bool topDown = false) {
  fill_test::FillContext ctx;
  ctx.gc()->constants.yInverted = topDown;
  const double dy = topDown ? kTopDownStep : 0;
  GlVertex v[3];
  for (int i = 0; i < 3; i++)
    v[i] = fill_test::FillContext::Vertex(p[i].x / 16.0, p[i].y / 16.0 - dy);
  ctx.Fill(&v[0], &v[1], &v[2]);
  return ctx.counts;
}

// Compares with the rule; returns the pixels that went the other way.
int ExpectRule(const PixelCounts &drawn, const GridPoint p[3]) {
  return fill_test::ExpectModelCoverage(
      drawn, fill_test::ModelCoverage(p[0], p[1], p[2], 16, kWidth, kHeight));
}

struct ExactCase {
  const char *name;
  GridPoint p[3];  // 1/16 pixel
};
const ExactCase kExact[] = {
    {"right angle, centres on both legs", {{136, 136}, {648, 136}, {136, 648}}},
    {"horizontal bottom, slopes 1/2", {{160, 72}, {672, 72}, {416, 584}}},
    {"horizontal top", {{168, 808}, {808, 808}, {488, 296}}},
    {"middle vertex left, quarter-pixel corners", {{324, 36}, {76, 292}, {580, 548}}},
    {"middle vertex right", {{488, 24}, {1128, 536}, {328, 1048}}},
    {"negative slopes with zero fraction", {{968, 40}, {456, 296}, {968, 552}}},
    {"steep, eight pixels a row", {{32, 160}, {1056, 288}, {40, 416}}},
    {"one row high", {{80, 120}, {408, 120}, {240, 136}}},
    {"sub-pixel sliver", {{161, 161}, {162, 161}, {161, 162}}},
    {"slope -2.25 over 32 rows", {{1200, 64}, {48, 576}, {1400, 576}}},
    {"wider than a chunk: 33 and more pixels", {{16, 16}, {1400, 16}, {16, 1040}}},
};

TEST(SetupCoverage, ExactSlopeTrianglesFollowTheRuleAndTheGenericFill) {
  for (const ExactCase &c : kExact) {
    ASSERT_TRUE(ExactSlopes(c.p)) << c.name;
    for (bool topDown : {false, true}) {
      GridPoint p[3];
      for (int i = 0; i < 3; i++) p[i] = topDown ? Mirrored(c.p[i]) : c.p[i];
      const PixelCounts generic = GenericPixels(p);
      for (const auto &order : kOrders) {
        SCOPED_TRACE(std::string(c.name) + (topDown ? ", top-down" : "") + ", order " +
                     std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]));
        const PixelCounts fast = FastPixels(p, order);
        EXPECT_EQ(ExpectRule(fast, p), 0);
        EXPECT_EQ(fast, generic);
      }
    }
  }
}

// On a top-down drawable, whose window y lies a float step off the grid,
// the set-up covers exactly what the generic fill covers (which, through
// that step, draws pixel centres on an edge as the geometry a hair lower
// says).
TEST(SetupCoverage, TopDownDrawablesCoverAsTheGenericFill) {
  for (const ExactCase &c : kExact) {
    GridPoint p[3];
    for (int i = 0; i < 3; i++) p[i] = Mirrored(c.p[i]);
    const PixelCounts generic = GenericPixels(p, true);
    for (const auto &order : kOrders) {
      SCOPED_TRACE(std::string(c.name) + ", order " + std::to_string(order[0]) +
                   std::to_string(order[1]) + std::to_string(order[2]));
      EXPECT_EQ(FastPixels(p, order, true), generic);
    }
  }
  std::mt19937 rng(46);
  std::uniform_int_distribution<int64_t> x(0, (kWidth - 1) * 2), y(0, (kHeight - 40));
  const int64_t kHeights[][2] = {{32, 16}, {32, 0}, {32, 32}, {16, 0}, {16, 16}};
  for (int n = 0; n < 200; n++) {
    // Corners on pixel centres and edges: ties on every few rows.
    const auto &h = kHeights[n % 5];
    const int64_t top = y(rng) * 16 + 8;
    GridPoint p[3] = {{x(rng) * 8, top}, {x(rng) * 8, top + h[0] * 16}, {x(rng) * 8, top + h[1] * 16}};
    SCOPED_TRACE("triangle " + std::to_string(n));
    EXPECT_EQ(FastPixels(p, kOrders[n % 6], true), GenericPixels(p, true));
  }
}

// Random exact-slope triangles: x on a 1/4 grid, edges 0, 16 or 32 rows
// high, so every slope is a multiple of 1/128.
TEST(SetupCoverage, RandomExactSlopeTrianglesMatchExactly) {
  std::mt19937 rng(45);
  std::uniform_int_distribution<int64_t> x(0, (kWidth - 1) * 4), y(0, (kHeight - 40) * 16);
  const int64_t kHeights[][2] = {{32, 16}, {32, 0}, {32, 32}, {16, 0}, {16, 16}};
  for (int n = 0; n < 200; n++) {
    const auto &h = kHeights[n % 5];
    const int64_t top = y(rng);
    GridPoint p[3] = {{x(rng) * 4, top}, {x(rng) * 4, top + h[0] * 16}, {x(rng) * 4, top + h[1] * 16}};
    ASSERT_TRUE(ExactSlopes(p));
    SCOPED_TRACE("triangle " + std::to_string(n));
    const PixelCounts fast = FastPixels(p, kOrders[n % 6]);
    EXPECT_EQ(ExpectRule(fast, p), 0);
    EXPECT_EQ(fast, GenericPixels(p));
  }
}

// Other slopes on the grid: the set-up covers exactly what the generic fill
// covers, and both follow the rule exactly, centres on edges included.
TEST(SetupCoverage, OtherTrianglesOnTheGridMatchTheGenericFill) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int64_t> x(0, (kWidth - 1) * 16), y(0, (kHeight - 1) * 16);
  for (int n = 0; n < 300; n++) {
    GridPoint p[3];
    for (GridPoint &q : p) q = {x(rng), y(rng)};
    SCOPED_TRACE("triangle " + std::to_string(n));
    const PixelCounts fast = FastPixels(p, kOrders[n % 6]);
    EXPECT_EQ(ExpectRule(fast, p), 0);
    EXPECT_EQ(fast, GenericPixels(p));
  }
}

// Vertices anywhere, off every grid (as the viewport and the clipper make
// them): the same pixels as the generic fill, in every vertex order and
// both row orders. Small ones, down to slivers and needles, and large ones.
TEST(SetupCoverage, FloatVerticesCoverWhatTheGenericFillCovers) {
  std::mt19937 rng(81);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double kSizes[] = {0.7, 3, 9, 40, 90};
  for (int n = 0; n < 400; n++) {
    const double size = kSizes[n % 5];
    const double cx = unit(rng) * kWidth, cy = unit(rng) * kHeight;
    double px[3], py[3];
    for (int i = 0; i < 3; i++) {
      px[i] = std::clamp(cx + (unit(rng) - 0.5) * size, 0.0, kWidth - 0.01);
      py[i] = std::clamp(cy + (unit(rng) - 0.5) * size, 0.0, kHeight - 0.01);
    }
    // Every fourth a needle: the third corner a hair off the line.
    if (n % 4 == 3) px[2] = px[0] + (px[1] - px[0]) * 0.5 + 0.01, py[2] = (py[0] + py[1]) * 0.5;
    const bool topDown = n % 2 == 1;
    SCOPED_TRACE("triangle " + std::to_string(n));
    SetupContext fast;
    fast.gc()->constants.yInverted = topDown;
    fill_test::FillContext generic;
    generic.gc()->constants.yInverted = topDown;
    GlVertex v[3], w[3];
    for (int i = 0; i < 3; i++) {
      v[i] = SetupContext::Vertex(px[i], py[i]);
      w[i] = fill_test::FillContext::Vertex(px[i], py[i]);
    }
    const int *order = kOrders[n % 6];
    fast.Draw(&v[order[0]], &v[order[1]], &v[order[2]]);
    generic.Fill(&w[0], &w[1], &w[2]);
    EXPECT_EQ(fast.Pixels(), generic.counts);
  }
}

}  // namespace
}  // namespace fr_test
