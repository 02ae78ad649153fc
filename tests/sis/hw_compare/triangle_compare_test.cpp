// Hardware triangles against the generic fill, through the drawing model:
// flat and smooth (dithered too), depth-tested into a 16-bit depth buffer,
// on a chip that takes the given order and on one that sorts, with
// vertices on and off the 1/16-pixel grid and triangles that overlap in
// depth.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/context.h"
#include "raster/s_triangle.h"
#include "sis/sis_primitives.h"
#include "tests/sis/hw_compare/hw_compare_fixture.h"

namespace {

// One triangle through the chip's procedure (`chip`) or the generic fill,
// its colour pointers set and the third vertex provoking.
void Draw(GlContext *gc, GlVertex (&v)[3], bool hardware, GlTriangleProc chip) {
  for (GlVertex &x : v) x.color = &x.colors[__GL_FRONTFACE];
  gc->vertexBuffer.provoking = &v[2];
  if (hardware)
    chip(gc, &v[0], &v[1], &v[2]);
  else
    __glFillTriangle(gc, &v[0], &v[1], &v[2]);
  gc->vertexBuffer.provoking = nullptr;
}

struct Corner {
  double x, y, z;
  GlColor color;
};
using Triangle = std::array<Corner, 3>;

// Fixed triangles: both orientations, thin, large, and some that cross in
// depth. The generic fill relies on the clipper to keep vertices inside the
// window, so they all lie inside.
const std::vector<Triangle> kTriangles = {
    {{{4, 4, 0.5, {255, 0, 0, 255}}, {28, 6, 0.5, {0, 255, 0, 255}}, {10, 30, 0.5, {0, 0, 255, 255}}}},
    {{{40.25, 3.5, 0.2, {200, 100, 50, 255}}, {33.75, 20.125, 0.8, {20, 40, 60, 255}},
      {60.5, 17.0625, 0.4, {255, 255, 255, 255}}}},
    {{{2.3, 40.7, 0.3, {10, 200, 30, 255}}, {61.9, 35.1, 0.6, {250, 5, 128, 255}},
      {30.45, 46.2, 0.1, {128, 128, 0, 255}}}},
    {{{0.5, 10, 0.7, {255, 255, 0, 255}}, {20, 0.25, 0.7, {0, 255, 255, 255}},
      {15, 25, 0.2, {255, 0, 255, 255}}}},
    {{{5, 20, 0.9, {90, 90, 90, 255}}, {60, 22, 0.1, {200, 10, 10, 255}},
      {35, 45, 0.5, {10, 10, 200, 255}}}},
    {{{12.1, 1.2, 0.05, {1, 2, 3, 255}}, {13.3, 46.8, 0.95, {250, 251, 252, 255}},
      {14.2, 24.1, 0.5, {100, 150, 200, 255}}}},
};

using TriangleAgainstSoftware = hwcompare::OnEachChip;

TEST_P(TriangleAgainstSoftware, FramesAgreeWithinTheTolerances) {
  Open(GetParam());
  struct State {
    const char *name;
    bool smooth, dither;
  } const states[] = {{"flat", false, false}, {"smooth", true, false}, {"smooth dithered", true, true}};
  for (const State &state : states) {
    SCOPED_TRACE(state.name);
    const bool smooth = state.smooth;
    UseState(smooth, true, state.dither);
    ExpectAgree(state.name, [&](bool hardware) {
      for (const Triangle &t : kTriangles) {
        GlVertex v[3];
        for (int i = 0; i < 3; ++i) v[i] = hwcompare::Vertex(gc, t[i].x, t[i].y, t[i].z, t[i].color);
        Draw(gc, v, hardware,
             smooth ? __glSiSRenderSmoothDepthTriangle : __glSiSRenderFlatDepthTriangle);
      }
    });
  }
}

// Corners on the 1/16-pixel grid put many pixel centres exactly on the
// fan's shared edges: both sides decide each tie alike.
TEST_P(TriangleAgainstSoftware, AFanOfGridTrianglesCoversAlike) {
  Open(GetParam());
  UseState(false, false);
  const SiS6326Comparison c = ExpectAgree("fan", [&](bool hardware) {
    // A fan of flat triangles with corners on the 1/16-pixel grid.
    const double cx = 31.5625, cy = 23.4375;
    for (int k = 0; k < 8; ++k) {
      const double a = k * 0.785398163, b = (k + 1) * 0.785398163;
      GlVertex v[3] = {
          hwcompare::Vertex(gc, cx, cy, 0.5, {255, 255, 255, 255}),
          hwcompare::Vertex(gc, cx + std::round(20 * std::cos(a) * 16) / 16,
                            cy + std::round(20 * std::sin(a) * 16) / 16, 0.5, {255, 255, 255, 255}),
          hwcompare::Vertex(gc, cx + std::round(20 * std::cos(b) * 16) / 16,
                            cy + std::round(20 * std::sin(b) * 16) / 16, 0.5,
                            {GLfloat(30 * k), 255, 0, 255})};
      Draw(gc, v, hardware, __glSiSRenderFlatTriangle);
    }
  });
  EXPECT_EQ(c.differing, 0u) << hwcompare::Describe(c);
}

// A viewport reaching past column 2047 puts window coordinates just below
// 8192 (bias 6144 included), where adding the software's half pixel in
// single precision rounds an odd 2^-11 away: a vertex there moves its edges
// by a sliver in software and not on the chip. Each triangle has an edge
// through a visible pixel centre in the software's rounded coordinates
// and a hair beside it in the exact ones.
TEST_P(TriangleAgainstSoftware, VerticesJustBelow8192CoverAlike) {
  Open(GetParam());
  gc->dispatch.Viewport(100, 0, 2048, hwcompare::kHeight);
  UseState(false, false);
  // Beneath the chip, for a viewport past the fast set-ups' range, the
  // pickers leave the generic fill.
  Tail(gc)->softFillTriangle = __glFillTriangle;
  Tail(gc)->softTriangleFlags = gc->polygon.shader.modeFlags;
  const double kOdd = 3.0 / 2048;  // rounds up by 2^-11 with the half pixel
  struct Case {
    const char *name;
    double ax, ay, bx, by, dx, dy;  // the vertex in question, then the other two
  } const cases[] = {
      // Edge through (40.5, 20.5) in software; the triangle right of it.
      {"x, left edge", 2047.5 + kOdd, 2027.5, -1966.5 - 4.0 / 2048, -1986.5, 60.5, 10.5},
      // Mirrored: the triangle left of it.
      {"x, right edge", 2047.5 + kOdd, 2027.5, -1966.5 - 4.0 / 2048, -1986.5, 20.5, 30.5},
      // The same with x and y exchanged.
      {"y, upper edge", 2027.5, 2047.5 + kOdd, -1986.5, -1966.5 - 4.0 / 2048, 10.5, 60.5},
      {"y, lower edge", 2027.5, 2047.5 + kOdd, -1986.5, -1966.5 - 4.0 / 2048, 30.5, 20.5},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    const SiS6326Comparison c = ExpectAgree(k.name, [&](bool hardware) {
      GlVertex v[3] = {hwcompare::Vertex(gc, k.ax, k.ay, 0.5, {255, 255, 255, 255}),
                       hwcompare::Vertex(gc, k.bx, k.by, 0.5, {255, 255, 255, 255}),
                       hwcompare::Vertex(gc, k.dx, k.dy, 0.5, {255, 255, 255, 255})};
      Draw(gc, v, hardware, __glSiSRenderFlatTriangle);
    });
    EXPECT_EQ(c.differing, 0u) << hwcompare::Describe(c);
  }
}

INSTANTIATE_TEST_SUITE_P(Chips, TriangleAgainstSoftware,
                         ::testing::Values(hwcompare::kRevisionPlain, hwcompare::kRevisionOrdered),
                         hwcompare::ChipName);

}  // namespace
