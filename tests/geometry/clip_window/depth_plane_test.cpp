// The depth of the vertices the window clipper makes, held to the uncut
// triangle's plane at the position each vertex was given. The position of
// a cut rounds to a float; depth that belongs to the unrounded point tilts
// the pieces of a steep triangle off its plane, which a 32-bit depth buffer
// shows by thousands of stored units.
#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>

#include "tests/geometry/clip_window/window_cases.h"
#include "tests/geometry/clip_window/window_fixture.h"

namespace clip_window_test {
namespace {

// A triangle of the table with its own depths.
struct DepthCase {
  Triangle t;
  GLfloat z[3];
};

class DepthPlane : public WindowClipTest {
 protected:
  void Make(const DepthCase &c, GlVertex v[3]) const {
    MakeTriangle(c.t, v);
    for (int i = 0; i < 3; ++i) v[i].window.z = c.z[i];
  }
  static bool Original(const GlVertex &u, const GlVertex v[3]) {
    for (int i = 0; i < 3; ++i)
      if (u.window.x == v[i].window.x && u.window.y == v[i].window.y) return true;
    return false;
  }
};

// Depth from the near to the far plane within a few pixels, a corner at
// each end of the range, and the table's gentler triangles.
std::vector<DepthCase> Cases() {
  std::vector<DepthCase> cases = {
      {{"steep across the middle", {29.3, 21.7}, {35.1, 23.9}, {31.7, 27.3}}, {0.05f, 0.95f, 0.5f}},
      {{"steep, clockwise", {29.3, 21.7}, {31.7, 27.3}, {35.1, 23.9}}, {0.05f, 0.5f, 0.95f}},
      {{"from 0 to 1 over six pixels", {13.3, 13.9}, {19.1, 17.3}, {14.7, 19.6}}, {0, 1, 0.5f}},
      {{"a thin steep sliver", {10.3, 15.1}, {53.9, 16.7}, {52.7, 17.3}}, {1, 0, 0.75f}},
  };
  for (const Triangle &t : Triangles()) cases.push_back({t, {0.25f, 0.75f, 0.5f}});
  return cases;
}

TEST_F(DepthPlane, ACutVertexTakesTheTrianglesDepthAtItsPosition) {
  int cuts = 0;
  for (const RectSet &set : RectSets()) {
    SetRects(set.rects);
    for (const DepthCase &c : Cases()) {
      SCOPED_TRACE(testing::Message() << set.what << " / " << c.t.what);
      GlVertex v[3];
      Make(c, v);
      const GLfloat zMin = std::min({c.z[0], c.z[1], c.z[2]});
      const GLfloat zMax = std::max({c.z[0], c.z[1], c.z[2]});
      for (const Drawn &d : Draw(&v[0], &v[1], &v[2]))
        for (const GlVertex &u : d.v) {
          if (Original(u, v)) continue;
          cuts++;
          const double want = std::min(std::max(DepthOnPlane(v[0], v[1], v[2], PosOf(u)), double(zMin)), double(zMax));
          EXPECT_NEAR(u.window.z, want, FloatStep(want))
              << "at " << u.window.x - xBias << ", " << u.window.y - yBias;
          EXPECT_TRUE(u.window.z >= zMin && u.window.z <= zMax)
              << "depth " << u.window.z << " outside the triangle's range";
        }
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(cuts, 0);
}

// A triangle of no area has no plane: its cuts take the depth along the
// side they cut, between that side's ends.
TEST_F(DepthPlane, ATriangleOfNoAreaIsCutAlongItsSides) {
  SetRects({{0, 0, 32, 48}, {32, 0, 64, 48}});
  const DepthCase c = {{"on one line", {4.5, 6.25}, {60.5, 34.25}, {18.5, 13.25}}, {0.1f, 0.9f, 0.3f}};
  GlVertex v[3];
  Make(c, v);
  int cuts = 0;
  for (const Drawn &d : Draw(&v[0], &v[1], &v[2]))
    for (const GlVertex &u : d.v) {
      if (Original(u, v)) continue;
      ++cuts;
      EXPECT_TRUE(u.window.z >= 0.1f && u.window.z <= 0.9f) << "depth " << u.window.z;
    }
  EXPECT_GT(cuts, 0) << "the case must cut";
}

}  // namespace
}  // namespace clip_window_test
