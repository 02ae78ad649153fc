// Which pixels the fill hands to the span pipeline, against the coverage
// rule as a program sees it, computed exactly: triangles placed through the
// viewport of a window (rows top-down) and of a bitmap (bottom-up) in every
// vertex order, far from the window bias, shared edges of fans and strips,
// and the clip box's rows.
#include <gtest/gtest.h>

#include <math.h>

#include <random>
#include <string>

#include "tests/raster/fill/coverage_model.h"
#include "tests/raster/fill/fill_fixture.h"

namespace fill_test {
namespace {

const int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

GlVertex At(GridPoint p, int64_t grid) {
  return FillContext::Vertex(double(p.x) / double(grid), double(p.y) / double(grid));
}

// Draws the triangle a program gives at p (through the viewport of a
// drawable with the given rows) and compares with the rule. Returns the
// pixels that went the other way.
int ExpectCoverage(GridPoint p[3], int64_t grid, const int order[3], Rows rows) {
  FillContext ctx;
  SetDrawableRows(ctx.gc(), rows == Rows::kTopDown);
  GlVertex v[3];
  for (int i = 0; i < 3; i++)
    v[i] = ThroughViewport(ctx.gc(), double(p[i].x) / double(grid), double(p[i].y) / double(grid));
  ctx.Fill(&v[order[0]], &v[order[1]], &v[order[2]]);
  const int loose = ExpectModelCoverage(
      ctx.ProgramCounts(), ModelCoverage(p[0], p[1], p[2], grid, kWidth, kHeight, rows));
  for (const Span &s : ctx.spans) EXPECT_GT(s.length, 0);
  return loose;
}

const char *RowsName(Rows rows) { return rows == Rows::kTopDown ? "a window" : "a bitmap"; }

// Triangles whose edges the float set-up meets exactly: vertices on a
// 1/16 grid, every non-horizontal edge a power of two high, many pixel
// centres exactly on edges and corners. Units of 1/16 pixel.
struct ExactCase {
  const char *name;
  GridPoint p[3];
};
const ExactCase kExact[] = {
    {"right angle, centres on both legs", {{8 * 16 + 8, 8 * 16 + 8}, {40 * 16 + 8, 8 * 16 + 8}, {8 * 16 + 8, 40 * 16 + 8}}},
    {"horizontal bottom, slopes 1/2", {{10 * 16, 4 * 16 + 8}, {42 * 16, 4 * 16 + 8}, {26 * 16, 36 * 16 + 8}}},
    {"horizontal top", {{10 * 16 + 8, 50 * 16 + 8}, {50 * 16 + 8, 50 * 16 + 8}, {30 * 16 + 8, 18 * 16 + 8}}},
    {"middle vertex left, quarter-pixel corners", {{20 * 16 + 4, 2 * 16 + 4}, {4 * 16 + 12, 18 * 16 + 4}, {36 * 16 + 4, 34 * 16 + 4}}},
    {"middle vertex right", {{30 * 16 + 8, 1 * 16 + 8}, {70 * 16 + 8, 33 * 16 + 8}, {20 * 16 + 8, 65 * 16 + 8}}},
    {"negative slopes with zero fraction", {{60 * 16 + 8, 2 * 16 + 8}, {28 * 16 + 8, 18 * 16 + 8}, {60 * 16 + 8, 34 * 16 + 8}}},
    {"steep, eight pixels a row", {{2 * 16, 10 * 16}, {66 * 16, 18 * 16}, {2 * 16 + 8, 26 * 16}}},
    {"one row high", {{5 * 16, 7 * 16 + 8}, {25 * 16 + 8, 7 * 16 + 8}, {15 * 16, 8 * 16 + 8}}},
    {"needle: spans of width zero", {{40 * 16 + 3, 4 * 16}, {40 * 16 + 5, 4 * 16}, {40 * 16 + 4, 68 * 16}}},
    {"sub-pixel sliver", {{10 * 16 + 1, 10 * 16 + 1}, {10 * 16 + 2, 10 * 16 + 1}, {10 * 16 + 1, 10 * 16 + 2}}},
};

TEST(FillCoverage, ExactTrianglesInEveryVertexOrderAndRowOrder) {
  for (const ExactCase &c : kExact) {
    for (Rows rows : {Rows::kBottomUp, Rows::kTopDown}) {
      for (const auto &order : kOrders) {
        SCOPED_TRACE(std::string(c.name) + " in " + RowsName(rows) + ", order " +
                     std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]));
        GridPoint p[3] = {c.p[0], c.p[1], c.p[2]};
        EXPECT_EQ(ExpectCoverage(p, 16, order, rows), 0);
      }
    }
  }
}

