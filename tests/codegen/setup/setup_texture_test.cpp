// The generated setup's texture planes: affine 16.16 in texel units outside
// spanlet mode and normalised in it, the float planes with their 16- and
// 32-pixel steps, the MMX q plane, and the level-of-detail call.
#include <math.h>
#include <string.h>

#include "codegen/raster/og_ras.h"
#include "fastraster/fr_setup_fixed.h"
#include "pixels/px_texture.h"
#include "tests/codegen/setup/setup_fixture.h"

namespace setup_test {

// What the level-of-detail set-up was called with; the link routes the
// generated call through here.
struct RhoCall {
  // Counts calls to the wrapped level-of-detail set-up; a test resets it before each triangle
  // whose call it checks.
  int calls;
  // The x87 tag word at entry to the wrapper: 0xFFFF means every register of the floating-point
  // stack is empty.
  uint16_t tagWord;
  FrSpan *span;
  GlVertex *v[3];
  // The seven float arguments in order; words[0..3] are compared with the reference's dxL, dyL,
  // dxU, dyU and words[5..6] with xPre and yPre.
  float words[7];
};
// Shared by the wrapper and the fixture; SetUp clears it with memset so each test starts at zero
// calls.
RhoCall gRho;

}  // namespace setup_test

// With the linker's symbol wrapping, this name binds to the real level-of-detail set-up, while
// calls to the plain name land in the wrapper below.
extern "C" void GLFASTCALL __real__Z14__glFRSetupRhoP9GlContextP6FrSpanP8GlVertexS4_S4_fffffff(
    GlContext *, FrSpan *, GlVertex *, GlVertex *, GlVertex *, GLfloat, GLfloat, GLfloat,
    GLfloat, GLfloat, GLfloat, GLfloat);
extern "C" void GLFASTCALL __wrap__Z14__glFRSetupRhoP9GlContextP6FrSpanP8GlVertexS4_S4_fffffff(
    GlContext *gc, FrSpan *span, GlVertex *a, GlVertex *b, GlVertex *c, GLfloat w0, GLfloat w1,
    GLfloat w2, GLfloat w3, GLfloat w4, GLfloat w5, GLfloat w6) {
  using setup_test::gRho;
  uint16_t env[14];
  // fnstenv writes the 28-byte environment and masks every x87 exception; the fldenv straight
  // after reloads the saved control word so the real call runs under the caller's masks. In this
  // layout env[4] is the tag word.
  asm volatile("fnstenv %0\n\tfldenv %0" : "=m"(env));
  gRho.calls++;
  gRho.tagWord = env[4];
  gRho.span = span;
  gRho.v[0] = a, gRho.v[1] = b, gRho.v[2] = c;
  // Gathered into an array so one memcpy fills words in argument order.
  const float w[7] = {w0, w1, w2, w3, w4, w5, w6};
  memcpy(gRho.words, w, sizeof w);
  // Forwarded unchanged, so the generated code gets the real set-up and the recorded values are
  // only observations.
  __real__Z14__glFRSetupRhoP9GlContextP6FrSpanP8GlVertexS4_S4_fffffff(gc, span, a, b, c, w0, w1,
                                                                       w2, w3, w4, w5, w6);
}

