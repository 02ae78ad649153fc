// Points through a recording fragment store: the aliased footprints, the
// clip box at and past the window's edges, antialiased coverage against an
// independent sampler, the colour-index coverage rule, texturing, the
// flat-fog wrapper, and the vertex left as it was.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <map>
#include <utility>
#include <vector>

#include "raster/s_fog_factor.h"
#include "raster/s_point.h"
#include "raster/s_store.h"
#include "tests/core/services/service_context.h"

namespace {

// Every window coordinate and clip-box edge is shifted by this amount through the viewport adjust,
// and Record shifts it back. Tests can then use small or negative pixel positions (-900.25 becomes
// 3195.75 inside the rasterizer) and read them back unbiased.
constexpr int32_t kBias = 4096;

// One fragment as the store received it, with the bias removed from x and y.
struct Stored {
  int32_t x, y;
  uint32_t z;
  GlColor color;
};
// Fragments in the order the store was called. Each PointContext constructor clears it, so a test
// that builds one context per case starts empty.
std::vector<Stored> gStored;

void Record(GlColorBuffer *, const GlFragment *f) {
  gStored.push_back({f->x - kBias, f->y - kBias, f->z, f->color});
}

// A GlContext owned by a ServiceContext, set up just enough for the point procedures. It has unit
// colour rescales, a 16-bit depth scale, the front buffer as draw buffer, Record as both store
// procs, aliased size 1 and a clip box far past any tested position.
class PointContext {
 public:
  PointContext() {
    GlContext *g = gc();
    GlConstants &k = g->constants;
    k.viewportXAdjust = k.viewportYAdjust = kBias;
    k.redRescale = k.greenRescale = k.blueRescale = k.alphaRescale = 1.0f;
    k.depthMax = 65536.0f;
    g->frontBuffer.buf.gc = g;
    g->drawBuffer = &g->frontBuffer;
    g->procs.store = g->procs.cfbStore = Record;  // no test: the clip box applies
    g->state.point.aliasedSize = 1;
    SetClipBox(-1000, -1000, 1000, 1000);
    gStored.clear();
  }
  GlContext *gc() const { return ctx_.gc(); }
  // The box is x0, y0, x1, y1 with x1 and y1 exclusive, as the expected footprints at 690 assume.
  // Equal edges, as in {5, 5, 5, 5}, give an empty box.
  void SetClipBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t *box = gc()->transform.clipBox;
    box[0] = x0 + kBias, box[1] = y0 + kBias, box[2] = x1 + kBias, box[3] = y1 + kBias;
  }
  // Window z 0.5 and w 1 are fixed. Texture q is 2, so the projected s and t are 0.5 / 2 = 0.25,
  // as the textured test expects. Callers set v.color themselves after the copy, because a pointer
  // into the local's colors would dangle once it was returned.
  static GlVertex Vertex(double x, double y, GlColor c = {0.25f, 0.5f, 0.75f, 1.0f}) {
    GlVertex v{};
    v.window = {float(x + kBias), float(y + kBias), 0.5f, 1.0f};
    v.colors[0] = c;
    v.texture = {0.5f, 0.5f, 0.0f, 2.0f};
    return v;
  }

 private:
  ServiceContext ctx_;
};

// Kept in store order. The footprint tests compare against rows built bottom to top and left to
// right, so the procedures must store in that order too.
std::vector<std::pair<int32_t, int32_t>> Pixels() {
  std::vector<std::pair<int32_t, int32_t>> p;
  for (const Stored &s : gStored) p.push_back({s.x, s.y});
  return p;
}