// Corners on pixel centres and sides through rows of centres, in a window:
// the program's ties, each decided by the point below its centre. The
// triangle of the rule's own example draws pixel (11, 32), whose centre
// lies on its left side.
TEST(FillCoverage, CentresOnSidesThroughAWindowsViewport) {
  GridPoint example[3] = {{21, 61}, {61, 61}, {41, 101}};  // halves of a pixel
  EXPECT_EQ(ExpectCoverage(example, 2, kOrders[0], Rows::kTopDown), 0);
  const auto model = ModelCoverage(example[0], example[1], example[2], 2, kWidth, kHeight,
                                   Rows::kTopDown);
  EXPECT_TRUE(model.count({11, 32}));
  EXPECT_FALSE(model.count({11, 30})) << "a centre on the bottom side, the triangle above it";
  const int kSteps[][2] = {{3, 1}, {1, 3},  {7, 2},  {5, 3}, {9, 7},
                           {-3, 1}, {-2, 7}, {-5, 3}, {4, 0}, {0, 4}};
  std::mt19937 rng(32);
  std::uniform_int_distribution<int> corner(0, kHeight - 1), step(0, 9), times(2, 6);
  for (int n = 0; n < 120;) {
    const int *d1 = kSteps[step(rng)], *d2 = kSteps[step(rng)];
    const int x = corner(rng), y = corner(rng), m = times(rng), k = times(rng);
    // Corners on centres inside the window, as the view volume leaves them.
    const int at[3][2] = {{x, y}, {x + m * d1[0], y + m * d1[1]}, {x + k * d2[0], y + k * d2[1]}};
    bool inside = true;
    for (const auto &c : at)
      inside = inside && c[0] >= 0 && c[0] < kWidth && c[1] >= 0 && c[1] < kHeight;
    if (!inside) continue;
    GridPoint p[3];
    for (int i = 0; i < 3; i++) p[i] = {2 * at[i][0] + 1, 2 * at[i][1] + 1};
    n++;
    for (Rows rows : {Rows::kBottomUp, Rows::kTopDown}) {
      SCOPED_TRACE("triangle " + std::to_string(n) + " in " + RowsName(rows));
      EXPECT_EQ(ExpectCoverage(p, 2, kOrders[n % 6], rows), 0);
    }
  }
}

// Random vertices on grids down to the finest window coordinates hold,
// 2^-11 pixel: exact, ties included, in windows and bitmaps.
TEST(FillCoverage, RandomTrianglesOnFineGrids) {
  std::mt19937 rng(11);
  for (int64_t grid : {16, 256, 2048}) {
    std::uniform_int_distribution<int64_t> x(0, (kWidth - 1) * grid), y(0, (kHeight - 1) * grid);
    for (int n = 0; n < 300; n++) {
      GridPoint p[3];
      for (GridPoint &q : p) q = {x(rng), y(rng)};
      const Rows rows = n % 2 ? Rows::kTopDown : Rows::kBottomUp;
      SCOPED_TRACE("grid " + std::to_string(grid) + ", triangle " + std::to_string(n) + " in " +
                   RowsName(rows));
      EXPECT_EQ(ExpectCoverage(p, grid, kOrders[n % 6], rows), 0);
    }
  }
}

// The same far from the window bias: window coordinates from 12288 on,
// where a window wider than 2048 pixels puts its right part, lie past the
// 32-bit form's range and take the 64-bit one (on the grid floats keep
// there, 2^-10 pixel).
TEST(FillCoverage, RandomTrianglesPastTheNearRange) {
  constexpr int32_t kFarBias = 12288;
  std::mt19937 rng(12);
  for (int64_t grid : {16, 256, 1024}) {
    std::uniform_int_distribution<int64_t> x(0, (kWidth - 1) * grid), y(0, (kHeight - 1) * grid);
    for (int n = 0; n < 150; n++) {
      GridPoint p[3];
      for (GridPoint &q : p) q = {x(rng), y(rng)};
      SCOPED_TRACE("grid " + std::to_string(grid) + ", triangle " + std::to_string(n));
      FillContext ctx(kFarBias);
      SetDrawableRows(ctx.gc(), false);
      GlVertex v[3];
      for (int i = 0; i < 3; i++)
        v[i] = ThroughViewport(ctx.gc(), double(p[i].x) / double(grid),
                               double(p[i].y) / double(grid));
      ASSERT_GE(v[0].window.x, 8192.0f);
      const int *order = kOrders[n % 6];
      ctx.Fill(&v[order[0]], &v[order[1]], &v[order[2]]);
      EXPECT_EQ(ExpectModelCoverage(ctx.ProgramCounts(), ModelCoverage(p[0], p[1], p[2], grid,
                                                                       kWidth, kHeight,
                                                                       Rows::kBottomUp)),
                0);
    }
  }
}

