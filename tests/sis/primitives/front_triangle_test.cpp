// Triangles into the front buffer of a window that shows only in part: the
// window clipper hands the triangle, whole, to the chip once per visible
// rectangle it reaches, each after clip registers on that rectangle (kept
// inside the clip box), and the clip comes back to the clip box after the
// last; a whole window sends it once with the clip untouched.
#include <stdio.h>

#include <string>
#include <vector>

#include "core/drawable.h"
#include "geometry/s_pgclip.h"
#include "raster/s_shader.h"
#include "tests/sis/primitives/primitive_fixture.h"

namespace front_triangle {
namespace {

using sisprim::kBias;
using sisprim::PrimitiveTest;
using sisprim::Vertex;

constexpr int32_t kWidth = 100, kHeight = 80;

uint32_t ClipWord(int32_t first, int32_t end) { return uint32_t(first) << 13 | uint32_t(end); }

class FrontTriangle : public PrimitiveTest {
 protected:
  void SetUp() override {
    PrimitiveTest::SetUp();
    GlContext *g = gc();
    g->polygon.shader.modeFlags = __GL_SHADE_FRONT_BUFFER;
    g->drawablePrivate = &drawable;
    g->polygon.facing[0] = __GL_BACKFACE_INDEX;
    g->polygon.facing[1] = __GL_FRONTFACE_INDEX;
    g->polygon.mode[__GL_FRONTFACE_INDEX] = g->polygon.mode[__GL_BACKFACE_INDEX] =
        __GL_POLYGON_MODE_FILL;
    g->polygon.cullFace = __GL_CULL_NONE;
    g->procs.renderClippedTriangle = __glSiSRenderFlatTriangle;
    SetClipBox(0, 0, kWidth, kHeight);
    g->transform.viewportInside = 1;
    // What validation leaves: the clip words of the box.
    sis()->work.clipRows = ClipWord(0, kHeight);
    sis()->work.clipColumns = ClipWord(0, kWidth);
  }

  void SetClipBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t *box = gc()->transform.clipBox;
    box[0] = x0 + kBias, box[1] = y0 + kBias, box[2] = x1 + kBias, box[3] = y1 + kBias;
  }
  // The visible rectangles, and the window cut they make, as validation
  // picked for it.
  void SetRects(const std::vector<GlRect> &list) {
    rects = list;
    drawable.clipCount = int32_t(rects.size());
    drawable.clipRects = rects.empty() ? nullptr : rects.data();
    gc()->transform.windowCut = __glWindowCutsTriangles(gc());
  }

  // The log of one flat triangle from (5, 5) to (60, 40) and (20, 70), as
  // clip registers and triangles ("T").
  std::string Draw() {
    GlVertex a = Vertex(5, 5), b = Vertex(60, 40), c = Vertex(20, 70);
    __glSiSClipAndRenderTriangle(gc(), &a, &b, &c);
    std::string s;
    for (const SiS6326Event &e : Events()) {
      char t[48] = "";
      if (e.kind == SIS6326_EVENT_PRIMITIVE) snprintf(t, sizeof t, "T");
      if (e.kind == SIS6326_EVENT_REGISTER && (e.offset == 0x8A30 || e.offset == 0x8A34))
        snprintf(t, sizeof t, "%X=%X", e.offset, e.value);
      if (t[0]) s += (s.empty() ? "" : " ") + std::string(t);
    }
    return s;
  }
  static std::string Clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    char t[64];
    snprintf(t, sizeof t, "8A30=%X 8A34=%X", ClipWord(y0, y1), ClipWord(x0, x1));
    return t;
  }

  GlDrawable drawable{};
  std::vector<GlRect> rects;
};

TEST_F(FrontTriangle, TheWholeWindowSendsOneTriangleWithTheClipUntouched) {
  SetRects({{0, 0, kWidth, kHeight}});
  EXPECT_EQ(Draw(), "T");
}

TEST_F(FrontTriangle, EachRectangleTheTriangleReachesGetsItsClipAndTheWholeTriangle) {
  struct Case {
    const char *name;
    std::vector<GlRect> rects;
    std::string expected;
  } const cases[] = {
      {"two halves",
       {{0, 0, 50, kHeight}, {50, 0, kWidth, kHeight}},
       Clip(0, 0, 50, kHeight) + " T " + Clip(50, 0, kWidth, kHeight) + " T " +
           Clip(0, 0, kWidth, kHeight)},
      {"a rectangle the triangle does not reach is passed",
       {{0, 0, kWidth, 40}, {0, 40, 10, kHeight}, {70, 40, kWidth, kHeight}},
       Clip(0, 0, kWidth, 40) + " T " + Clip(0, 40, 10, kHeight) + " T " +
           Clip(0, 0, kWidth, kHeight)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetRects(c.rects);
    EXPECT_EQ(Draw(), c.expected);
    EXPECT_EQ(sis()->work.clipRows, ClipWord(0, kHeight));
    EXPECT_EQ(sis()->work.clipColumns, ClipWord(0, kWidth));
  }
}

TEST_F(FrontTriangle, RectanglesAreKeptInsideTheScissoredClipBox) {
  SetClipBox(20, 10, 70, 60);
  SetRects({{0, 0, 50, 40}, {50, 0, kWidth, 40}, {0, 40, kWidth, kHeight}});
  EXPECT_EQ(Draw(), Clip(20, 10, 50, 40) + " T " + Clip(50, 10, 70, 40) + " T " +
                        Clip(20, 40, 70, 60) + " T " + Clip(20, 10, 70, 60));
}

}  // namespace
}  // namespace front_triangle
