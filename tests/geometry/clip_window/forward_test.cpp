// What the window clipper hands on: the triangle itself, its own vertices
// untouched, once when the window shows whole or the face is not filled,
// else once per visible rectangle it may reach, with the clip box narrowed
// to that rectangle for the call and given back afterwards.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>

#include "tests/geometry/clip_window/window_fixture.h"

namespace clip_window_test {
namespace {

// Uses the fixture unchanged: procedures wired by Bound, both faces filled, none culled,
// viewportInside 0.
class Forward : public WindowClipTest {};

// The corners lie outside the 64x48 window on every side, so the triangle reaches each rectangle
// of these cases.
const Triangle kCovering = {"covers the window", {-40, -30}, {110, -20}, {20, 100}};

// ptr holds the pointers the render procedure received. If they equal &v[i], the clipper handed on
// the caller's own records rather than copies.
void ExpectOriginals(const Drawn &d, GlVertex v[3]) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d.ptr[i], &v[i]) << "vertex " << i;
}

bool SameRect(const GlRect &a, const GlRect &b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Only the first two cases meet all three conditions together: exactly one rectangle,
// viewportInside nonzero, and a clip box equal to that rectangle.
TEST_F(Forward, OneRectangleThatIsTheClipBoxTakesTheShortcut) {
  struct Case {
    const char *what;
    std::vector<GlRect> rects;
    uint32_t viewportInside;
    GlRect box;
    bool shortcut;
  };
  const Case kCases[] = {
      {"the window", {{0, 0, 64, 48}}, 1, {0, 0, 64, 48}, true},
      {"a smaller box", {{10, 6, 50, 40}}, 1, {10, 6, 50, 40}, true},
      {"viewport not inside", {{0, 0, 64, 48}}, 0, {0, 0, 64, 48}, false},
      {"box differs at x0", {{0, 0, 64, 48}}, 1, {1, 0, 64, 48}, false},
      {"box differs at y0", {{0, 0, 64, 48}}, 1, {0, 1, 64, 48}, false},
      {"box differs at x1", {{0, 0, 64, 48}}, 1, {0, 0, 63, 48}, false},
      {"box differs at y1", {{0, 0, 64, 48}}, 1, {0, 0, 64, 47}, false},
      {"a second rectangle", {{0, 0, 64, 48}, {0, 48, 64, 60}}, 1, {0, 0, 64, 48}, false},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    SetRects(c.rects);
    // Bound leaves viewportInside at 0, so the shortcut can only come from this per-case value.
    gc->transform.viewportInside = c.viewportInside;
    SetClipBox(c.box);
    GlVertex v[3];
    MakeTriangle(kCovering, v);
    const std::vector<Drawn> drawn = Draw(&v[0], &v[1], &v[2]);
    // Checked before the count assertions, so the box is verified to come back even in a case that
    // then stops on an ASSERT.
    EXPECT_TRUE(SameRect(ClipBox(), c.box)) << "the clip box comes back";
    ASSERT_FALSE(drawn.empty());
    for (const Drawn &d : drawn) ExpectOriginals(d, v);
    if (c.shortcut) {
      ASSERT_EQ(drawn.size(), 1u);
      EXPECT_TRUE(SameRect(drawn[0].box, c.box));
      continue;
    }
    // The first rectangle inside the box (the second, where there is one,
    // lies outside it).
    ASSERT_EQ(drawn.size(), 1u);
    // Outside the shortcut, the one call's box is rectangle 0 cut to the clip box. In "box differs
    // at x0", {0,0,64,48} cut to {1,0,64,48} gives {1,0,64,48}.
    const GlRect &r = c.rects[0];
    const GlRect want = {std::max(r.x0, c.box.x0), std::max(r.y0, c.box.y0),
                         std::min(r.x1, c.box.x1), std::min(r.y1, c.box.y1)};
    EXPECT_TRUE(SameRect(drawn[0].box, want));
  }
}

// Rectangles in order, each inside the clip box (here a scissor box smaller
// than the window), those the triangle cannot reach or that the box leaves
// empty skipped.
TEST_F(Forward, EachReachedRectangleInsideTheBoxIsTheClipBoxOfOneCall) {
  struct Case {
    const char *what;
    std::vector<GlRect> rects;
    GlRect box;
    Triangle t;
    std::vector<GlRect> boxes;  // of the calls, in order
  };
  // Of these cases, the rectangle left empty by the scissor (x 0..20 against 30..64) and the
  // zero-width {5,5,5,30} must give no call. In the overlap case, both rectangles give a call even
  // though they share columns 10 to 39.
  const Case kCases[] = {
      {"inside the first of two",
       {{0, 0, 32, 48}, {32, 0, 64, 48}},
       {0, 0, 64, 48},
       {"", {3.5, 2.5}, {30.5, 4.5}, {10.5, 40.5}},
       {{0, 0, 32, 48}}},
      {"inside the second of two",
       {{0, 0, 32, 48}, {32, 0, 64, 48}},
       {0, 0, 64, 48},
       {"", {33.5, 2.5}, {60.5, 4.5}, {40.5, 40.5}},
       {{32, 0, 64, 48}}},
      {"corners on the bounds: the second's first column is right of it",
       {{0, 0, 32, 48}, {32, 0, 64, 48}},
       {0, 0, 64, 48},
       {"", {0, 0}, {32, 48}, {0, 48}},
       {{0, 0, 32, 48}}},
      {"across both halves",
       {{0, 0, 32, 48}, {32, 0, 64, 48}},
       {0, 0, 64, 48},
       {"", {5.3, 7.7}, {58.1, 12.9}, {30.4, 43.3}},
       {{0, 0, 32, 48}, {32, 0, 64, 48}}},
      {"an L around a covering window, the box a scissor",
       {{0, 0, 64, 16}, {0, 16, 24, 48}},
       {4, 2, 60, 40},
       kCovering,
       {{4, 2, 60, 16}, {4, 16, 24, 40}}},
      {"a rectangle the scissor leaves empty",
       {{0, 0, 20, 48}, {20, 0, 64, 48}},
       {30, 0, 64, 48},
       kCovering,
       {{30, 0, 64, 48}}},
      {"an empty rectangle",
       {{5, 5, 5, 30}, {5, 5, 40, 30}},
       {0, 0, 64, 48},
       kCovering,
       {{5, 5, 40, 30}}},
      {"inside two overlapping rectangles",
       {{0, 0, 40, 48}, {10, 0, 64, 48}},
       {0, 0, 64, 48},
       {"", {12, 2}, {30, 4}, {20, 40}},
       {{0, 0, 40, 48}, {10, 0, 64, 48}}},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    SetRects(c.rects);
    SetClipBox(c.box);
    GlVertex v[3], before[3];
    MakeTriangle(c.t, v);
    // A byte copy taken before drawing, so after the calls the test can tell whether the clipper
    // wrote into the caller's records.
    memcpy(before, v, sizeof v);
    const std::vector<Drawn> drawn = Draw(&v[0], &v[1], &v[2]);
    ASSERT_EQ(drawn.size(), c.boxes.size());
    for (size_t k = 0; k < drawn.size(); ++k) {
      SCOPED_TRACE(k);
      ExpectOriginals(drawn[k], v);
      EXPECT_TRUE(SameRect(drawn[k].box, c.boxes[k]))
          << drawn[k].box.x0 << "," << drawn[k].box.y0 << " " << drawn[k].box.x1 << ","
          << drawn[k].box.y1;
    }
    EXPECT_TRUE(SameRect(ClipBox(), c.box));
    EXPECT_EQ(memcmp(before, v, sizeof v), 0) << "the vertices are the caller's";
    // Record validates nothing, so an empty log means the clipper itself called no validateVertex
    // procedure. Taking the log also empties it for the next case.
    EXPECT_TRUE(TakeValidated().empty()) << "the render procedure validates what it draws";
  }
}

// Edges and corners keep to the window's rectangles by themselves, each
// drawn once with its own vertices; a culled face draws nothing anyway.
TEST_F(Forward, FacesNotFilledGoOnOnceWithTheBoxAsItIs) {
  // calls counts render-procedure calls: 1 means the triangle went on once with the clip box
  // unchanged, and 2 means once for each half of the window.
  struct Case {
    const char *what;
    uint32_t frontMode, backMode, cullFace;
    bool clockwise;
    size_t calls;
  };
  const Case kCases[] = {
      {"lines", __GL_POLYGON_MODE_LINE, __GL_POLYGON_MODE_LINE, __GL_CULL_NONE, false, 1},
      {"points", __GL_POLYGON_MODE_POINT, __GL_POLYGON_MODE_POINT, __GL_CULL_NONE, false, 1},
      {"front filled, back lines: the front", __GL_POLYGON_MODE_FILL, __GL_POLYGON_MODE_LINE,
       __GL_CULL_NONE, false, 2},
      {"front filled, back lines: the back", __GL_POLYGON_MODE_FILL, __GL_POLYGON_MODE_LINE,
       __GL_CULL_NONE, true, 1},
      {"front culled", __GL_POLYGON_MODE_FILL, __GL_POLYGON_MODE_FILL, __GL_FRONTFACE_INDEX,
       false, 1},
      {"back culled, front drawn", __GL_POLYGON_MODE_FILL, __GL_POLYGON_MODE_FILL,
       __GL_BACKFACE_INDEX, false, 2},
  };
  const GlRect box = {0, 0, 64, 48};
  SetRects({{0, 0, 32, 48}, {32, 0, 64, 48}});
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    // The cases treat the corner order with clockwise false as the front face: filling it gives 2
    // calls, while the reversed order drawn as lines gives 1.
    gc->polygon.mode[__GL_FRONTFACE_INDEX] = c.frontMode;
    gc->polygon.mode[__GL_BACKFACE_INDEX] = c.backMode;
    gc->polygon.cullFace = c.cullFace;
    SetClipBox(box);
    // Swapping b and c keeps the same three points but reverses the winding, which is all that
    // changes between the two "front filled, back lines" cases.
    const Triangle t = {"", {5.3, 7.7}, c.clockwise ? Pt{30.4, 43.3} : Pt{58.1, 12.9},
                        c.clockwise ? Pt{58.1, 12.9} : Pt{30.4, 43.3}};
    GlVertex v[3];
    MakeTriangle(t, v);
    const std::vector<Drawn> drawn = Draw(&v[0], &v[1], &v[2]);
    ASSERT_EQ(drawn.size(), c.calls);
    for (const Drawn &d : drawn) ExpectOriginals(d, v);
    if (c.calls == 1) EXPECT_TRUE(SameRect(drawn[0].box, box));
  }
}

}  // namespace
}  // namespace clip_window_test