// A fan around a centre and a strip: every pixel of the union drawn once,
// none twice, none outside.
struct MeshCase {
  const char *name;
  bool strip;
  int64_t grid;
};
const MeshCase kMeshes[] = {{"fan, 1/16", false, 16}, {"fan, 1/256", false, 256},
                            {"strip, 1/16", true, 16}, {"strip, 1/256", true, 256}};

TEST(FillCoverage, SharedEdgesOfFansAndStripsAreDrawnOnce) {
  std::mt19937 rng(7);
  for (const MeshCase &c : kMeshes) {
    SCOPED_TRACE(c.name);
    const int64_t g = c.grid;
    std::uniform_int_distribution<int64_t> jitter(-3 * g, 3 * g);
    std::vector<GridPoint> points;
    if (c.strip) {
      for (int k = 0; k < 12; k++)
        points.push_back({(6 + 7 * k) * g + jitter(rng), (k % 2 ? 60 : 12) * g + jitter(rng)});
    } else {
      points.push_back({48 * g + jitter(rng), 40 * g + jitter(rng)});
      for (int k = 0; k <= 16; k++) {
        const double angle = 6.283185307179586 * (k % 16) / 16;
        points.push_back({int64_t((48 + 34 * cos(angle)) * g), int64_t((40 + 34 * sin(angle)) * g)});
      }
    }
    FillContext ctx;
    std::vector<GlVertex> v;
    for (GridPoint p : points) v.push_back(At(p, g));
    std::map<std::pair<int32_t, int32_t>, int> expected;
    int triangles = 0;
    for (size_t k = 0; k + 2 < points.size(); k++) {
      size_t i0 = c.strip ? k : 0, i1 = k + 1, i2 = k + 2;
      // Alternate windings as strips and fans hand them over.
      if (c.strip && k % 2) std::swap(i1, i2);
      ctx.Fill(&v[i0], &v[i1], &v[i2]);
      for (const auto &[pixel, cov] :
           ModelCoverage(points[i0], points[i1], points[i2], g, kWidth, kHeight, Rows::kBottomUp))
        if (cov.covered) expected[pixel]++;
      triangles++;
    }
    ASSERT_GT(triangles, 8);
    for (const auto &[pixel, times] : ctx.counts)
      EXPECT_EQ(times, 1) << "pixel " << pixel.first << "," << pixel.second;
    // The union is the rule's, outline and shared edges alike.
    for (const auto &[pixel, times] : expected) {
      EXPECT_EQ(times, 1) << "the model counts a shared pixel twice";
      EXPECT_TRUE(ctx.counts.count(pixel)) << "missed " << pixel.first << "," << pixel.second;
    }
    for (const auto &[pixel, times] : ctx.counts)
      EXPECT_TRUE(expected.count(pixel)) << "drawn outside " << pixel.first << "," << pixel.second;
  }
}

