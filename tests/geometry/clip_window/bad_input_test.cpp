// Input no rectangle can be judged by: infinite and NaN window coordinates
// and triangles of no area go to the render procedure (which draws nothing
// for them) inside each rectangle, and rectangles far past any window do not
// wrap round the clip box.
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>

#include "tests/geometry/clip_window/window_fixture.h"

namespace clip_window_test {
namespace {

// Corners are doubles here; MakeVertex converts them with GLfloat() and adds the float bias, and
// infinity and NaN stay infinite or NaN through both steps.
const double kInf = INFINITY, kNaN = NAN;

class BadInput : public WindowClipTest {};

TEST_F(BadInput, NonFiniteCornersStayInsideEachRectangle) {
  struct Case {
    const char *what;
    Triangle t;
    size_t calls;
  };
  // calls is the number of render-procedure calls: 2 means the triangle went once to each of the
  // two rectangles, and 0 means a triangle with every x at -inf reaches neither.
  const Case kCases[] = {
      {"a corner at y = +inf", {"", {23.25, kInf}, {25.0625, 14.6875}, {41.25, 42.5}}, 2},
      {"a corner at y = -inf", {"", {35.9818, 26.0925}, {3.3389, 13.5527}, {48, -kInf}}, 2},
      {"a corner with x NaN", {"", {kNaN, 42.6958}, {2.9551, 39.7354}, {27.4585, 23.6504}}, 2},
      {"all NaN", {"", {kNaN, kNaN}, {kNaN, kNaN}, {kNaN, kNaN}}, 2},
      {"left of the window at -inf", {"", {-kInf, 1}, {-kInf, 9}, {-kInf, 20}}, 0},
  };
  const GlRect box = {0, 0, 64, 48};
  // The rectangles meet at x = 40 and both span y 8 to 32, so a box narrowed from the 0..64 by
  // 0..48 clip box can only be x within 8..64 and y exactly 8..32.
  SetRects({{8, 8, 40, 32}, {40, 8, 64, 32}});
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    // The box is set again for each case, so a case that failed to restore it cannot affect the
    // next one.
    SetClipBox(box);
    GlVertex v[3];
    MakeTriangle(c.t, v);
    const std::vector<Drawn> drawn = Draw(&v[0], &v[1], &v[2]);
    EXPECT_EQ(drawn.size(), c.calls);
    for (const Drawn &d : drawn)
      EXPECT_TRUE(d.box.x0 >= 8 && d.box.x1 <= 64 && d.box.y0 == 8 && d.box.y1 == 32);
    const GlRect now = ClipBox();
    EXPECT_TRUE(now.x0 == box.x0 && now.y0 == box.y0 && now.x1 == box.x1 && now.y1 == box.y1);
  }
}

TEST_F(BadInput, TrianglesOfNoAreaGoToTheRectanglesTheyReach) {
  // The rectangles split the window at x = 32: the line (x 2.5 to 20.5) lies in the left one and
  // the point (x = 40.5) in the right one, so each must give exactly one call.
  SetRects({{0, 0, 32, 48}, {32, 0, 64, 48}});
  SetClipBox({0, 0, 64, 48});
  const Triangle kLine = {"", {2.5, 3.5}, {20.5, 30.5}, {11.5, 17}};
  const Triangle kPoint = {"", {40.5, 3.5}, {40.5, 3.5}, {40.5, 3.5}};
  for (const Triangle &t : {kLine, kPoint}) {
    GlVertex v[3];
    MakeTriangle(t, v);
    ASSERT_EQ(Draw(&v[0], &v[1], &v[2]).size(), 1u);
  }
}

TEST_F(BadInput, RectanglesFarPastTheWindowKeepInsideTheBox) {
  // The first rectangle spans all of int32 up to y = 20, and the third spans y = 20 upward. The
  // second starts at x = INT32_MAX - 4, past the box, so it must give no call. The two expected
  // boxes are the first and third rectangles cut to 0..64 by 0..48.
  SetRects({{INT32_MIN, INT32_MIN, INT32_MAX, 20}, {INT32_MAX - 4, 0, INT32_MAX, 48},
            {-2000000000, 20, 2000000000, 2000000000}});
  const GlRect box = {0, 0, 64, 48};
  SetClipBox(box);
  const Triangle t = {"covers the window", {-40, -30}, {110, -20}, {20, 100}};
  GlVertex v[3];
  MakeTriangle(t, v);
  const std::vector<Drawn> drawn = Draw(&v[0], &v[1], &v[2]);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_TRUE(drawn[0].box.x0 == 0 && drawn[0].box.y0 == 0 && drawn[0].box.x1 == 64 &&
              drawn[0].box.y1 == 20);
  EXPECT_TRUE(drawn[1].box.x0 == 0 && drawn[1].box.y0 == 20 && drawn[1].box.x1 == 64 &&
              drawn[1].box.y1 == 48);
}

}  // namespace
}  // namespace clip_window_test
