// what_needs over its inputs, and the generated lighting of the front colour
// against a double-precision model of infinite lights in object space.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <vector>

#include "codegen/geometry/og_geom.h"
#include "raster/s_shader.h"
#include "tests/codegen/emitter/og_run_support.h"

using namespace og;

namespace {

// Four scratch floats for do_light's four memory operands; Lighting encodes their absolute
// addresses as 32-bit displacements.
float gScratch[4];

class GeomLight : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    Defaults();
  }
  // Rebuilds the whole lit setup; SetUp calls it, and the truth-table test calls it again before
  // each change so every change starts from the same context.
  void Defaults() {
    lights.assign(3, GlLightCache{});
    // lightCaches points into the vector, so it is taken again after each assign.
    gc->light.lightCaches = lights.data();
    transform = {};
    // A 2D inverse transpose still allows lighting; the truth table shows that __GL_MT_GENERAL
    // does not.
    transform.inverseTranspose.matrixType = __GL_MT_IS2D;
    gc->transform.modelView = &transform;
    gc->vertexBuffer.frontNeeds = __GL_HAS_FRONT_COLOR;
    gc->vertexBuffer.baseNeeds = 0x20;
    gc->state.enables.general = __GL_LIGHTING_ENABLE;
    gc->constants.half = 0.5f;
    gc->constants.one = 1.0f;
    // Each channel is capped at its scale: a base green of 300 comes back as 255.
    gc->constants.redScale = 255.0f;
    gc->constants.greenScale = 255.0f;
    gc->constants.blueScale = 255.0f;
    // Index i reads i/256, so index 213 reads about 0.832, and only index 255 reads 7.
    for (int i = 0; i < 256; i++) table[i] = float(i) / 256.0f;
    table[255] = 7.0f;  // stands out when an index is limited
    GlMaterialCache &mc = gc->light.materialCache[0];
    mc.specTable = table;
    // The threshold is subtracted from N·H, and the result times scale gives the table index: N·H
    // 0.96 gives 0.71 × 300 = 213. Alpha is written only under __GL_SHADE_ALPHA.
    mc.threshold = 0.25f;
    mc.scale = 300.0f;
    mc.alpha = 0.625f;
    gc->light.baseColor = {20.0f, 30.0f, 40.0f};
  }
  // Chains the first `count` lights, each with its own direction, half
  // vector and products.
  void Chain(int count) {
    // With no lights the list is empty, and the result is the base colour capped at the scales.
    gc->light.sources = count ? &lights[0] : nullptr;
    for (int i = 0; i < count; i++) {
      GlLightCache &l = lights[size_t(i)];
      l.next = i + 1 < count ? &lights[size_t(i) + 1] : nullptr;
      const float s = float(i);
      // Light i gets direction (0.6, 0.8, 0), (0.3, 0.8, 0.2), (0, 0.8, 0.4) and half vector (0,
      // 0.8, 0.6), (0, 0.7, 0.6), (0, 0.6, 0.6). Its colour-index weights are dli 0.75, 0.5, 0.25
      // and sli 0.5, 0.625, 0.75.
      l.unitVPpliObj = {0.6f - 0.3f * s, 0.8f, 0.0f + 0.2f * s, 0.0f};
      l.hHatObj = {0.0f, 0.8f - 0.1f * s, 0.6f, 0.0f};
      l.face[0].diffuse = {100.0f + s, 60.0f, 30.0f - s};
      l.face[0].specular = {20.0f, 40.0f + s, 80.0f};
      l.dli = 0.75f - 0.25f * s;
      l.sli = 0.5f + 0.125f * s;
    }
  }
  // esi and edi are saved, loaded from the routine's arguments around the lighting code, then
  // popped in reverse order before ret.
  const void *Lighting() {
    Gen g = Start();
    g.E(push(&gc->ogs, esi));
    g.E(push(&gc->ogs, edi));
    g.E(mov(&gc->ogs, esi, g.Arg(3)));
    g.E(mov(&gc->ogs, edi, g.Arg(4)));
    auto var = [&](int i) {
      return mem(&gc->ogs, value(&gc->ogs, int32_t(uintptr_t(&gScratch[i]))), nullptr, nullptr, 1);
    };
    do_light(g, nullptr, nullptr, nullptr, var(0), var(1), var(2), var(3));
    g.E(pop(&gc->ogs, edi));
    g.E(pop(&gc->ogs, esi));
    g.E(ret(&gc->ogs));
    return Done(g);
  }
  GlVertex Run(const float normal[3]) {
    GlVertex v = {};
    // Any channel the routine leaves unwritten stays -1. Without __GL_SHADE_ALPHA the alpha checks
    // rely on this.
    v.colors[0] = {-1.0f, -1.0f, -1.0f, -1.0f};
    RunChecked(Lighting(), {uint32_t(uintptr_t(normal)), uint32_t(uintptr_t(&v))});
    return v;
  }
  // The model: base colour plus each light facing the normal, in doubles.
  void Model(const float n[3], double out[3], double *tolerance) {
    const GlMaterialCache &mc = gc->light.materialCache[0];
    const GlRGB &base = gc->light.baseColor;
    double acc[3] = {base.r, base.g, base.b};
    *tolerance = 1e-3;
    // With one light, facing away ends the loop; with more lights, the next one is still tried.
    const bool single = gc->light.sources && !gc->light.sources->next;
    for (const GlLightCache *l = gc->light.sources; l; l = l->next) {
      const double nl = n[0] * double(l->unitVPpliObj.x) + n[1] * double(l->unitVPpliObj.y) +
                        n[2] * double(l->unitVPpliObj.z);
      if (nl <= 0.0) {
        if (single) break;
        continue;
      }
      const GlRGB &d = l->face[0].diffuse, &s = l->face[0].specular;
      acc[0] += nl * d.r;
      acc[1] += nl * d.g;
      acc[2] += nl * d.b;
      const double t = n[0] * double(l->hHatObj.x) + n[1] * double(l->hHatObj.y) +
                       n[2] * double(l->hHatObj.z) - mc.threshold;
      if (t <= 0.0) continue;
      // The store rounds to nearest: no half is added first.
      const long i = std::min(lrint(t * mc.scale), 255L);
      const double f = table[i];
      acc[0] += f * s.r;
      acc[1] += f * s.g;
      acc[2] += f * s.b;
      // One table step either way where float and double part.
      *tolerance += 80.0 / 256.0;
    }
    const float scales[3] = {gc->constants.redScale, gc->constants.greenScale,
                             gc->constants.blueScale};
    // Channels are capped only from above; nothing here adds a lower bound.
    for (int c = 0; c < 3; c++) out[c] = std::min(acc[c], double(scales[c]));
  }

  // The fixture owns the lights, transform and table that gc points into, so they must outlive
  // every routine run.
  std::vector<GlLightCache> lights;
  GlTransform transform;
  float table[256];
};