TEST(AliasedPoints, FootprintsOfSizesOneToTenAtFractionalPositions) {
  const double positions[][2] = {{10.7, 3.2}, {10.5, 3.5}, {10.0, 3.0}, {10.49, 3.51}, {0.1, 0.9}};
  for (const auto &pos : positions) {
    for (int32_t size = 1; size <= 10; size++) {
      // A fresh context per size resets gStored and the point state.
      PointContext ctx;
      ctx.gc()->state.point.aliasedSize = size;
      GlVertex v = PointContext::Vertex(pos[0], pos[1]);
      v.color = &v.colors[0];
      (size == 1 ? __glRenderAliasedPoint1_NoTex : __glRenderAliasedPointN)(ctx.gc(), &v);
      // Odd sizes centre on the pixel holding the point, even ones on the
      // nearest pixel corner.
      const int32_t h = size / 2;
      // Size 3 at 10.7 gives floor 10, minus 1, so columns 9 to 11. Size 4 at 10.7 gives
      // floor(11.2) = 11, minus 2, so columns 9 to 12. Size 2 at 10.49, 3.51 gives columns 9 to 10
      // and rows 3 to 4.
      const int32_t x0 = (size & 1 ? int32_t(floor(pos[0])) : int32_t(floor(pos[0] + 0.5))) - h;
      const int32_t y0 = (size & 1 ? int32_t(floor(pos[1])) : int32_t(floor(pos[1] + 0.5))) - h;
      std::vector<std::pair<int32_t, int32_t>> want;
      for (int32_t y = y0; y < y0 + size; y++)
        for (int32_t x = x0; x < x0 + size; x++) want.push_back({x, y});
      EXPECT_EQ(Pixels(), want) << "size " << size << " at " << pos[0] << ", " << pos[1];
    }
  }
}

// This test checks only that no fragment lands outside the 32 x 24 box, not the footprint.
// Positions sit at, just inside and just past each edge.
TEST(AliasedPoints, NothingOutsideTheClipBoxAtAndPastTheEdges) {
  for (int32_t size = 1; size <= 6; size++) {
    for (double x : {-3.0, -0.5, 0.0, 0.3, 31.7, 32.0, 32.5, 35.0}) {
      for (double y : {-0.2, 0.0, 10.0, 23.9, 24.0}) {
        PointContext ctx;
        ctx.SetClipBox(0, 0, 32, 24);
        ctx.gc()->state.point.aliasedSize = size;
        GlVertex v = PointContext::Vertex(x, y);
        v.color = &v.colors[0];
        for (auto proc : {__glRenderAliasedPoint1_NoTex, __glRenderAliasedPoint1,
                          __glRenderAliasedPointN, __glRenderAntiAliasedRGBPoint}) {
          // The antialiased procedure reads smoothSize rather than aliasedSize, so both are set to
          // the same size.
          ctx.gc()->state.point.smoothSize = float(size);
          gStored.clear();
          proc(ctx.gc(), &v);
          for (const Stored &s : gStored)
            EXPECT_TRUE(s.x >= 0 && s.x < 32 && s.y >= 0 && s.y < 24)
                << "size " << size << " at " << x << ", " << y << ": " << s.x << ", " << s.y;
        }
      }
    }
  }
}

// Fragments the point procedures step through the store, counted: a store
// that counts every call before the clipping store takes it.
int gStepped = 0;
// Wraps __glDoStore, so gStepped counts every fragment handed to procs.store, whether or not it
// ends up recorded.
void CountingStore(GlColorBuffer *cfb, const GlFragment *f) {
  gStepped++;
  __glDoStore(cfb, f);
}

