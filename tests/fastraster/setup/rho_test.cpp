// The level-of-detail set-up: the term of a vertex (the texel-space length
// of a one-pixel step times q squared), its plane over the triangle, the
// call from the set-up when the filters differ, and the register convention
// generated set-ups call it with.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "tests/codegen/emitter/og_run_support.h"
#include "tests/fastraster/setup/setup_fixture.h"

using namespace og;

namespace fr_test {
namespace {

constexpr float kSize = 64.0f;
// A perspective texture whose filters differ, as validation flags it.
constexpr uint32_t kLodFlags = __GL_SHADE_RGB | __GL_SHADE_TEXTURE | __GL_SHADE_PERSPECTIVE |
                               __GL_SHADE_MIPMAP | __GL_SHADE_LOD;

struct Texture {
  GlTextureLevel level{};
  GlTextureLevel *levels[1] = {&level};
  GlTextureObject object{};
  explicit Texture(GlContext *gc) {
    level.width = level.height = 64;
    level.width2f = level.height2f = kSize;
    level.widthLog2 = level.heightLog2 = 6;
    object.minFilter = GL_LINEAR_MIPMAP_LINEAR;
    object.magFilter = GL_LINEAR;
    object.levels = levels;
    gc->texture.current = &object;
  }
};

// One texel per pixel across, two down, at any q: the term over q squared
// is the longer step, 2.
TEST(SetupRho, AOneToTwoStretchGivesTwoAtEveryVertex) {
  for (float q : {1.0f, 2.0f, 0.5f}) {
    SCOPED_TRACE(q);
    ServiceContext ctx;
    Texture tex(ctx.gc());
    FrSpan span{};
    span.dsfdx = q / kSize;
    span.dtfdy = 2.0f * q / kSize;
    for (float s : {0.0f, 0.3f}) {
      EXPECT_FLOAT_EQ(__glFRComputePolygonRho(ctx.gc(), &span, s * q, 0.7f * q, q),
                      2.0f * q * q);
    }
  }
}

// With q 1 and not stepping (affine triangles) the term squares to the
// squared scale the differences of s and t one pixel either side give, as
// the floats give them: a gradient a hair off one texel a pixel, at large
// coordinates, still gives exactly 1 and magnifies.
TEST(SetupRho, AffineTermsSquareToTheCentralDifferences) {
  struct Case {
    float dsdx, dtdx, dsdy, dtdy, s, t;
  };
  const float kOne = 1.0f / kSize, kHair = kOne * (1 + 1e-6f);
  const Case cases[] = {{kHair, 0, 0, kHair, 9.9f, 7.3f},  {kOne, 0, 0, kOne, 0.1f, 0.2f},
                        {0.05f, 0.02f, -0.01f, 0.03f, 3.5f, -2.25f},
                        {0.003f, 0, 0, 0.5f, 100.0f, 0.75f}};
  ServiceContext ctx;
  Texture tex(ctx.gc());
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.dsdx << " " << c.s);
    FrSpan span{};
    span.dsfdx = c.dsdx, span.dtfdx = c.dtdx, span.dsfdy = c.dsdy, span.dtfdy = c.dtdy;
    const auto across = [](float v, float d) { return ((v + d) - (v - d)) * kSize * 0.5f; };
    const float x = across(c.s, c.dsdx) * across(c.s, c.dsdx) +
                    across(c.t, c.dtdx) * across(c.t, c.dtdx);
    const float y = across(c.s, c.dsdy) * across(c.s, c.dsdy) +
                    across(c.t, c.dtdy) * across(c.t, c.dtdy);
    const float term = __glFRComputePolygonRho(ctx.gc(), &span, c.s, c.t, 1.0f);
    EXPECT_FLOAT_EQ(term * term, std::max(x, y));
    if (c.dsdx == kHair && c.s > 1) {
      EXPECT_EQ(term * term, 1.0f);
    }
  }
}

TEST(SetupRho, ConstantCoordinatesGiveZero) {
  SetupContext ctx;
  Texture tex(ctx.gc());
  ctx.SetFlags(kLodFlags);
  GlVertex v[3] = {SetupContext::Vertex(3, 3), SetupContext::Vertex(40, 60),
                   SetupContext::Vertex(70, 20)};
  for (GlVertex &x : v) x.texture = {0.25f, 0.5f, 0.0f, 1.0f};
  ctx.Draw(&v[0], &v[1], &v[2]);
  ASSERT_FALSE(ctx.chunks.empty());
  for (const Chunk &c : ctx.chunks) {
    EXPECT_EQ(c.span.rho, 0.0f);
    EXPECT_EQ(c.span.drhodx, 0.0f);
  }
}

