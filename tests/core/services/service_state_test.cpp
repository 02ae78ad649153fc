// What the context's reset and destruction get from the evaluators, vertex
// arrays, vertex cache, pixel paths and code generator.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "geometry/s_eval.h"
#include "geometry/s_varray.h"
#include "geometry/vc_cache.h"
#include "pixels/px_state.h"
#include "tests/core/services/service_context.h"

namespace {

TEST(EvaluatorState, EveryMapStartsAsItsDefaultValue) {
  // Each row gives one map index, its component count k and the default point. Only the first k
  // values of the point are checked.
  struct Case {
    int index;
    int32_t k;
    GLfloat value[4];
  } cases[] = {
      {0, 4, {1, 1, 1, 1}}, {1, 1, {1}},       {2, 3, {0, 0, 1}},
      {3, 1, {0}},          {4, 2, {0, 0}},    {5, 3, {0, 0, 0}},
      {6, 4, {0, 0, 0, 1}}, {7, 3, {0, 0, 0}}, {8, 4, {0, 0, 0, 1}},
  };
  ServiceContext ctx;
  // The count is taken after the context exists, so the comparisons below measure only what the
  // evaluator calls allocate and release.
  int start = ServiceContext::Live();
  GlEvaluatorMachine &ev = ctx.gc()->eval;
  __glInitEvaluatorState(ctx.gc());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    const GlEvalMap1 &m1 = ev.eval1[c.index];
    const GlEvalMap2 &m2 = ev.eval2[c.index];
    EXPECT_EQ(m1.k, c.k);
    // An order of 1, and uOrder and vOrder of 1 for 2-D maps, means each map holds the single
    // default point checked below.
    EXPECT_EQ(m1.order, 1);
    EXPECT_EQ(m1.u1, 0.0f);
    EXPECT_EQ(m1.u2, 1.0f);
    EXPECT_EQ(m2.k, c.k);
    EXPECT_EQ(m2.uOrder, 1);
    EXPECT_EQ(m2.vOrder, 1);
    EXPECT_EQ(m2.u1, 0.0f);
    EXPECT_EQ(m2.u2, 1.0f);
    EXPECT_EQ(m2.v1, 0.0f);
    EXPECT_EQ(m2.v2, 1.0f);
    // ASSERT stops the test here, because the loop below indexes these point arrays.
    ASSERT_NE(ev.eval1Data[c.index], nullptr);
    ASSERT_NE(ev.eval2Data[c.index], nullptr);
    for (int i = 0; i < c.k; ++i) {
      EXPECT_EQ(ev.eval1Data[c.index][i], c.value[i]);
      EXPECT_EQ(ev.eval2Data[c.index][i], c.value[i]);
    }
  }
  // A second reset replaces the points without leaking the first ones.
  int afterFirst = ServiceContext::Live();
  __glInitEvaluatorState(ctx.gc());
  EXPECT_EQ(ServiceContext::Live(), afterFirst);
  // After the free, the count must be back at start and every point pointer must be null. The
  // second free at the end therefore meets only null pointers.
  __glFreeEvaluatorState(ctx.gc());
  EXPECT_EQ(ServiceContext::Live(), start);
  for (int i = 0; i < __GL_MAP_RANGE_COUNT; ++i) {
    EXPECT_EQ(ev.eval1Data[i], nullptr);
    EXPECT_EQ(ev.eval2Data[i], nullptr);
  }
  __glFreeEvaluatorState(ctx.gc());  // twice is harmless
}

TEST(EvaluatorState, AMapWhosePointCannotBeHadHasNoOrder) {
  // Each pass hands a different number to failAllocation. The range covers two points per map, one
  // 1-D and one 2-D, and every pass expects exactly one point to be missing.
  for (int refuse = 1; refuse <= 2 * __GL_MAP_RANGE_COUNT; ++refuse) {
    SCOPED_TRACE(refuse);
    ServiceContext ctx;
    int start = ServiceContext::Live();
    CountingImports::failAllocation(refuse);
    __glInitEvaluatorState(ctx.gc());
    // Passing 0 before anything else allocates keeps the refusal from reaching the free below.
    CountingImports::failAllocation(0);
    const GlEvaluatorMachine &ev = ctx.gc()->eval;
    int missing = 0;
    for (int i = 0; i < __GL_MAP_RANGE_COUNT; ++i) {
      // A map whose point could not be had must report order 0, and uOrder and vOrder of 0 for 2-D
      // maps, while every other map keeps order 1.
      EXPECT_EQ(ev.eval1[i].order, ev.eval1Data[i] ? 1 : 0);
      EXPECT_EQ(ev.eval2[i].uOrder, ev.eval2Data[i] ? 1 : 0);
      EXPECT_EQ(ev.eval2[i].vOrder, ev.eval2Data[i] ? 1 : 0);
      missing += !ev.eval1Data[i] + !ev.eval2Data[i];
    }
    EXPECT_EQ(missing, 1);
    __glFreeEvaluatorState(ctx.gc());
    // Freeing a partly built state must still bring the count back to start.
    EXPECT_EQ(ServiceContext::Live(), start);
  }
}

TEST(ServiceStandIns, TheVertexCacheIsOnByDefaultAndNothingIsAllocated) {
  ServiceContext ctx;
  GlContext *gc = ctx.gc();
  // The flag is cleared first so that the check below sees what __glInitVertexCacheState sets, not
  // a leftover value.
  gc->vcache.enabled = 0;
  int start = ServiceContext::Live();
  __glInitVertexCacheState(gc);
  const char *value = getenv("__GL_VCACHE");
  // When __GL_VCACHE is set, the expected value follows atoi: on for any nonzero integer, off for
  // "0" or text that atoi reads as 0. When it is unset, the cache is expected on.
  EXPECT_EQ(gc->vcache.enabled, value ? atoi(value) != 0 : 1) << "the cache is the default road";
  // Each init is paired with a free, released in reverse order. An unchanged count shows that none
  // of these pairs keeps an allocation.
  __glInitVertexArrayState(gc);
  __glInitPixelState(gc);
  __glInitColorTables(gc);
  __glFreeColorTables(gc);
  __glFreePixelState(gc);
  __glFreeVertexArrayState(gc);
  __glFreeVertexCacheState(gc);
  EXPECT_EQ(ServiceContext::Live(), start);
}

}  // namespace