// Points far larger than the clip box walk only the part of their square
// inside it: the same pixels as a walk of the whole square through the
// clipping store (the footprint's rule, clipped), and no more fragments
// stepped than the box holds. A 2048-pixel point once stepped 4 million.
TEST(AliasedPoints, LargePointsWalkOnlyTheClipBox) {
  struct Case {
    const char *what;
    int32_t size;
    double x, y;
    int32_t box[4];  // x0, y0, x1, y1
  };
  // Traced example for the even-size case: size 100 at 64.0 starts at column floor(64.5) - 50 = 14
  // and row floor(48.5) - 50 = -2. The box keeps columns 14 to 63 and rows 0 to 47, so 2400
  // pixels. The empty box and the wholly-outside point (columns 176 to 225) both expect zero
  // fragments and zero steps.
  const Case kCases[] = {
      {"2048 on a 1 x 64 window", 2048, 0.5, 32.5, {0, 0, 1, 64}},
      {"2048 off the window's corner", 2048, -900.25, 1100.75, {0, 0, 64, 48}},
      {"even size astride the box's corner", 100, 64.0, 48.0, {0, 0, 64, 48}},
      {"odd size inside the box", 7, 20.3, 9.8, {0, 0, 64, 48}},
      {"wholly outside", 50, 200.5, 20.5, {0, 0, 64, 48}},
      {"an empty box", 2048, 10.5, 10.5, {5, 5, 5, 5}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    PointContext ctx;
    ctx.SetClipBox(c.box[0], c.box[1], c.box[2], c.box[3]);
    ctx.gc()->procs.store = CountingStore;
    ctx.gc()->state.point.aliasedSize = c.size;
    GlVertex v = PointContext::Vertex(c.x, c.y);
    v.color = &v.colors[0];
    gStepped = 0;
    __glRenderAliasedPointN(ctx.gc(), &v);
    const int32_t h = c.size / 2;
    const int32_t x0 = (c.size & 1 ? int32_t(floor(c.x)) : int32_t(floor(c.x + 0.5))) - h;
    const int32_t y0 = (c.size & 1 ? int32_t(floor(c.y)) : int32_t(floor(c.y + 0.5))) - h;
    std::vector<std::pair<int32_t, int32_t>> want;
    for (int32_t y = y0; y < y0 + c.size; y++)
      for (int32_t x = x0; x < x0 + c.size; x++)
        if (x >= c.box[0] && x < c.box[2] && y >= c.box[1] && y < c.box[3]) want.push_back({x, y});
    EXPECT_EQ(Pixels(), want);
    // Stepping no more fragments than are kept proves the walk itself was clipped, not just the
    // stores.
    EXPECT_EQ(gStepped, int(want.size()));
  }
}

// Antialiased points: the disc's pixels inside the box as the whole square
// gives them, and no fragment stepped outside it.
TEST(AntialiasedPoints, TheSquareIsWalkedInsideTheClipBoxOnly) {
  // For each size and position the unclipped run comes first and serves as the reference. The
  // clipped run must give exactly its fragments within rows 2 to 4, in the same order and with the
  // same alpha coverage.
  for (float size : {3.0f, 7.5f, 10.0f}) {
    for (double x : {-2.3, 0.4, 3.5, 30.6, 31.9}) {
      SCOPED_TRACE(testing::Message() << "size " << size << " at " << x);
      std::vector<Stored> whole;
      for (bool clipped : {false, true}) {
        PointContext ctx;
        ctx.gc()->polygon.shader.modeFlags = __GL_SHADE_RGB;
        ctx.gc()->state.point.smoothSize = size;
        if (clipped) ctx.SetClipBox(0, 2, 32, 5);
        ctx.gc()->procs.store = CountingStore;
        GlVertex v = PointContext::Vertex(x, 3.4, {0.1f, 0.2f, 0.3f, 0.8f});
        v.color = &v.colors[0];
        gStepped = 0;
        __glRenderAntiAliasedRGBPoint(ctx.gc(), &v);
        if (!clipped) {
          whole = gStored;
          continue;
        }
        std::vector<Stored> want;
        for (const Stored &s : whole)
          if (s.x >= 0 && s.x < 32 && s.y >= 2 && s.y < 5) want.push_back(s);
        ASSERT_EQ(gStored.size(), want.size());
        for (size_t i = 0; i < want.size(); i++) {
          EXPECT_EQ(gStored[i].x, want[i].x);
          EXPECT_EQ(gStored[i].y, want[i].y);
          EXPECT_EQ(gStored[i].color.a, want[i].color.a);
        }
        EXPECT_EQ(gStepped, int(want.size()));
      }
    }
  }
}

// Coverage by an independent sampler: 4 x 4 samples at the pixel centre
// plus -3/8, -1/8, 1/8, 3/8, inside or on the circle.
double Sampled(double px, double py, double cx, double cy, double r) {
  // Each pixel gets sixteen samples, at offsets from -3/8 to 3/8 around its centre px + 0.5. The
  // result is the covered fraction in steps of 1/16.
  int n = 0;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      const double sx = px + 0.5 - 0.375 + 0.25 * i - cx, sy = py + 0.5 - 0.375 + 0.25 * j - cy;
      n += sx * sx + sy * sy <= r * r;
    }
  return n / 16.0;
}

