// Spanlet mode end to end: the generated setup and raster routine hand the
// chain the same chunks as the pre-built set-up, for exact-slope triangles
// (vertices on a quarter-pixel grid, edge heights of 8, 16 or 32 rows) in
// every state the chain reads words of, texture coordinates included.
#include <gtest/gtest.h>

#include "tests/codegen/raster/raster_fixture.h"
#include "tests/codegen/raster/raster_texture.h"

namespace raster_test {
namespace {

// One test case: its name for the failure trace, and three window-space vertices given as (x, y)
// pairs.
struct Triangle {
  const char *name;
  double v[3][2];
};

// Every triangle here is run in every state below, so each row of this table yields one comparison
// per state.
const Triangle kTriangles[] = {
    {"left to right", {{3.25, 2.5}, {50.75, 34.5}, {20.5, 18.5}}},
    {"right to left", {{50.75, 2.5}, {3.25, 34.5}, {30.5, 18.5}}},
    {"flat top", {{5, 4}, {70, 4}, {40, 36}}},
    {"flat bottom", {{30, 2}, {4, 34}, {80, 34}}},
    {"wide spans", {{1, 1}, {90, 9}, {45, 17}}},
    {"wide spans right to left", {{90, 1}, {1, 9}, {45, 17}}},
    {"centres on edges", {{10.5, 10.5}, {42.5, 10.5}, {10.5, 42.5}}},
    {"thin", {{20.25, 3}, {22.75, 35}, {21, 19}}},
};

// One raster state: `flags` go to SetFlags and CompareChunks, and `doubleStore` switches the
// context to UseDoubleStore and tells CompareChunks to expect it.
struct State {
  const char *name;
  uint32_t flags;
  bool doubleStore;
};

const State kStates[] = {
    {"flat", kRgb, false},
    {"smooth", kSmooth, false},
    {"smooth alpha", kSmooth | __GL_SHADE_ALPHA, false},
    {"depth", kSmooth | __GL_SHADE_DEPTH_TEST, false},
    {"stencil", kRgb | __GL_SHADE_STENCIL_TEST, false},
    {"dither", kSmooth | __GL_SHADE_DITHER, false},
    {"flat dither depth stencil", kRgb | __GL_SHADE_DITHER | __GL_SHADE_DEPTH_TEST | __GL_SHADE_STENCIL_TEST, false},
    {"colour index", __GL_SHADE_ITERATE_COLOR, false},
    {"double store", kSmooth | __GL_SHADE_DEPTH_TEST, true},
    {"affine texture", kSmooth | __GL_SHADE_TEXTURE, false},
    {"perspective texture", kRgb | __GL_SHADE_TEXTURE | __GL_SHADE_PERSPECTIVE, false},
};

// Each vertex gets its own colour and alpha, so smooth and alpha states see real gradients and a
// swapped vertex would show.
GlColor Color(int i) {
  const float base[3][4] = {{200, 30, 90, 255}, {10, 250, 40, 20}, {120, 70, 240, 128}};
  return {base[i][0], base[i][1], base[i][2], base[i][3]};
}

TEST(SpanletWalk, GeneratedChunksEqualThePrebuiltSetups) {
  for (const State &s : kStates) {
    for (const Triangle &t : kTriangles) {
      SCOPED_TRACE(std::string(s.name) + ", " + t.name);
      RasterContext rc;
      rc.SetFlags(s.flags);
      // rgbMode follows the RGB bit, so a state without __GL_SHADE_RGB, such as colour index, runs
      // with rgbMode 0.
      rc.gc()->modes.rgbMode = (s.flags & __GL_SHADE_RGB) ? 1 : 0;
      if (s.doubleStore) rc.UseDoubleStore();
      // The texture is bound in every state; only states carrying __GL_SHADE_TEXTURE should read
      // it.
      TestTexture texture(rc.gc(), 6, 5, GL_RGBA, GL_MODULATE);
      GlVertex v[3];
      for (int i = 0; i < 3; i++) {
        // Depths come out as 0.2, 0.5 and 0.8, so the depth plane has a slope.
        v[i] = RasterContext::Vertex(t.v[i][0], t.v[i][1], 0.2 + 0.3 * i, Color(i));
        // s runs 0.1, 0.5, 0.9 and t runs 0.9, 0.55, 0.2, while q runs 1.0, 1.5, 2.0, so the
        // perspective state sees a q that varies across the triangle.
        v[i].texture = {0.1f + 0.4f * float(i), 0.9f - 0.35f * float(i), 0, 1.0f + 0.5f * float(i)};
      }
      const std::vector<Chunk> want = rc.Prebuilt(&v[0], &v[1], &v[2]);
      // Reset between the two runs, so the generated setup starts from a null provoking vertex
      // whatever the prebuilt run left.
      rc.gc()->vertexBuffer.provoking = nullptr;
      const std::vector<Chunk> got = rc.Generated(&v[0], &v[1], &v[2]);
      // An empty expectation would make the comparison below pass without checking anything.
      ASSERT_FALSE(want.empty());
      EXPECT_EQ(CompareChunks(want, got, s.flags, s.doubleStore, 1, kOneUnit), "");
    }
  }
}

}  // namespace
}  // namespace raster_test