TEST_F(GeomLight, WhatNeedsTruthTable) {
  // Two lights, because the first change writes through sources->next.
  Chain(2);
  const uint32_t lit = 0x21;
  EXPECT_EQ(what_needs(gc), lit) << "everything allows lighting";
  struct Change {
    const char *name;
    void (*apply)(GlContext *gc);
  } const changes[] = {
      {"a light needs the general procedure",
       [](GlContext *c) { c->light.sources->next->slowPath = 1; }},
      {"two-sided lighting", [](GlContext *c) { c->polygon.shader.modeFlags |= __GL_SHADE_TWOSIDED; }},
      {"lighting off", [](GlContext *c) { c->state.enables.general &= ~__GL_LIGHTING_ENABLE; }},
      {"fog", [](GlContext *c) { c->state.enables.general |= __GL_FOG_ENABLE; }},
      {"normalize", [](GlContext *c) { c->state.enables.general |= __GL_NORMALIZE_ENABLE; }},
      {"a general inverse transpose",
       [](GlContext *c) { c->transform.modelView->inverseTranspose.matrixType = __GL_MT_GENERAL; }},
  };
  for (const Change &c : changes) {
    Defaults();
    // Defaults leaves modeFlags alone, and the two-sided change ORs into it, so it is cleared
    // here.
    gc->polygon.shader.modeFlags = 0;
    Chain(2);
    c.apply(gc);
    EXPECT_EQ(what_needs(gc), 0u) << c.name;
    // Without the front colour nothing is lit, and the needs stand as they are.
    gc->vertexBuffer.frontNeeds = 0x4;
    EXPECT_EQ(what_needs(gc), 0x24u) << c.name;
  }
}

TEST_F(GeomLight, OneLightFacingAwayGivesTheBaseColour) {
  Chain(1);
  gc->light.baseColor = {20.0f, 300.0f, 40.0f};  // green above its scale
  // This normal is exactly the negative of light 0's direction, so N·L is −1 and only the base
  // colour remains.
  const float away[3] = {-0.6f, -0.8f, 0.0f};
  for (bool alpha : {false, true}) {
    gc->polygon.shader.modeFlags = alpha ? __GL_SHADE_ALPHA : 0;
    const GlVertex v = Run(away);
    EXPECT_EQ(v.colors[0].r, 20.0f);
    EXPECT_EQ(v.colors[0].g, 255.0f);
    EXPECT_EQ(v.colors[0].b, 40.0f);
    EXPECT_EQ(v.colors[0].a, alpha ? 0.625f : -1.0f);
  }
}