TEST(AntialiasedPoints, CoverageOfTheDiscSampledAtPixelCentres) {
  const double positions[][2] = {{10.5, 3.5}, {10.7, 3.2}, {10.0, 3.0}, {5.25, 7.75}};
  for (const auto &pos : positions) {
    for (float size : {1.0f, 1.5f, 2.0f, 3.0f, 4.5f, 7.0f}) {
      PointContext ctx;
      ctx.gc()->polygon.shader.modeFlags = __GL_SHADE_RGB;
      ctx.gc()->state.point.smoothSize = size;
      GlVertex v = PointContext::Vertex(pos[0], pos[1], {0.1f, 0.2f, 0.3f, 0.8f});
      v.color = &v.colors[0];
      __glRenderAntiAliasedRGBPoint(ctx.gc(), &v);
      std::map<std::pair<int32_t, int32_t>, double> got;
      for (const Stored &s : gStored) {
        EXPECT_GT(s.color.a, 0.0f);
        // The vertex alpha is 0.8, so dividing by it recovers the coverage alone. The ±6 pixel
        // scan below covers the largest disc (radius 3.5), so a missing pixel must have zero
        // sampled coverage.
        got[{s.x, s.y}] = s.color.a / 0.8f;
      }
      for (int32_t y = int32_t(pos[1]) - 6; y <= int32_t(pos[1]) + 6; y++)
        for (int32_t x = int32_t(pos[0]) - 6; x <= int32_t(pos[0]) + 6; x++) {
          const double want = Sampled(x, y, pos[0], pos[1], size / 2.0);
          const auto it = got.find({x, y});
          const double have = it == got.end() ? 0.0 : it->second;
          EXPECT_NEAR(have, want, 1e-6) << "size " << size << " pixel " << x << ", " << y;
        }
    }
  }
  // A size-1 point on a pixel centre covers 12/16 of that pixel only.
  PointContext ctx;
  // Traced example: a radius of 0.5 at a pixel centre misses only the four corner samples, at
  // distance sqrt(2) × 3/8 ≈ 0.53. That leaves 12 of 16 samples.
  ctx.gc()->state.point.smoothSize = 1.0f;
  GlVertex v = PointContext::Vertex(4.5, 4.5, {0, 0, 0, 1});
  v.color = &v.colors[0];
  __glRenderAntiAliasedRGBPoint(ctx.gc(), &v);
  ASSERT_EQ(gStored.size(), 1u);
  EXPECT_EQ(gStored[0].x, 4);
  EXPECT_FLOAT_EQ(gStored[0].color.a, 0.75f);
}

TEST(AntialiasedPoints, ColourIndexCoverageInTheLowFourBits) {
  // The index keeps its bits above the low four and replaces those four with round(coverage × 15).
  // So 37 with full coverage gives 32 | 15 = 47, half coverage gives 32 | 8 = 40, and 37.9 with
  // 1/16 coverage gives 32 | 1 = 33.
  EXPECT_EQ(__glBuildAntiAliasIndex(37.0f, 1.0f), 47.0f);
  EXPECT_EQ(__glBuildAntiAliasIndex(37.0f, 0.5f), 40.0f);
  EXPECT_EQ(__glBuildAntiAliasIndex(37.9f, 0.0625f), 33.0f);
  PointContext ctx;
  ctx.gc()->state.point.smoothSize = 6.0f;
  GlVertex v = PointContext::Vertex(10.5, 10.5, {37.0f, 0, 0, 0});
  v.color = &v.colors[0];
  __glRenderAntiAliasedCIPoint(ctx.gc(), &v);
  ASSERT_FALSE(gStored.empty());
  for (const Stored &s : gStored) {
    const double c = Sampled(s.x, s.y, 10.5, 10.5, 3.0);
    EXPECT_EQ(s.color.r, float(32 | int(c * 15 + 0.5))) << s.x << ", " << s.y;
  }
}