namespace setup_test {
namespace {

class SetupTexture : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    a = Vertex(0, O + 3.2f, O + 2.3f);
    b = Vertex(1, O + 20.7f, O + 30.6f);
    c = Vertex(2, O + 9.1f, O + 17.9f);
    // Per vertex s, t, r and q: q (texture.w) is 1, 2 and 0.5, and window.w becomes 0.5, 0.75 and
    // 1.0, so s x w, t x w and q x w differ at every vertex.
    const float st[3][4] = {{0.1f, 0.2f, 0, 1.0f}, {0.9f, 0.3f, 0, 2.0f}, {0.4f, 0.8f, 0, 0.5f}};
    for (int i = 0; i < 3; i++) {
      vertices[i].texture = {st[i][0], st[i][1], st[i][2], st[i][3]};
      vertices[i].window.w = 0.5f + 0.25f * float(i);
    }
    // Width and height include a border on each side: 66 - 2 = 64 and 34 - 2 = 32, matching the
    // log2 fields and the 64 and 32 that Coord scales s and t by.
    level.width = 66, level.height = 34, level.border = 1;  // 64 x 32 inside
    level.widthLog2 = 6, level.heightLog2 = 5;
    level.width2f = 64.0f, level.height2f = 32.0f;
    // Addresses the tests only compare; the affine test expects texImage to read 0x1000.
    level.image = reinterpret_cast<GLubyte *>(0x1000);
    level.auxImage = reinterpret_cast<GLubyte *>(0x2000);
    levels[0] = &level;
    tex.levels = levels;
    tex.baseFormat = GL_RGBA;
    tex.minFilter = tex.magFilter = GL_LINEAR;
    env.mode = GL_MODULATE;
    gc->texture.current = &tex;
    gc->texture.env = &env;
    memset(&gRho, 0, sizeof gRho);
  }
  // Clears the context's pointers to the fixture's own tex and env before the base teardown.
  void TearDown() override {
    gc->texture.current = nullptr;
    gc->texture.env = nullptr;
    SetupTest::TearDown();
  }
  // Passes within one unit of the scaled model plus a part in a million: a model of 0.5 at scale
  // 65536 must read 32768 within about 1.03.
  static void ExpectNear(double got, double model, double scale, const char *what) {
    EXPECT_LE(fabs(got - model * scale), 1.0 + fabs(model * scale) * 1e-6)
        << what << ": " << got << " model " << model * scale;
  }
  // Fixed 16.16 block: edge at +0, per-pixel step at +4 signed by the walk direction, per-row step
  // at +12, each word read as signed.
  void ExpectFixedBlock(size_t edge, const Reference &r, const PlaneModel &p, double scale) {
    ExpectNear(double(int32_t(Word(edge))), p.edge, scale, "edge");
    ExpectNear(double(int32_t(Word(edge + 4))), p.dx * r.direction, scale, "per pixel");
    ExpectNear(double(int32_t(Word(edge + 12))), p.dy, scale, "per row");
  }
  // Float blocks: within a few float units of the double model.
  void ExpectFloatBlock(size_t edge, const Reference &r, const PlaneModel &p) {
    const auto near = [](float got, double model, const char *what) {
      EXPECT_LE(fabs(double(got) - model), 4e-6 * (1.0 + fabs(model))) << what;
    };
    near(FloatWord(edge), p.edge, "edge");
    near(FloatWord(edge + 4), p.dx * r.direction, "per pixel");
    // Coarse steps follow the signed per-pixel step: with dx 0.01 and direction -1 the 16-pixel
    // step is -0.16, and in spanlet mode +8 holds the 32-pixel step -0.32.
    near(FloatWord(edge + 12), p.dx * r.direction * 16.0, "per 16 pixels");
    if (spanlet) near(FloatWord(edge + 8), p.dx * r.direction * 32.0, "per 32 pixels");
    near(FloatWord(edge + 16), p.dy, "per row");
    // The carry row adds the unsigned dx to dy, without the walk-direction sign.
    near(FloatWord(edge + 20), p.dy + p.dx, "carry row");
  }
  // i selects s, t or q (texture.w); with perspective the value is multiplied by window.w, and
  // outside spanlet mode s and t are scaled to texels. Vertex 1's s with perspective: 0.9 x 0.75 x
  // 64 = 43.2.
  double Coord(const GlVertex *v, int i, bool perspective) const {
    const double f = perspective ? double(v->window.w) : 1.0;
    const double value = i == 0 ? v->texture.x : i == 1 ? v->texture.y : v->texture.w;
    const double size = spanlet || i == 2 ? 1.0 : (i == 0 ? 64.0 : 32.0);
    return value * f * size;
  }
  // Plane takes the vertex values in the reference's top, bottom, middle order.
  PlaneModel CoordPlane(const Reference &r, int i, bool perspective) const {
    return Plane(r, Coord(r.top, i, perspective), Coord(r.bottom, i, perspective),
                 Coord(r.middle, i, perspective));
  }

  GlVertex *a, *b, *c;
  GlTextureLevel level = {};
  GlTextureLevel *levels[1] = {};
  GlTextureObject tex = {};
  GlTextureEnv env = {};
};

// No perspective or mipmap flags: fixed s and t planes in both spanlet modes, and the
// level-of-detail set-up is never called.
TEST_F(SetupTexture, AffinePlanesInTexelUnitsAndNormalised) {
  gc->polygon.shader.modeFlags = __GL_SHADE_RGB | __GL_SHADE_TEXTURE;
  for (GLbool8 mode : {GLbool8(0), GLbool8(1)}) {
    SCOPED_TRACE(int(mode));
    spanlet = mode;
    for (bool mirror : {false, true}) {
      // Swapping b and c mirrors the triangle so both walk directions are checked; Compute and Run
      // must see the same order.
      const Reference r = mirror ? Compute(gc, a, c, b) : Compute(gc, a, b, c);
      ASSERT_EQ(mirror ? Run(a, c, b) : Run(a, b, c), 1u);
      ExpectFixedBlock(offsetof(FrSpan, sEdge), r, CoordPlane(r, 0, false), 65536.0);
      ExpectFixedBlock(offsetof(FrSpan, tEdge), r, CoordPlane(r, 1, false), 65536.0);
      EXPECT_EQ(Word(offsetof(FrSpan, texImage)), 0x1000u);
    }
  }
  EXPECT_EQ(gRho.calls, 0);
}