// Rows outside the clip box are not handed over; the rows inside are the
// same spans, with the same start values, as without the clip box.
TEST(FillCoverage, ClipBoxRowsAreSkippedWithExactContinuation) {
  struct Case {
    const char *name;
    int32_t y0, y1;
  };
  const Case kCases[] = {{"bottom rows", 20, kHeight}, {"top rows", 0, 30}, {"a band", 17, 23},
                         {"one row", 40, 41}, {"none", 70, 80}};
  const GlColor c0 = {10, 200, 30, 255}, c1 = {250, 5, 90, 0}, c2 = {60, 120, 240, 128};
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    FillContext whole, clipped;
    clipped.SetClipBox(0, c.y0, kWidth, c.y1);
    for (FillContext *ctx : {&whole, &clipped}) {
      ctx->SetFlags(__GL_SHADE_RGB | __GL_SHADE_ITERATE_COLOR | __GL_SHADE_DEPTH_ITER |
                    __GL_SHADE_DEPTH_TEST | __GL_SHADE_STENCIL_TEST);
      GlVertex a = FillContext::Vertex(3.3, 2.7, 0.1, c0);
      GlVertex b = FillContext::Vertex(80.6, 30.2, 0.9, c1);
      GlVertex d = FillContext::Vertex(20.1, 66.9, 0.4, c2);
      ctx->Fill(&a, &b, &d);
    }
    size_t k = 0;
    for (const Span &s : whole.spans) {
      if (s.y < c.y0 || s.y >= c.y1) continue;
      ASSERT_LT(k, clipped.spans.size());
      const Span &t = clipped.spans[k++];
      EXPECT_EQ(t.y, s.y);
      EXPECT_EQ(t.x, s.x);
      EXPECT_EQ(t.length, s.length);
      EXPECT_EQ(t.shader.z, s.shader.z);
      EXPECT_EQ(t.shader.r, s.shader.r);
      EXPECT_EQ(t.shader.g, s.shader.g);
      EXPECT_EQ(t.shader.b, s.shader.b);
      EXPECT_EQ(t.shader.a, s.shader.a);
      EXPECT_EQ(static_cast<uint8_t *>(t.shader.zbuf) - clipped.depth.buffer()->base,
                static_cast<uint8_t *>(s.shader.zbuf) - whole.depth.buffer()->base);
      EXPECT_EQ(t.shader.sbuf - clipped.stencil.buffer()->base,
                s.shader.sbuf - whole.stencil.buffer()->base);
    }
    EXPECT_EQ(k, clipped.spans.size());
  }
}

// Triangles millions of rows high, as far off as window coordinates go:
// the rows outside the clip box are passed in one jump each side, and the
// rows inside are the spans the coverage rule gives (such a triangle takes a
// grid of 2^-6 pixel, which its vertices lie on; the edges land exactly
// where row-by-row stepping takes them; colours and depths may differ in
// their last bits). Thousands of them take no longer than the rows they
// can draw: row-by-row stepping would take minutes.
TEST(FillCoverage, HugeTrianglesWalkOnlyTheClipBoxRows) {
  constexpr int64_t kGrid = 4;
  constexpr int64_t kFar = 8000000;  // rows above and below the window
  const GridPoint shapes[][3] = {
      {{10 * kGrid + 1, -kFar * kGrid}, {70 * kGrid + 2, 40 * kGrid + 1}, {30 * kGrid, kFar * kGrid}},
      {{20 * kGrid, -kFar * kGrid}, {5 * kGrid + 3, 50 * kGrid + 2}, {60 * kGrid + 1, kFar * kGrid}},
      {{2 * kGrid, -kFar * kGrid}, {90 * kGrid + 1, -kFar * kGrid + 3}, {40 * kGrid, kFar * kGrid}},
      {{2 * kGrid + 2, kFar * kGrid}, {90 * kGrid, kFar * kGrid - 5}, {45 * kGrid + 1, -kFar * kGrid}},
  };
  for (int round = 0; round < 500; round++) {
    const GridPoint *p = shapes[round % 4];
    const int *order = kOrders[round % 6];
    FillContext ctx;
    ctx.SetFlags(__GL_SHADE_RGB | __GL_SHADE_ITERATE_COLOR | __GL_SHADE_DEPTH_ITER |
                 __GL_SHADE_DEPTH_TEST | __GL_SHADE_STENCIL_TEST);
    GlVertex v[3] = {At(p[0], kGrid), At(p[1], kGrid), At(p[2], kGrid)};
    ctx.Fill(&v[order[0]], &v[order[1]], &v[order[2]]);
    if (round < 24) {
      SCOPED_TRACE("shape " + std::to_string(round % 4) + ", order " + std::to_string(round % 6));
      EXPECT_EQ(ExpectModelCoverage(ctx.counts, ModelCoverage(p[0], p[1], p[2], kGrid, kWidth,
                                                              kHeight, Rows::kBottomUp)),
                0);
      for (const Span &s : ctx.spans) {
        EXPECT_GE(s.y, 0);
        EXPECT_LT(s.y, kHeight);
        EXPECT_EQ(static_cast<uint8_t *>(s.shader.zbuf) - ctx.depth.buffer()->base,
                  ptrdiff_t(s.y) * ctx.depth.buffer()->pitchBytes + ptrdiff_t(s.x) * 4)
            << "row " << s.y;
        EXPECT_EQ(s.shader.sbuf - ctx.stencil.buffer()->base,
                  ptrdiff_t(s.y) * ctx.stencil.buffer()->pitchBytes + s.x)
            << "row " << s.y;
      }
    }
  }
}

}  // namespace
}  // namespace fill_test
