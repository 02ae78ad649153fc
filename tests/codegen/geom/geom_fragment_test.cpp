// The matrix fragments, scaleby and the colour limit, each inside a small
// routine run from executable memory against a C reference (the matrix
// fragment against the C transforms, bit for bit; the normal's sums in
// double precision: the x87 unit runs at 53 bits, so they round as doubles
// do).
#include <gtest/gtest.h>

#include <string.h>

#include <bit>
#include <cmath>

#include "codegen/geometry/og_geom.h"
#include "geometry/s_xform.h"
#include "tests/codegen/emitter/og_run_support.h"

using namespace og;

namespace {

float gOut[4];
float gHookSeen;
uint32_t gHookArg;

class GeomFragment : public RunTest {};

// Copies x' (already stored) where the test can see it was stored first.
void Hook(OgGen &g, uint32_t arg) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, eax, g.Abs(&gOut[0])));
  g.E(mov(ogs, g.Abs(&gHookSeen), eax));
  g.E(mov(ogs, g.Abs(&gHookArg), g.V(int32_t(arg))));
}

OgCode *Out(GlContext *gc, int i) {
  OgState *const ogs = &gc->ogs;
  return mem(ogs, value(ogs, int32_t(uintptr_t(&gOut[i]))), nullptr, nullptr, 1);
}

GlMatrix TestMatrix() {
  GlMatrix m = {};
  const float values[16] = {1.5f,  -0.25f, 2.0f,  0.125f, 0.75f, 3.0f,  -1.0f, 0.5f,
                            -2.5f, 0.375f, 1.25f, -0.75f, 10.0f, -7.5f, 4.25f, 2.0f};
  memcpy(m.matrix, values, sizeof values);
  return m;
}

// The C transform of each type and size, the one the C compile and the
// immediate path run: the fragment must give its result bit for bit. Types
// it does not know (5) it reads as general.
GlXformProc CTransform(uint32_t type, uint32_t n) {
  static const GlXformProc procs[5][3] = {
      {__glXForm2, __glI386XForm3, __glI386XForm4},
      {__glXForm2_W, __glI386XForm3_W, __glI386XForm4_W},
      {__glXForm2_2DW, __glXForm3_2DW, __glXForm4_2DW},
      {__glXForm2_2DNRW, __glXForm3_2DNRW, __glXForm4_2DNRW},
      {__glXForm2_2DNRW, __glXForm3_2DNRW, __glXForm4_2DNRW},
  };
  return procs[type <= 4 ? type : 0][n - 2];
}

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST_F(GeomFragment, DoMatrixForEveryTypeAndSizeAsTheCTransforms) {
  GlMatrix m = TestMatrix();
  // A plain point, one with an infinite x (a product by an element the type
  // promises to be zero would make a NaN) and one with w = 1.
  const float points[3][4] = {
      {0.3f, -1.7f, 2.9f, 0.6f}, {INFINITY, -1.7f, 2.9f, 0.6f}, {0.3f, -1.7f, 2.9f, 1.0f}};
  for (uint32_t type = 0; type <= 5; type++) {
    for (uint32_t n = 2; n <= 4; n++) {
      for (bool wantZ : {true, false}) {
        SCOPED_TRACE("type " + std::to_string(type) + ", size " + std::to_string(n) +
                     (wantZ ? "" : ", no z"));
        m.matrixType = type;
        Gen g = Start();
        g.E(mov(&gc->ogs, edx, g.Arg(1)));
        doMatrix(g, Out(gc, 0), Out(gc, 1), wantZ ? Out(gc, 2) : nullptr, type, &m, n, Hook, 77);
        // w' is left on the stack by the general type, and by the others
        // for n = 4; else it is 1.
        const bool hasW = type == 0 || type > 4 || n == 4;
        if (hasW) g.E(fstp(&gc->ogs, Out(gc, 3)));
        g.E(ret(&gc->ogs));
        const void *routine = Done(g);
        for (const float *point : points) {
          GlCoord expect;
          CTransform(type, n)(&expect, point, &m);
          for (float &o : gOut) o = -999.0f;
          gHookSeen = 0.0f;
          gHookArg = 0;
          RunChecked(routine, {uint32_t(uintptr_t(point))});
          EXPECT_EQ(Bits(gOut[0]), Bits(expect.x)) << "x of " << point[0];
          EXPECT_EQ(Bits(gOut[1]), Bits(expect.y)) << "y of " << point[0];
          EXPECT_EQ(Bits(gOut[2]), Bits(wantZ ? expect.z : -999.0f)) << "z of " << point[0];
          EXPECT_EQ(Bits(gOut[3]), Bits(hasW ? expect.w : -999.0f)) << "w of " << point[0];
          if (!hasW) {
            EXPECT_EQ(expect.w, 1.0f);
          }
          EXPECT_EQ(Bits(gHookSeen), Bits(gOut[0])) << "the hook runs once x' is stored";
          EXPECT_EQ(gHookArg, 77u);
        }
      }
    }
  }
}