TEST_F(GeomLight, LightsAgainstTheModel) {
  const float normals[][3] = {{0.0f, 1.0f, 0.0f},   {0.6f, 0.8f, 0.0f}, {0.0f, 0.6f, 0.8f},
                              {-0.6f, 0.0f, 0.8f},  {0.0f, 0.0f, 1.0f}, {0.36f, 0.48f, 0.8f},
                              {-0.6f, -0.8f, 0.0f}};
  // Chain relinks only the first count lights, so the others fall out of the list without being
  // cleared.
  for (int count : {0, 1, 2, 3}) {
    Chain(count);
    for (const auto &n : normals) {
      SCOPED_TRACE(std::to_string(count) + " lights, normal " + std::to_string(n[0]) + " " +
                   std::to_string(n[1]) + " " + std::to_string(n[2]));
      double expect[3], tolerance;
      Model(n, expect, &tolerance);
      const GlVertex v = Run(n);
      EXPECT_NEAR(v.colors[0].r, expect[0], tolerance);
      EXPECT_NEAR(v.colors[0].g, expect[1], tolerance);
      EXPECT_NEAR(v.colors[0].b, expect[2], tolerance);
    }
  }
}

TEST_F(GeomLight, SpecularIndexAboveTheTableReadsItsLastEntry) {
  Chain(1);
  // t·scale = 0.71 × 100000 is far above 255, so the index is capped and reads 7. Red: 20 + 48 +
  // 140 = 208; green 30 + 28.8 + 280 is capped at 255.
  gc->light.materialCache[0].scale = 100000.0f;
  const float n[3] = {0.0f, 0.6f, 0.8f};  // N.L = 0.48, N.H = 0.96
  const GlVertex v = Run(n);
  const GlLightCache &l = lights[0];
  EXPECT_FLOAT_EQ(v.colors[0].r, 20.0f + 0.48f * l.face[0].diffuse.r + 7.0f * l.face[0].specular.r);
  EXPECT_FLOAT_EQ(v.colors[0].g, std::min(30.0f + 0.48f * l.face[0].diffuse.g + 7.0f * l.face[0].specular.g, 255.0f));
}

TEST_F(GeomLight, ColourIndexLimitedAtTheSpecularIndex) {
  gc->modes.colorIndexMode = 1;
  GlMaterial &m = gc->state.light.front;
  m.cmapa = 16.0f;
  m.cmaps = 48.0f;
  GlMaterialCache &mc = gc->light.materialCache[0];
  mc.ddsIndex[0] = 20.0f;  // diffuse - ambient
  mc.ddsIndex[1] = 32.0f;  // specular - ambient
  Chain(1);
  struct Case {
    float n[3];
  } const cases[] = {{{-0.6f, -0.8f, 0.0f}}, {{0.6f, 0.8f, 0.0f}}, {{0.0f, 0.6f, 0.8f}}};
  for (float scale : {300.0f, 100000.0f}) {
    mc.scale = scale;
    for (const Case &c : cases) {
      // These are light 0's direction (0.6, 0.8, 0) and half vector (0, 0.8, 0.6), written out.
      const double nl = c.n[0] * 0.6 + c.n[1] * 0.8;
      const double t = c.n[1] * 0.8 + c.n[2] * 0.6 - mc.threshold;
      double d = 0, s = 0;
      double index = m.cmapa;
      if (nl > 0) {
        d = nl * lights[0].dli;
        if (t > 0) s = table[std::min(lrint(t * scale), 255L)] * lights[0].sli;
        // At scale 300 with normal (0, 0.6, 0.8): d = 0.36 and s = 0.832 × 0.5 = 0.416, so the
        // index is 16 + 0.36·0.584·20 + 0.416·32 ≈ 33.5. At scale 100000, s = 3.5, which gives
        // 110, capped to 48.
        index = m.cmapa + d * (1 - s) * mc.ddsIndex[0] + s * mc.ddsIndex[1];
      }
      index = std::min(index, double(m.cmaps));
      const GlVertex v = Run(c.n);
      // The tolerance allows one table step times the specular index difference of 32.
      EXPECT_NEAR(v.colors[0].r, index, 0.01 + 32.0 / 256.0) << "scale " << scale << ", n " << c.n[0];
    }
  }
  mc.scale = 100000.0f;
  const float n[3] = {0.0f, 0.6f, 0.8f};
  EXPECT_EQ(Run(n).colors[0].r, 48.0f) << "a specular sum of 3.5 reaches the specular index";
}

}  // namespace
