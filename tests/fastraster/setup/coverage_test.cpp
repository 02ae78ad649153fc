// Which pixels the set-up hands to the chain: against the coverage rule as
// a program sees it, in exact arithmetic, and against the generic fill, for
// triangles a program places through the viewport of a window (rows
// top-down) and of a bitmap: exact-slope triangles (vertices on the 1/16
// grid, every edge slope a multiple of 1/128) in every vertex order, corners
// on centres with sides through them, other triangles on the grid, ties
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
using fill_test::Rows;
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

const char *RowsName(Rows rows) { return rows == Rows::kTopDown ? " in a window" : " in a bitmap"; }

// The pixels, rows as the program counts them, of the triangle a program
// gives at p (1/16 pixel) in a drawable with the given rows.
PixelCounts FastPixels(const GridPoint p[3], const int order[3], Rows rows) {
  SetupContext ctx;
  fill_test::SetDrawableRows(ctx.gc(), rows == Rows::kTopDown);
  GlVertex v[3];
  for (int i = 0; i < 3; i++)
    v[i] = fill_test::ThroughViewport(ctx.gc(), p[i].x / 16.0, p[i].y / 16.0);
  ctx.Draw(&v[order[0]], &v[order[1]], &v[order[2]]);
  for (const Chunk &c : ctx.chunks) EXPECT_NE(c.mask, 0u);
  PixelCounts out;
  for (const auto &[pixel, times] : ctx.Pixels())
    out[{pixel.first, fill_test::ProgramRow(ctx.gc(), pixel.second)}] = times;
  return out;
}

PixelCounts GenericPixels(const GridPoint p[3], Rows rows) {
  fill_test::FillContext ctx;
  fill_test::SetDrawableRows(ctx.gc(), rows == Rows::kTopDown);
  GlVertex v[3];
  for (int i = 0; i < 3; i++)
    v[i] = fill_test::ThroughViewport(ctx.gc(), p[i].x / 16.0, p[i].y / 16.0);
  ctx.Fill(&v[0], &v[1], &v[2]);
  return ctx.ProgramCounts();
}

// Compares with the rule; returns the pixels that went the other way.
int ExpectRule(const PixelCounts &drawn, const GridPoint p[3], Rows rows) {
  return fill_test::ExpectModelCoverage(
      drawn, fill_test::ModelCoverage(p[0], p[1], p[2], 16, kWidth, kHeight, rows));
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
    for (Rows rows : {Rows::kBottomUp, Rows::kTopDown}) {
      const PixelCounts generic = GenericPixels(c.p, rows);
      for (const auto &order : kOrders) {
        SCOPED_TRACE(std::string(c.name) + RowsName(rows) + ", order " +
                     std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]));
        const PixelCounts fast = FastPixels(c.p, order, rows);
        EXPECT_EQ(ExpectRule(fast, c.p, rows), 0);
        EXPECT_EQ(fast, generic);
      }
    }
  }
}

// Corners on pixel centres and on the pixels' sides, edges through rows of
// centres: a tie every few rows, each as the rule decides it.
TEST(SetupCoverage, TiesFollowTheRuleInWindowsAndBitmaps) {
  std::mt19937 rng(46);
  std::uniform_int_distribution<int64_t> x(0, (kWidth - 1) * 2), y(0, (kHeight - 40));
  const int64_t kHeights[][2] = {{32, 16}, {32, 0}, {32, 32}, {16, 0}, {16, 16}};
  for (int n = 0; n < 200; n++) {
    const auto &h = kHeights[n % 5];
    const int64_t top = y(rng) * 16 + 8;
    GridPoint p[3] = {{x(rng) * 8, top}, {x(rng) * 8, top + h[0] * 16}, {x(rng) * 8, top + h[1] * 16}};
    const Rows rows = n % 2 ? Rows::kTopDown : Rows::kBottomUp;
    SCOPED_TRACE("triangle " + std::to_string(n) + RowsName(rows));
    const PixelCounts fast = FastPixels(p, kOrders[n % 6], rows);
    EXPECT_EQ(ExpectRule(fast, p, rows), 0);
    EXPECT_EQ(fast, GenericPixels(p, rows));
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
    const Rows rows = n % 2 ? Rows::kTopDown : Rows::kBottomUp;
    SCOPED_TRACE("triangle " + std::to_string(n) + RowsName(rows));
    const PixelCounts fast = FastPixels(p, kOrders[n % 6], rows);
    EXPECT_EQ(ExpectRule(fast, p, rows), 0);
    EXPECT_EQ(fast, GenericPixels(p, rows));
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
    const Rows rows = n % 2 ? Rows::kTopDown : Rows::kBottomUp;
    SCOPED_TRACE("triangle " + std::to_string(n) + RowsName(rows));
    const PixelCounts fast = FastPixels(p, kOrders[n % 6], rows);
    EXPECT_EQ(ExpectRule(fast, p, rows), 0);
    EXPECT_EQ(fast, GenericPixels(p, rows));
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
