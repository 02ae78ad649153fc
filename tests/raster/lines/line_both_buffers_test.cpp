// Lines drawn into the front and back buffers together, through glBegin /
// glEnd on the core device: both buffers take the colours each one takes
// when drawn alone (the back through the direct stores where the picker
// chooses them, the front through the generic store), with blending,
// dithering, stipple and wide lines; and runs longer than 2048 pixels
// (across a 2048-pixel viewport) into buffers with guard rows.
#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/current.h"
#include "core/gl_api.h"
#include "raster/s_line.h"
#include "tests/core/context/life_fixture.h"
#include "tests/raster/color/color_fixture.h"
#include "tests/support/counting_imports.h"

namespace {

using life_test::TestWindow;

class BothBuffers : public life_test::LifeTest {
 protected:
  void TearDown() override {
    Close();
    LifeTest::TearDown();
  }

  bool Open(const ColorFormat &f, int32_t width, int32_t height) {
    Close();
    format = f;
    w = width, h = height;
    window = std::make_unique<TestWindow>(width, height);
    front = window->AttachMemory(&GlDrawable::front, f.colorBits, f.bytes(), 0);
    back = window->AttachMemory(&GlDrawable::back, f.colorBits, f.bytes(), 0);
    depth = window->AttachMemory(&GlDrawable::depth, 16, 2, 0);
    window->SetClipRects({{0, 0, width, height}});  // the front buffer is all visible
    UseWindow(window.get());
    GlModes m = TestModes(f.rgba, true, 16, 0, false);
    SetFormatModes(&m, f);
    gc = CreateBound(m);
    if (!gc) {
      ADD_FAILURE() << "no context for " << f.name;
      return false;
    }
    View(width, height);
    return true;
  }

  void View(int32_t width, int32_t height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, 0, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }

  void Close() {
    if (gc) {
      EXPECT_TRUE(front->GuardsIntact());
      EXPECT_TRUE(back->GuardsIntact());
      EXPECT_TRUE(depth->GuardsIntact());
      EXPECT_TRUE(life_test::Release(gc));
      Destroy(gc);
      gc = nullptr;
    }
    UseWindow(nullptr);
    window.reset();
  }

  // The same pattern in both colour buffers; depth cleared to the far end.
  void Reset() {
    uint32_t s = 12345;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        s = s * 1103515245u + 12345u;
        const uint32_t v = s >> 8;
        front->Write(x, y, v);
        back->Write(x, y, v);
      }
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  std::vector<uint32_t> Pixels(PixelMemory *m) const {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) out.push_back(m->Read(x, y));
    return out;
  }

  // A colour, or in colour-index formats an index from its red.
 public:
  void Color(double r, double g, double b, double a) {
    if (format.rgba)
      glColor4d(r, g, b, a);
    else
      // An eighth off the integers: the direct and general stores round
      // exact halves differently by design.
      glIndexd(r * ((1u << std::min(format.bits[0], 12u)) - 2) + 0.125);
  }

 protected:

  GlContext *gc = nullptr;
  ColorFormat format{};
  int32_t w = 0, h = 0;
  std::unique_ptr<TestWindow> window;
  PixelMemory *front = nullptr, *back = nullptr, *depth = nullptr;
};

struct LineState {
  const char *name;
  bool blend, dither, stipple, depthTest;
  GLfloat width;
};

const LineState kStates[] = {
    {"plain", false, false, false, false, 1},
    {"blended", true, false, false, false, 1},
    {"dithered", false, true, false, false, 1},
    {"blended and dithered", true, true, false, false, 1},
    {"stippled, dithered", false, true, true, false, 1},
    {"wide, blended, dithered", true, true, false, false, 3},
    {"wide, stippled", false, false, true, false, 2},
    {"depth tested, dithered", false, true, false, true, 1},
};

