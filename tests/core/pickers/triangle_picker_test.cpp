// The triangle picker: the face state, the render and fill procedures by
// mode and state, the fast rasterizer asked first in GL_RENDER only, the
// trap, and primitive assembly's triangle procedures.
#include <gtest/gtest.h>
#include <string.h>

#include <cmath>
#include <vector>

#include "core/s_pick.h"
#include "raster/s_pgdraw_aa.h"
#include "raster/s_triangle.h"
#include "raster/s_shader.h"
#include "tests/core/pickers/picker_fixture.h"
#include "tests/core/pickers/picker_flags.h"

namespace {

// The face OpenGL gives a triangle from its window-space winding: with y
// running up, counter-clockwise means a positive area; a drawable whose
// rows run top-down shows the mirror image.
int GlFace(double area, GLenum frontFace, bool yInverted) {
  // With y running up, a positive area means counter-clockwise; a drawable whose rows run top-down
  // flips that. The face is front when the winding matches the front-face direction. For example,
  // area 16 with GL_CW and no inversion gives the back face.
  bool counterClockwise = area > 0;
  if (yInverted) counterClockwise = !counterClockwise;
  return counterClockwise == (frontFace == GL_CCW) ? __GL_FRONTFACE_INDEX : __GL_BACKFACE_INDEX;
}

// The signed area as the render procedures compute it (a - c, b - c).
float RenderArea(const float a[2], const float b[2], const float c[2]) {
  // For (0,0), (4,0), (0,4) the differences are dxAC 0, dyAC -4, dxBC 4, dyBC -4, so the area is
  // 0·(-4) − (-4)·4 = 16. The positive result means counter-clockwise with y up.
  float dxAC = a[0] - c[0], dyAC = a[1] - c[1];
  float dxBC = b[0] - c[0], dyBC = b[1] - c[1];
  return dxAC * dyBC - dyAC * dxBC;
}

// Every combination of front-face direction and y inversion is checked against the two windings of
// two different triangles. None of these triangles has zero area, so the sign always decides.
TEST(TrianglePicker, FacingMatchesOpenGLsWindingRule) {
  struct Triangle {
    float a[2], b[2], c[2];
  } triangles[] = {
      {{0, 0}, {4, 0}, {0, 4}},  // counter-clockwise with y up
      {{0, 0}, {0, 4}, {4, 0}},  // clockwise
      {{10, 10}, {12, 15}, {8, 14}},
      {{10, 10}, {8, 14}, {12, 15}},
  };
  for (GLenum frontFace : {GL_CCW, GL_CW}) {
    for (bool yInverted : {false, true}) {
      RasterPickerContext ctx;
      GlContext *gc = ctx.gc();
      gc->state.polygon.frontFaceDirection = frontFace;
      gc->constants.yInverted = yInverted;
      __glGenericPickTriangleProcs(gc);
      for (const Triangle &t : triangles) {
        float area = RenderArea(t.a, t.b, t.c);
        SCOPED_TRACE(testing::Message() << "front " << std::hex << frontFace << " inverted "
                                        << yInverted << " area " << area);
        // The picker's facing table is indexed by the sign of the area: negative areas read slot 0
        // and positive areas read slot 1.
        int face = gc->polygon.facing[std::signbit(area) ? 0 : 1];
        EXPECT_EQ(face, GlFace(area, frontFace, yInverted));
      }
    }
  }
}

// Culling takes effect only when the CULL flag is set, so the first row's GL_FRONT still gives
// __GL_CULL_NONE. Polygon modes map GL_POINT to 0, GL_LINE to 1 and GL_FILL to 2, with mode[0]
// holding the front face and mode[1] the back.
TEST(TrianglePicker, PolygonModesAndTheCulledFace) {
  struct Case {
    const char *name;
    uint32_t flags;
    GLenum cull, frontMode, backMode;
    uint8_t cullFace, mode0, mode1;
  } cases[] = {
      {"culling off", RGB, GL_FRONT, GL_FILL, GL_FILL, __GL_CULL_NONE, 2, 2},
      {"cull the front", RGB | CULL, GL_FRONT, GL_LINE, GL_POINT, __GL_FRONTFACE_INDEX, 1, 0},
      {"cull the back", RGB | CULL, GL_BACK, GL_POINT, GL_LINE, __GL_BACKFACE_INDEX, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RasterPickerContext ctx;
    GlContext *gc = ctx.gc();
    ctx.SetFlags(c.flags);
    gc->state.polygon.cull = c.cull;
    gc->state.polygon.frontMode = c.frontMode;
    gc->state.polygon.backMode = c.backMode;
    // 7 matches none of the expected values, so a picker that skipped writing cullFace would fail.
    gc->polygon.cullFace = 7;
    __glGenericPickTriangleProcs(gc);
    EXPECT_EQ(gc->polygon.cullFace, c.cullFace);
    EXPECT_EQ(gc->polygon.mode[0], c.mode0);
    EXPECT_EQ(gc->polygon.mode[1], c.mode1);
  }
}

// One row of the triangle table: mode, flags, cull and polygon-mode state, polygon smoothing, and
// the expected picked render, fill and unfogged fill procedures.
struct TriangleRenderCase {
  const char *name;
  GLenum renderMode;
  uint32_t flags;
  GLenum cull, frontMode, backMode;
  bool polygonSmooth;
  const char *picked, *fill;
  const char *unfogged;  // null: left alone
  // GL_RENDER asks the fast rasterizer first; the fixture's colour buffer
  // has no fast layout, so it declines here and the generic procedures
  // show. What it installs when it takes a state is tested with real
  // buffers beside the fast rasterizer.
  bool asksFastRasterizer;
};

// Any face not filled gives __glRenderTriangle. Only flat shading without per-fragment fog wraps
// the fill in __glFillFlatFogTriangle. Feedback and selection never fill. Culling both faces gives
// __glDontRenderTriangle in every mode, but GL_FRONT_AND_BACK with the CULL flag off still draws.
const TriangleRenderCase kTriangleRenders[] = {
    {"smooth fill", GL_RENDER, RGB | SMOOTH, GL_BACK, GL_FILL, GL_FILL, false,
     "__glRenderSmoothTriangle", "__glFillTriangle", nullptr, true},
    {"flat fill", GL_RENDER, RGB, GL_BACK, GL_FILL, GL_FILL, false, "__glRenderFlatTriangle",
     "__glFillTriangle", nullptr, true},
    {"a face in line mode", GL_RENDER, RGB | SMOOTH, GL_BACK, GL_FILL, GL_LINE, false,
     "__glRenderTriangle", "__glFillTriangle", nullptr, true},
    {"a face in point mode", GL_RENDER, RGB, GL_BACK, GL_POINT, GL_FILL, false,
     "__glRenderTriangle", "__glFillTriangle", nullptr, true},
    {"polygon smoothing", GL_RENDER, RGB | SMOOTH, GL_BACK, GL_FILL, GL_FILL, true,
     "__glRenderSmoothTriangle", "__glFillAntiAliasedTriangle", nullptr, true},
    {"flat fog wraps the fill", GL_RENDER, RGB | FOG, GL_BACK, GL_FILL, GL_FILL, false,
     "__glRenderFlatTriangle", "__glFillFlatFogTriangle", "__glFillTriangle", true},
    {"flat fog wraps the smoothed fill", GL_RENDER, RGB | FOG, GL_BACK, GL_FILL, GL_FILL, true,
     "__glRenderFlatTriangle", "__glFillFlatFogTriangle", "__glFillAntiAliasedTriangle", true},
    {"smooth shading fogs per vertex", GL_RENDER, RGB | FOG | SMOOTH, GL_BACK, GL_FILL, GL_FILL,
     false, "__glRenderSmoothTriangle", "__glFillTriangle", nullptr, true},
    {"per-fragment fog needs no wrapper", GL_RENDER, RGB | FOG | __GL_SHADE_FRAGMENT_FOG, GL_BACK,
     GL_FILL, GL_FILL, false, "__glRenderFlatTriangle", "__glFillTriangle", nullptr, true},
    {"feedback", GL_FEEDBACK, RGB | FOG, GL_BACK, GL_FILL, GL_FILL, false, "__glFeedbackTriangle",
     "__glNopFillTriangle", nullptr, false},
    {"selection", GL_SELECT, RGB | CULL, GL_FRONT, GL_FILL, GL_FILL, false, "__glSelectTriangle",
     "__glNopFillTriangle", nullptr, false},
    {"both faces culled", GL_RENDER, RGB | CULL, GL_FRONT_AND_BACK, GL_FILL, GL_FILL, false,
     "__glDontRenderTriangle", "__glNopFillTriangle", nullptr, false},
    {"both faces culled reports no feedback", GL_FEEDBACK, RGB | CULL, GL_FRONT_AND_BACK, GL_FILL,
     GL_FILL, false, "__glDontRenderTriangle", "__glNopFillTriangle", nullptr, false},
    {"both faces culled reports no hits", GL_SELECT, RGB | CULL, GL_FRONT_AND_BACK, GL_FILL,
     GL_FILL, false, "__glDontRenderTriangle", "__glNopFillTriangle", nullptr, false},
    {"GL_FRONT_AND_BACK without culling draws", GL_RENDER, RGB, GL_FRONT_AND_BACK, GL_FILL, GL_FILL,
     false, "__glRenderFlatTriangle", "__glFillTriangle", nullptr, true},
};

TEST(TrianglePicker, TheRenderProcedureWaitsBehindTheTrapInEveryMode) {
  for (const TriangleRenderCase &c : kTriangleRenders) {
    SCOPED_TRACE(c.name);
    RasterPickerContext ctx;
    GlContext *gc = ctx.gc();
    gc->renderMode = c.renderMode;
    ctx.SetFlags(c.flags);
    gc->state.polygon.cull = c.cull;
    gc->state.polygon.frontMode = c.frontMode;
    gc->state.polygon.backMode = c.backMode;
    if (c.polygonSmooth) gc->state.enables.general |= __GL_POLYGON_SMOOTH_ENABLE;
    GlProcs &p = gc->procs;
    // A marker set before picking: rows without an unfogged name expect it to remain, so the
    // picker must write this slot only when it wraps the fill.
    p.fillTriangleUnfogged = __glFillFlatFogTriangle;  // a marker: left alone unless wrapped
    __glGenericPickTriangleProcs(gc);
    // The triangle picker behaves like the point picker: the sync trap stands in both slots, and
    // the chosen procedure sits in renderTrianglePicked.
    EXPECT_EQ(NameOf(p.renderTriangle), "__glRenderTriangleSyncTrap");
    EXPECT_EQ(NameOf(p.renderTriangleTrap), "__glRenderTriangleSyncTrap");
    EXPECT_EQ(NameOf(p.renderTrianglePicked), c.picked);
    EXPECT_EQ(NameOf(p.fillTriangle), c.fill);
    EXPECT_EQ(NameOf(p.fillTriangleUnfogged), c.unfogged ? c.unfogged : "__glFillFlatFogTriangle");
  }
}

// The whole context is snapshotted byte by byte, and the three zeroed vertices are compared after
// the call, so any write by __glNopFillTriangle would show.
TEST(TrianglePicker, TheEmptyFillDoesNothing) {
  RasterPickerContext ctx;
  GlVertex v[3] = {};
  const auto *bytes = reinterpret_cast<const uint8_t *>(ctx.gc());
  const std::vector<uint8_t> before(bytes, bytes + sizeof(GlContext));
  __glNopFillTriangle(ctx.gc(), &v[0], &v[1], &v[2]);
  EXPECT_EQ(memcmp(before.data(), bytes, sizeof(GlContext)), 0) << "the context is untouched";
  const GlVertex zero = {};
  for (const GlVertex &w : v) EXPECT_EQ(memcmp(&w, &zero, sizeof zero), 0) << "a vertex changed";
}

// Two values of frontNeeds, zero and nonzero, give the same table, so triangles always take the
// locking forms, unlike points.
TEST(TrianglePicker, PrimitiveAssemblyAlwaysTakesTheLockingForms) {
  for (uint32_t needs : {0u, 0x1u}) {
    RasterPickerContext ctx;
    ctx.gc()->vertexBuffer.frontNeeds = needs;
    __glGenericPickTriangleProcs(ctx.gc());
    const GlProcs &p = ctx.gc()->procs;
    // Slots 0 to 4 stay null; slots 5 to 12 hold the fan, strip, triangles, quad strip, quads,
    // polygon and end-of-polygon procedures.
    const char *expected[13] = {"null",
                                "null",
                                "null",
                                "null",
                                "null",
                                "__glOtherTFanVertexLock",
                                "__glEvenTStripVertexLock",
                                "__glOddTStripVertexLock",
                                "__glThirdTrianglesVertexLock",
                                "__glFourthQStripVertexLock",
                                "__glFourthQuadsVertexLock",
                                "__glPolygonVertexLock",
                                "__glEndPolygonLock"};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(NameOf(p.primSteady[i]), expected[i]) << i;
  }
}

}  // namespace