GlColor gTextured{0.9f, 0.8f, 0.7f, 0.6f};
float gS, gT, gRho;
// Texture stub: records the coordinates and rho the procedure passes, and returns a fixed colour
// so the stored fragment shows the texture was applied.
void Texture(GlContext *, GlColor *c, GLfloat s, GLfloat t, GLfloat rho) {
  gS = s, gT = t, gRho = rho;
  *c = gTextured;
}

TEST(AliasedPoints, TexturedPointPassesProjectedCoordinatesAndRhoOne) {
  PointContext ctx;
  ctx.gc()->polygon.shader.modeFlags = __GL_SHADE_TEXTURE | __GL_SHADE_RGB;
  ctx.gc()->procs.texture = Texture;
  GlVertex v = PointContext::Vertex(3.5, 3.5);
  v.color = &v.colors[0];
  __glRenderAliasedPoint1(ctx.gc(), &v);
  ASSERT_EQ(gStored.size(), 1u);
  EXPECT_FLOAT_EQ(gS, 0.25f);
  EXPECT_FLOAT_EQ(gT, 0.25f);
  EXPECT_FLOAT_EQ(gRho, 1.0f);
  EXPECT_FLOAT_EQ(gStored[0].color.r, gTextured.r);
}

GLfloat gFogSeen;
// Fog stub: records the factor and scales red, green and blue by it, so the stored red equals the
// factor for a white point.
void FogColor(GlContext *, GlColor *out, const GlColor *in, GLfloat fog) {
  gFogSeen = fog;
  *out = {in->r * fog, in->g * fog, in->b * fog, in->a};
}

TEST(FlatFogPoints, PerVertexFactorAndPerFragmentFromEyeZ) {
  for (bool nicest : {false, true}) {
    PointContext ctx;
    GlContext *gc = ctx.gc();
    gc->procs.fogColor = FogColor;
    gc->procs.renderPointUnfogged = __glRenderAliasedPoint1_NoTex;
    gc->state.fog.mode = GL_LINEAR;
    gc->state.fog.end = 10.0f;
    gc->state.fog.oneOverEMinusS = 0.1f;
    // With per-fragment fog the factor comes from the eye distance, (end - 4) × 0.1 = 0.6. Without
    // it, the vertex's own fog value of 0.25 is used.
    gc->polygon.shader.modeFlags = nicest ? __GL_SHADE_FRAGMENT_FOG : 0;
    GlVertex v = PointContext::Vertex(2.5, 2.5, {1, 1, 1, 1});
    v.color = &v.colors[0];
    v.fog = 0.25f;
    v.eye.z = -4.0f;
    __glRenderFlatFogPoint(gc, &v);
    ASSERT_EQ(gStored.size(), 1u);
    const float want = nicest ? 0.6f : 0.25f;
    EXPECT_FLOAT_EQ(gFogSeen, want);
    EXPECT_FLOAT_EQ(gStored[0].color.r, want);
    // The wrapper must leave v.color pointing where it did before the call.
    EXPECT_EQ(v.color, &v.colors[0]);
  }
}

// Each procedure must leave every byte of the vertex as it was. NaN, infinite and 1e12 positions
// must store nothing, while the finite 3.3 must store something.
TEST(Points, VertexUnchangedAndNonFiniteCoordinatesDrawNothing) {
  const double inf = 1.0 / 0.0, nan = inf - inf;
  for (auto proc : {__glRenderAliasedPoint1_NoTex, __glRenderAliasedPoint1,
                    __glRenderAliasedPointN, __glRenderAntiAliasedRGBPoint,
                    __glRenderAntiAliasedCIPoint}) {
    for (double x : {3.3, nan, inf, -inf, 1e12}) {
      PointContext ctx;
      ctx.gc()->state.point.aliasedSize = 3;
      ctx.gc()->state.point.smoothSize = 3.0f;
      GlVertex v = PointContext::Vertex(x, 2.7);
      v.color = &v.colors[0];
      GlVertex before;
      memcpy(&before, &v, sizeof v);
      proc(ctx.gc(), &v);
      EXPECT_EQ(memcmp(&before, &v, sizeof v), 0);
      if (!(x == 3.3)) EXPECT_TRUE(gStored.empty()) << x;
      else EXPECT_FALSE(gStored.empty());
    }
  }
}

}  // namespace