// Smooth lines of every octant crossing each other, a strip and a loop.
void DrawScene(BothBuffers *t) {
  glBegin(GL_LINES);
  for (int i = 0; i < 24; ++i) {
    const double a = 2 * M_PI * i / 24 + 0.05;
    t->Color(0.5 + 0.45 * sin(a), 0.5 + 0.45 * cos(2 * a), 0.3 + 0.2 * sin(3 * a), 0.6);
    glVertex3d(32.3 + 4 * cos(a), 24.2 + 4 * sin(a), 0.3 + 0.2 * sin(a));
    t->Color(0.5 - 0.4 * cos(a), 0.2 + 0.3 * sin(a), 0.9 - 0.5 * sin(2 * a), 0.3 + 0.3 * cos(a));
    glVertex3d(32.3 + 30 * cos(a), 24.2 + 22 * sin(a), 0.7 - 0.2 * cos(a));
  }
  glEnd();
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < 9; ++i) {
    const double a = 2 * M_PI * i / 9;
    t->Color(0.2 + 0.1 * i, 0.9 - 0.1 * i, 0.5, 0.5 + 0.05 * i);
    glVertex3d(32.1 + 20 * cos(a), 24.3 + 15 * sin(a), 0.5);
  }
  glEnd();
}

void Apply(const LineState &s) {
  s.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  s.dither ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
  s.stipple ? glEnable(GL_LINE_STIPPLE) : glDisable(GL_LINE_STIPPLE);
  glLineStipple(2, 0x3C5F);
  s.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  glLineWidth(s.width);
  glShadeModel(GL_SMOOTH);
}

std::string Differences(const std::vector<uint32_t> &want, const std::vector<uint32_t> &got,
                        int32_t width) {
  std::ostringstream o;
  int n = 0;
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != got[i] && n++ < 6)
      o << "\n  pixel " << i % size_t(width) << ", " << i / size_t(width) << ": " << got[i]
        << ", want " << want[i];
  if (n) o << "\n  " << n << " pixels differ";
  return o.str();
}

TEST_F(BothBuffers, EachBufferTakesTheColoursItTakesAlone) {
  std::vector<ColorFormat> formats = kRgbFormats;
  formats.push_back(kIndexFormats[0]);
  formats.push_back(kIndexFormats[1]);
  for (const ColorFormat &f : formats) {
    if (!Open(f, 64, 48)) continue;
    for (const LineState &s : kStates) {
      SCOPED_TRACE(std::string(f.name) + ", " + s.name);
      Apply(s);
      Reset();
      glDrawBuffer(GL_BACK);
      DrawScene(this);
      const std::vector<uint32_t> backAlone = Pixels(back);
      Reset();
      glDrawBuffer(GL_FRONT);
      DrawScene(this);
      const std::vector<uint32_t> frontAlone = Pixels(front);
      Reset();
      const std::vector<uint32_t> untouched = Pixels(back);
      glDrawBuffer(GL_FRONT_AND_BACK);
      DrawScene(this);
      ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      EXPECT_NE(backAlone, untouched) << "the scene draws";
      const std::vector<uint32_t> bothBack = Pixels(back), bothFront = Pixels(front);
      EXPECT_TRUE(bothBack == backAlone) << "back" << Differences(backAlone, bothBack, w);
      EXPECT_TRUE(bothFront == frontAlone) << "front" << Differences(frontAlone, bothFront, w);
      // The two buffers began alike, so they end alike.
      EXPECT_TRUE(bothFront == bothBack) << Differences(bothBack, bothFront, w);
    }
  }
}