// Texture coordinates divided by w as the vertex stage leaves them: the
// plane through the three vertices' terms, read back from the first chunk's
// words, gives each vertex's own term again.
TEST(SetupRho, ThePlaneReproducesEachVertex) {
  for (bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    SetupContext ctx;
    Texture tex(ctx.gc());
    ctx.SetFlags(kLodFlags);
    const double px[3] = {4, 70, rightToLeft ? 10.0 : 85.0}, py[3] = {2, 75, 30};
    const float w[3] = {1.0f, 0.25f, 0.5f};  // 1/w
    const float st[3][2] = {{0, 0}, {3, 1}, {0.5f, 4}};
    GlVertex v[3];
    for (int i = 0; i < 3; i++) {
      v[i] = SetupContext::Vertex(px[i], py[i]);
      v[i].texture = {st[i][0] * w[i], st[i][1] * w[i], 0.0f, w[i]};
    }
    ctx.Draw(&v[0], &v[1], &v[2]);
    ASSERT_FALSE(ctx.chunks.empty());
    const FrSpan &f = ctx.chunks[0].span;
    EXPECT_EQ(f.direction, rightToLeft ? -1 : 1);
    // Screen derivatives in true direction, and each vertex's term from the
    // same record.
    FrSpan screen = f;
    screen.dsfdx = f.direction * f.dsfdx;
    screen.dtfdx = f.direction * f.dtfdx;
    screen.dqfdx = f.direction * f.dqfdx;
    const double drhodx = f.direction * double(f.drhodx);
    const double drhody = double(f.drhoEdge) - drhodx * (f.direction * f.dxLong);
    const double x0 = ColumnOf(f, 0) + 0.5, y0 = f.y + 0.5;
    for (int i = 0; i < 3; i++) {
      const double expected =
          __glFRComputePolygonRho(ctx.gc(), &screen, v[i].texture.x, v[i].texture.y, w[i]);
      const double atVertex = f.rhoEdge + drhodx * (px[i] - x0) + drhody * (py[i] - y0);
      EXPECT_NEAR(atVertex, expected, 1e-3 * fmax(1.0, fabs(expected))) << "vertex " << i;
    }
    EXPECT_EQ(f.drhodxBig, 32.0f * f.drhodx);
    EXPECT_EQ(f.drhodxHalf, 16.0f * f.drhodx);
    EXPECT_EQ(f.dsfdxBig, 32.0f * f.dsfdx);
    EXPECT_EQ(f.dqfdxHalf, 16.0f * f.dqfdx);
  }
}

// Fills the stack below the caller with `byte`, where the set-up's frame
// will lie when the caller draws next: span words it leaves alone then hold
// the paint.
[[gnu::noinline]] void PaintStack(uint8_t byte) {
  volatile uint8_t area[16384];
  for (size_t i = 0; i < sizeof area; i++) area[i] = byte;
}

