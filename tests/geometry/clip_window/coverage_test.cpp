// The boxes the window clipper draws a triangle in, over every rectangle
// set and triangle of the table and two clip boxes: each pixel whose centre
// lies in the triangle and in a visible rectangle inside the clip box lies
// in the box of exactly one call, each other pixel of the triangle in none,
// and every box lies inside a rectangle and the clip box.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "tests/geometry/clip_window/window_cases.h"
#include "tests/geometry/clip_window/window_fixture.h"

namespace clip_window_test {
namespace {

class Coverage : public WindowClipTest {};

bool Holds(const GlRect &r, int32_t i, int32_t j) {
  return r.x0 <= i && i < r.x1 && r.y0 <= j && j < r.y1;
}

bool Within(const GlRect &inner, const GlRect &outer) {
  return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 &&
         inner.y1 <= outer.y1;
}

TEST_F(Coverage, EveryVisiblePixelOfTheTriangleLiesInOneBox) {
  const GlRect kBoxes[] = {{0, 0, 64, 48}, {3, 5, 50, 44}};
  for (const GlRect &box : kBoxes) {
    for (const RectSet &set : RectSets()) {
      for (const Triangle &t : Triangles()) {
        SCOPED_TRACE(testing::Message() << set.what << " / " << t.what << ", box " << box.x0);
        SetRects(set.rects);
        SetClipBox(box);
        GlVertex v[3];
        MakeTriangle(t, v);
        const std::vector<Drawn> drawn = Draw(&v[0], &v[1], &v[2]);
        for (const Drawn &d : drawn) {
          for (int i = 0; i < 3; ++i) EXPECT_EQ(d.ptr[i], &v[i]);
          EXPECT_TRUE(Within(d.box, box));
          bool inRect = false;
          for (const GlRect &r : set.rects) inRect |= Within(d.box, r);
          EXPECT_TRUE(inRect) << "a box outside every rectangle";
          EXPECT_TRUE(d.box.x0 < d.box.x1 && d.box.y0 < d.box.y1) << "an empty box";
        }
        const Pt tri[3] = {Window(t.a), Window(t.b), Window(t.c)};
        for (int32_t j = -12; j < 60; ++j) {
          for (int32_t i = -12; i < 76; ++i) {
            // Only the triangle's pixels: the boxes are the rectangles'.
            if (TriangleSide(tri, Window({i + 0.5, j + 0.5}), 1e-9) <= 0) continue;
            bool visible = Holds(box, i, j);
            if (visible) {
              visible = false;
              for (const GlRect &r : set.rects) visible |= Holds(r, i, j);
            }
            int boxes = 0;
            for (const Drawn &d : drawn) boxes += Holds(d.box, i, j);
            EXPECT_EQ(boxes, visible ? 1 : 0) << "pixel " << i << ", " << j;
          }
        }
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace clip_window_test