// Across a viewport 2048 pixels wide (or tall) a line from one edge to the
// other runs 2049 pixels: the diamond rule moves its end but not its
// start. Both buffers, stippled and wide, into memory with guard rows.
TEST_F(BothBuffers, RunsPastTwoThousandAndFortyEightPixels) {
  struct Run {
    const char *name;
    int32_t width, height;
    double x0, y0, x1, y1;
    bool xMajor;
  };
  const Run runs[] = {
      {"x-major", 2052, 8, 0, 3.5, 2048, 3.8, true},
      {"x-major, leftwards", 2052, 8, 2048, 3.8, 0, 3.5, true},
      {"y-major", 8, 2052, 3.5, 0, 3.8, 2048, false},
  };
  for (const Run &r : runs)
    for (const LineState &s : {kStates[0], kStates[4], kStates[5]}) {
      SCOPED_TRACE(std::string(r.name) + ", " + s.name);
      if (!Open(kRgbFormats[6], r.width, r.height)) continue;
      View(r.xMajor ? 2048 : r.width, r.xMajor ? r.height : 2048);
      Apply(s);
      Reset();
      const std::vector<uint32_t> untouched = Pixels(back);
      glDrawBuffer(GL_FRONT_AND_BACK);
      glBegin(GL_LINES);
      Color(1, 0, 0, 1);
      glVertex3d(r.x0, r.y0, 0.5);
      Color(0, 0, 1, 1);
      glVertex3d(r.x1, r.y1, 0.5);
      glEnd();
      ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      const std::vector<uint32_t> f = Pixels(front), b = Pixels(back);
      EXPECT_TRUE(f == b) << Differences(b, f, w);
      // The pixels of the line's own row (column) along the major axis.
      int32_t written = 0, far = -1;
      const int32_t minor = 3;
      for (int32_t k = 0; k < (r.xMajor ? w : h); ++k) {
        const size_t i = r.xMajor ? size_t(minor * w + k) : size_t(k * w + minor);
        if (b[i] != untouched[i]) written++, far = k;
      }
      // Whether the end pixel past the viewport is drawn depends on the
      // window coordinates the transform gives the edge (the viewport
      // epsilon); the set-up's own tests reach 2049 from exact ones.
      if (!s.stipple) {
        EXPECT_GE(written, 2048);
        EXPECT_GE(far, 2047);
      } else {
        EXPECT_GT(written, 512);
      }
      EXPECT_LE(far, 2048);
    }
}

// Window coordinates past the viewport (which clipping keeps lines from,
// but the set-up allows): runs of 2049 and 2050 pixels, the most the span
// arrays hold, through the line stages the context picked for both
// buffers, stippled and wide, into memory with guard rows.
TEST_F(BothBuffers, RunsAsLongAsTheSpanArraysHold) {
  struct Run {
    double x0, y0, x1, y1;
    int32_t pixels;
  };
  const Run runs[] = {
      {0, 3.5, 2048, 3.8, 2049},
      {2048, 3.8, 0, 3.5, 2048},
      {-0.25, 3.5, 2049.25, 3.5, 2050},
      {2049.25, 4.5, -0.25, 4.5, 2050},
  };
  for (const LineState &s : {kStates[0], kStates[4], kStates[5], kStates[6]})
    for (const Run &r : runs) {
      SCOPED_TRACE(testing::Message() << s.name << ", from x " << r.x0 << " to " << r.x1);
      if (!Open(kRgbFormats[6], 2056, 8)) continue;
      Apply(s);
      Reset();
      const std::vector<uint32_t> untouched = Pixels(back);
      glDrawBuffer(GL_FRONT_AND_BACK);
      glBegin(GL_LINES);  // validates: the line procedures of this state
      glEnd();
      const GlConstants &k = gc->constants;
      GlVertex a{}, b{};
      a.window = {GLfloat(k.fviewportXAdjust + r.x0), GLfloat(k.fviewportYAdjust + r.y0), 0.5f, 1};
      b.window = {GLfloat(k.fviewportXAdjust + r.x1), GLfloat(k.fviewportYAdjust + r.y1), 0.5f, 1};
      a.colors[0] = {200, 100, 50, 255};
      b.colors[0] = {20, 240, 150, 128};
      a.color = &a.colors[0];
      b.color = &b.colors[0];
      gc->lineStippleStarted = 0;
      __glRenderAliasLine(gc, &a, &b);
      EXPECT_EQ(gc->line.pixelCount, r.pixels);
      const std::vector<uint32_t> f = Pixels(front), bk = Pixels(back);
      EXPECT_TRUE(f == bk) << Differences(bk, f, w);
      int32_t written = 0;
      for (size_t i = 0; i < bk.size(); ++i) written += bk[i] != untouched[i];
      EXPECT_GT(written, s.stipple ? 512 : 2047);
    }
}