TEST_F(GeomFragment, NormalTimesTheInverseTranspose) {
  const GlMatrix m = TestMatrix();
  const float normal[3] = {0.48f, -0.6f, 0.64f};
  Gen g = Start();
  g.E(mov(&gc->ogs, edx, g.Arg(1)));
  doNormalMatrix(g, Out(gc, 0), Out(gc, 1), Out(gc, 2), &m);
  g.E(ret(&gc->ogs));
  RunChecked(Done(g), {uint32_t(uintptr_t(normal))});
  for (int r = 0; r < 3; r++) {
    const double e = double(normal[0]) * m.matrix[r] + double(normal[1]) * m.matrix[4 + r] +
                     double(normal[2]) * m.matrix[8 + r];
    EXPECT_EQ(gOut[r], float(e)) << "row " << r;
  }
}

TEST_F(GeomFragment, ScalebyMultipliesWithMovesShiftsAndAdds) {
  // Instructions: one move, then per set bit above the lowest a shift or a
  // doubling, plus an add for each odd step.
  struct Case {
    uint32_t k, instructions;
  } const cases[] = {{1, 1},  {2, 2},  {3, 3},  {4, 2},  {5, 3},  {6, 4},  {7, 5},
                     {8, 2},  {9, 3},  {10, 4}, {11, 5}, {12, 4}, {13, 5}, {14, 6},
                     {15, 7}, {16, 2}, {144, 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE("k = " + std::to_string(c.k));
    Gen g = Start();
    g.E(mov(&gc->ogs, ecx, g.Arg(1)));
    uint8_t *from = g.cb;
    g.cb = scaleby(&gc->ogs, g.cb, eax, ecx, c.k);
    const std::vector<uint8_t> body(from, g.cb);
    g.E(ret(&gc->ogs));
    const void *routine = Done(g);
    for (uint32_t v : {0u, 1u, 7u, 1000u, 0x01234567u})
      EXPECT_EQ(RunChecked(routine, {v}), v * c.k) << "of " << v;
    std::vector<std::vector<std::string>> texts;
    if (Disassemble({body}, &texts)) {
      EXPECT_EQ(texts[0].size(), c.instructions);
    }
  }
}

TEST_F(GeomFragment, SetEsiStartsTheHasWord) {
  gc->vertexArray.sizeBits = 0x300;
  Gen g = Start();
  set_esi(g, 0xFF);
  g.E(mov(&gc->ogs, eax, esi));
  g.E(pop(&gc->ogs, esi));
  g.E(ret(&gc->ogs));
  EXPECT_EQ(RunChecked(Done(g), {}), 0x309u);
}

// A float's bits held to [0, limit]: every value in range kept as it is,
// above the limit up to +infinity the limit, and whatever lies below zero,
// -0.0 and NaN of either sign 0.
TEST_F(GeomFragment, ClampHoldsAFloatToZeroAndTheLimit) {
  for (float limit : {255.0f, 1.0f, 31.0f}) {
    const float values[] = {0.0f,      1e-45f,    0.5f,     limit,  std::nextafter(limit, 0.0f),
                            std::nextafter(limit, INFINITY), 1e30f, INFINITY, -0.0f, -1e-45f,
                            -1.0f,     -INFINITY, NAN,      -NAN};
    for (float v : values) {
      Gen g = Start();
      g.E(mov(&gc->ogs, eax, g.Arg(1)));
      clamp(g, eax, g.V(std::bit_cast<int32_t>(limit)));
      g.E(ret(&gc->ogs));
      const float want = std::signbit(v) || std::isnan(v) ? 0.0f : v > limit ? limit : v;
      const uint32_t got = RunChecked(Done(g), {std::bit_cast<uint32_t>(v)});
      EXPECT_EQ(got, std::bit_cast<uint32_t>(want)) << v << " limit " << limit;
    }
  }
}

}  // namespace