TEST_F(SetupTexture, FloatPlanesAndTheLevelOfDetailCall) {
  // The filters differ: validation asks for a level of detail.
  gc->polygon.shader.modeFlags = __GL_SHADE_RGB | __GL_SHADE_TEXTURE | __GL_SHADE_PERSPECTIVE |
                                 __GL_SHADE_MIPMAP | __GL_SHADE_LOD;
  tex.minFilter = GL_LINEAR_MIPMAP_LINEAR;
  spanlet = 1;
  // Each control word is passed to Run; the planes and the call must come out the same under both.
  for (uint16_t cw : {uint16_t(0x027F), uint16_t(0x037F)}) {
    for (bool mirror : {false, true}) {
      SCOPED_TRACE(mirror);
      // Reset each pass so the one-call check counts this triangle alone.
      gRho.calls = 0;
      const Reference r = mirror ? Compute(gc, a, c, b) : Compute(gc, a, b, c);
      ASSERT_EQ(mirror ? Run(a, c, b, cw) : Run(a, b, c, cw), 1u);
      // In Coord's index order: s, t, q.
      const size_t edges[3] = {offsetof(FrSpan, sfEdge), offsetof(FrSpan, tfEdge),
                               offsetof(FrSpan, qfEdge)};
      for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        ExpectFloatBlock(edges[i], r, CoordPlane(r, i, true));
      }
      ASSERT_EQ(gRho.calls, 1);
      EXPECT_EQ(gRho.tagWord, 0xFFFF) << "x87 stack empty at the call";
      // The vertices reach the call sorted as the reference's top, bottom, middle, not in
      // submission order.
      EXPECT_EQ(gRho.v[0], r.top);
      EXPECT_EQ(gRho.v[1], r.bottom);
      EXPECT_EQ(gRho.v[2], r.middle);
      EXPECT_EQ(gRho.words[0], r.dxL);
      EXPECT_EQ(gRho.words[1], r.dyL);
      EXPECT_EQ(gRho.words[2], r.dxU);
      EXPECT_EQ(gRho.words[3], r.dyU);
      EXPECT_EQ(gRho.words[5], r.xPre);
      EXPECT_EQ(gRho.words[6], r.yPre);
      // The level-of-detail steps in walk direction.
      const float drhodx = FloatWord(offsetof(FrSpan, drhodx));
      // Exact equality holds because multiplying a float by 16 or 32 only changes its exponent.
      EXPECT_EQ(FloatWord(offsetof(FrSpan, drhodxHalf)), drhodx * 16.0f);
      EXPECT_EQ(FloatWord(offsetof(FrSpan, drhodxBig)), drhodx * 32.0f);
      // The full level width, border included.
      EXPECT_EQ(Word(offsetof(FrSpan, texWidth)), 66u);
    }
  }
}

TEST_F(SetupTexture, FloatPlanesOutsideSpanletModeAreInTexelUnits) {
  gc->polygon.shader.modeFlags = __GL_SHADE_RGB | __GL_SHADE_TEXTURE | __GL_SHADE_PERSPECTIVE;
  // 32-bit colour keeps the set-up off the MMX q path, so qf is a plain perspective plane.
  gc->modes.colorBits = 32;  // no MMX path
  const Reference r = Compute(gc, a, b, c);
  ASSERT_EQ(Run(a, b, c), 1u);
  ExpectFloatBlock(offsetof(FrSpan, sfEdge), r, CoordPlane(r, 0, true));
  ExpectFloatBlock(offsetof(FrSpan, tfEdge), r, CoordPlane(r, 1, true));
  ExpectFloatBlock(offsetof(FrSpan, qfEdge), r, CoordPlane(r, 2, true));
  EXPECT_EQ(gRho.calls, 0);
}

// On the MMX path q is normalised by the largest q x w: equal values give
// 1.0 in 8.24 and no q steps.
TEST_F(SetupTexture, MmxQPlane) {
  gc->polygon.shader.modeFlags = __GL_SHADE_RGB | __GL_SHADE_TEXTURE | __GL_SHADE_PERSPECTIVE;
  gc->constants.cpuFlags |= __GL_CPU_MMX;
  gc->modes.colorBits = 16;
  // Every q x w is 2 x 0.5 = 1, so the largest is 1 and each normalised q is 1.0: 2^24 in 8.24,
  // with zero steps.
  for (int i = 0; i < 3; i++) vertices[i].texture.w = 2.0f, vertices[i].window.w = 0.5f;
  ASSERT_EQ(Run(a, b, c), 1u);
  EXPECT_NEAR(double(int32_t(Word(offsetof(FrSpan, qEdge)))), 16777216.0, 1.0);
  EXPECT_EQ(Word(offsetof(FrSpan, dqdx)), 0u);
  EXPECT_EQ(Word(offsetof(FrSpan, dqEdge)), 0u);
  // s and t: s x w over m = 1, in texel units.
  const Reference r = Compute(gc, a, b, c);
  // With m = 1 the s plane is the perspective s x w, scaled by 64 into texels and by 65536 into
  // 16.16.
  ExpectFixedBlock(offsetof(FrSpan, sEdge), r, CoordPlane(r, 0, true), 65536.0);
}

}  // namespace
}  // namespace setup_test