// A line can have more pixels than its major length plus one; its colour
// starts at the first vertex, so the last pixel's colour runs past the
// second one. From transparent green to opaque red over 1.7 pixels, the
// third pixel takes 2 / 1.7 of the way: red and alpha above the top and
// green below 0. On every
// road, direct or through the fragment store, each channel lands on its
// field's end (full red and alpha, no green or blue) and none spills into
// its neighbours. Where the road changes nothing (front buffer, GL_ONE /
// GL_ZERO, GL_COPY) the whole line is the plain one's.
TEST_F(BothBuffers, ALastPixelPastTheEndColourLandsOnTheChannelsEnds) {
  struct Road {
    const char *name;
    GLenum buffer;
    GLenum src, dst;  // GL_ZERO twice: no blending
    GLenum logicOp;   // 0: none
    bool dither, same;
  };
  const Road kRoads[] = {
      {"plain", GL_BACK, GL_ZERO, GL_ZERO, 0, false, true},
      {"front buffer", GL_FRONT, GL_ZERO, GL_ZERO, 0, false, true},
      {"blend one, zero", GL_BACK, GL_ONE, GL_ZERO, 0, false, true},
      {"logic op copy", GL_BACK, GL_ZERO, GL_ZERO, GL_COPY, false, true},
      {"blend source alpha", GL_BACK, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0, false, false},
      {"blend one, one", GL_BACK, GL_ONE, GL_ONE, 0, false, false},
      {"dithered", GL_BACK, GL_ZERO, GL_ZERO, 0, true, false},
      {"front buffer, blended, dithered", GL_FRONT, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0, true,
       false},
  };
  for (const ColorFormat &f : kRgbFormats) {
    if (!Open(f, 8, 4)) continue;
    const uint32_t channels = f.masks[0] | f.masks[1] | f.masks[2] | f.masks[3];
    std::vector<uint32_t> plain;
    for (const Road &road : kRoads) {
      SCOPED_TRACE(std::string(f.name) + ", " + road.name);
      glDrawBuffer(road.buffer);
      PixelMemory *m = road.buffer == GL_FRONT ? front : back;
      const bool blend = road.src != GL_ZERO || road.dst != GL_ZERO;
      blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
      glBlendFunc(road.src, road.dst);
      road.logicOp ? glEnable(GL_COLOR_LOGIC_OP) : glDisable(GL_COLOR_LOGIC_OP);
      glLogicOp(road.logicOp ? road.logicOp : GL_COPY);
      road.dither ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
      glShadeModel(GL_SMOOTH);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) m->Write(x, y, 0);
      glBegin(GL_LINES);
      Color(0, 1, 0, 0);
      glVertex2d(0.9, 1.55);
      Color(1, 0, 0, 1);
      glVertex2d(2.6, 1.95);
      glEnd();
      ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      ASSERT_EQ(gc->line.pixelCount, 3);
      const std::vector<uint32_t> got = Pixels(m);
      EXPECT_EQ(got[size_t(w + 2)] & channels, f.masks[0] | f.masks[3]) << std::hex << got[size_t(w + 2)];
      EXPECT_EQ(got[size_t(w + 3)], 0u);
      if (!road.same) continue;
      if (plain.empty()) {
        plain = got;
        continue;
      }
      EXPECT_TRUE(got == plain) << Differences(plain, got, w);
    }
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_LOGIC_OP);
  }
}

}  // namespace