// Another context of the share group may validate between this context's
// validation and its drawing, leaving filters of its own in the object they
// share: the set-up writes the words of what this context's validation
// decided (the flags), never what the object's filters say at draw time.
TEST(SetupRho, TheSetUpWalksWhatValidationDecided) {
  const uint32_t kOneFilter = __GL_SHADE_RGB | __GL_SHADE_TEXTURE;
  struct Case {
    const char *what;
    uint32_t flags;
    GLenum validatedMin, validatedMag;  // the filters the flags came from
    GLenum laterMin, laterMag;          // the object's by the time it draws
  } cases[] = {
      {"one filter, the object mipmapped since", kOneFilter, GL_NEAREST, GL_NEAREST,
       GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
      {"mipmapped, the object of one filter since", kLodFlags, GL_LINEAR_MIPMAP_LINEAR,
       GL_LINEAR, GL_LINEAR, GL_LINEAR},
  };
  // Of every chunk, the words the extraction spanlet of the validated
  // state reads: affine coordinates, or the perspective ones and the level
  // of detail.
  const auto words = [](const SetupContext &ctx, bool lod) {
    std::vector<float> out;
    for (const Chunk &c : ctx.chunks) {
      const FrSpan &f = c.span;
      if (lod)
        out.insert(out.end(), {f.sf, f.tf, f.qf, f.dsfdx, f.rho, f.drhodx});
      else
        out.insert(out.end(), {float(f.s), float(f.t), float(f.dsdx), float(f.dtdx)});
    }
    return out;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const bool lod = (c.flags & __GL_SHADE_LOD) != 0;
    std::vector<float> drawn[2][2];  // [object changed since][paint]
    for (int later = 0; later < 2; later++)
      for (int paint = 0; paint < 2; paint++) {
        SetupContext ctx;
        Texture tex(ctx.gc());
        tex.object.minFilter = later ? c.laterMin : c.validatedMin;
        tex.object.magFilter = later ? c.laterMag : c.validatedMag;
        ctx.SetFlags(c.flags);
        GlVertex v[3] = {SetupContext::Vertex(4, 2), SetupContext::Vertex(70, 75),
                         SetupContext::Vertex(85, 30)};
        const float st[3][2] = {{0, 0}, {3, 1}, {0.5f, 4}};
        for (int i = 0; i < 3; i++) v[i].texture = {st[i][0], st[i][1], 0.0f, 1.0f};
        PaintStack(paint ? 0xCD : 0x5A);
        ctx.Draw(&v[0], &v[1], &v[2]);
        ASSERT_FALSE(ctx.chunks.empty());
        drawn[later][paint] = words(ctx, lod);
      }
    ASSERT_EQ(drawn[0][0], drawn[0][1]) << "the words are not the set-up's";
    EXPECT_EQ(drawn[1][0], drawn[0][0]);
    EXPECT_EQ(drawn[1][1], drawn[0][0]);
  }
}

// Generated set-ups push dyA .. a, load ecx and edx and call; the procedure
// takes all twelve arguments and removes the ten stack words (40 bytes).
class RhoCallTest : public RunTest {
 protected:
  void PushFloat(Gen &g, float f) {
    uint32_t bits;
    memcpy(&bits, &f, 4);
    g.E(push(&gc->ogs, g.V(int32_t(bits))));
  }
  // ecx and edx loaded, then a call to the compiled procedure at `where`.
  void CallFast(Gen &g, void *ecxValue, void *edxValue, void *where, const char *name) {
    g.E(mov(&gc->ogs, ecx, g.V(int32_t(uintptr_t(ecxValue)))));
    g.E(mov(&gc->ogs, edx, g.V(int32_t(uintptr_t(edxValue)))));
    OgCode *proc = label(&gc->ogs);
    proc->data.label.where = static_cast<uint8_t *>(where);
    proc->data.label.name = name;
    g.E(call(&gc->ogs, proc));
  }
};

TEST_F(RhoCallTest, AnEmittedCallPassesTwelveArgumentsAndTheCalleePopsForty) {
  Texture tex(gc);
  GlVertex a{}, b{}, c{};
  a.texture = {0.0f, 0.0f, 0.0f, 1.0f};
  b.texture = {1.0f, 2.0f, 0.0f, 1.0f};
  c.texture = {2.0f, 0.5f, 0.0f, 0.5f};
  FrSpan direct{}, called{};
  for (FrSpan *s : {&direct, &called}) {
    s->direction = -1;
    s->dxLong = 2;  // walk direction: the true step is -2
    s->dsfdx = 0.01f, s->dtfdx = 0.02f, s->dqfdx = 0.001f;
    s->dsfdy = 0.03f, s->dtfdy = -0.01f, s->dqfdy = 0.002f;
  }
  const float words[7] = {0.5f, 0.25f, -0.125f, 0.75f, -0.5f, 0.3125f, 0.6875f};
  __glFRSetupRho(gc, &direct, &a, &b, &c, words[0], words[1], words[2], words[3], words[4],
                 words[5], words[6]);

  Gen g = Start();
  for (int i = 6; i >= 0; i--) PushFloat(g, words[i]);
  for (GlVertex *v : {&c, &b, &a}) g.E(push(&gc->ogs, g.V(int32_t(uintptr_t(v)))));
  CallFast(g, gc, &called, reinterpret_cast<void *>(__glFRSetupRho), "__glFRSetupRho");
  g.E(ret(&gc->ogs));
  const void *routine = Done(g);
  RunFastChecked(routine, 0, 0, {});  // esp comes back only if the callee popped 40
  EXPECT_EQ(memcmp(&direct, &called, sizeof direct), 0);
  EXPECT_NE(direct.drhoEdge, 0.0f);
  // The big step is the little one plus one, whatever slopeAB's sign.
  EXPECT_EQ(direct.drhoEdgeCarry, direct.drhoEdge + direct.drhodx);

  // dxLong comes in walk direction: the same true step walked left to right
  // gives the same group.
  FrSpan forward = direct;
  forward.direction = 1;
  forward.dxLong = -2;
  __glFRSetupRho(gc, &forward, &a, &b, &c, words[0], words[1], words[2], words[3], words[4],
                 words[5], words[6]);
  EXPECT_EQ(forward.rhoEdge, direct.rhoEdge);
  EXPECT_EQ(forward.drhodx, direct.drhodx);
  EXPECT_EQ(forward.drhoEdge, direct.drhoEdge);
}

// The scale at one vertex comes back in ST(0), the three float words
// removed by the callee.
TEST_F(RhoCallTest, TheScaleAtAVertexComesBackOnTheX87Stack) {
  Texture tex(gc);
  FrSpan span{};
  span.dsfdx = 0.02f, span.dtfdx = 0.01f, span.dqfdx = 0.001f;
  span.dsfdy = -0.01f, span.dtfdy = 0.05f, span.dqfdy = 0.003f;
  const float stq[3] = {0.4f, 0.7f, 0.9f};
  const float direct = __glFRComputePolygonRho(gc, &span, stq[0], stq[1], stq[2]);
  static float result;
  result = 0;
  Gen g = Start();
  for (int i = 2; i >= 0; i--) PushFloat(g, stq[i]);
  CallFast(g, gc, &span, reinterpret_cast<void *>(__glFRComputePolygonRho),
           "__glFRComputePolygonRho");
  g.E(fstp(&gc->ogs, g.At(nullptr, int32_t(uintptr_t(&result)))));
  g.E(ret(&gc->ogs));
  RunFastChecked(Done(g), 0, 0, {});
  EXPECT_GT(direct, 0.0f);
  EXPECT_EQ(result, direct);
}

}  // namespace
}  // namespace fr_test
