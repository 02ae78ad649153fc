// Scenes that take the clipper's roads or hostile input, and the large
// drawable the fast path declines, each against the generic image: a
// triangle cut by the near plane under GL_LESS, clipped triangles with
// two-sided lighting, vertices with NaN window coordinates, steep
// triangles another window cuts on a 32-bit depth buffer, and a 2048 x 2048
// drawable with a full viewport; and dithered white and black, which must
// come out exact on every path.
#include <math.h>

#include <sstream>

#include <gtest/gtest.h>

#include "core/gl_api.h"
#include "tests/fastraster/agreement/agreement_fixture.h"
#include "tests/support/counting_imports.h"

namespace agreement {
namespace {

using scene_test::kHeight;
using scene_test::kWidth;
using scene_test::SceneReference;

class RowsTest : public AgreementTest {
 protected:
  // A target of `format` with a cleared frame, set up as the table's
  // cases are; the scene's image comes from Snapshot after the caller drew.
  bool Start(const ColorFormat &f, uint32_t depth, bool inverted, bool clippedViewport = false,
             Buffer buffer = Buffer::kBack) {
    AgreementCase c;
    c.format = f, c.depthBits = depth, c.yInverted = inverted;
    c.clippedViewport = clippedViewport;
    c.buffer = buffer;
    if (!OpenTarget(c)) return false;
    ref = std::make_unique<SceneReference>(Target());
    StartFrame(c, ref.get());
    cleared = Snapshot();
    return true;
  }
  // The triangles of `tris` as the reference's vertices.
  template <size_t N>
  static std::vector<scene_test::SceneVertex> Vertices(const float (&tris)[N][3][3]) {
    std::vector<scene_test::SceneVertex> v;
    for (const auto &t : tris)
      for (const auto &p : t) v.push_back({p[0], p[1], p[2], {0, 0, 0, 1}});
    return v;
  }
  std::vector<bool> NoSkip() const { return std::vector<bool>(size_t(kWidth * kHeight)); }
  bool Drawn(const Image &im, int32_t x, int32_t row) const {
    const size_t i = size_t(row * kWidth + x);
    return im.color[i] != cleared.color[i];
  }

  std::unique_ptr<SceneReference> ref;
  Image cleared;
};

// A rectangle whose depth runs from -0.5 (in front of the near plane) on
// the left to 0.75 on the right: the clipper cuts both triangles at x =
// 26.4, and everything right of the cut is filled without holes.
TEST_F(RowsTest, ANearPlaneCutLeavesNoHoles) {
  for (uint32_t depth : {16u, 32u})
    for (bool inverted : {false, true}) {
      SCOPED_TRACE(testing::Message() << depth << "-bit depth" << (inverted ? ", top-down" : ""));
      ASSERT_TRUE(Start(kRgbFormats[2], depth, inverted));
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
      glShadeModel(GL_SMOOTH);
      glBegin(GL_TRIANGLES);
      const float quad[6][2] = {{4, 4}, {60, 4}, {60, 44}, {4, 4}, {60, 44}, {4, 44}};
      for (const auto &p : quad) {
        const float t = (p[0] - 4) / 56;
        glColor3f(1, t, 0);
        glVertex3f(p[0], p[1], -0.5f + 1.25f * t);
      }
      glEnd();
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      const Image image = Snapshot();
      int holes = 0, strays = 0;
      for (int32_t row = 5; row < 43; row++)
        for (int32_t x = 0; x < kWidth; x++) {
          if (x >= 28 && x < 59 && !Drawn(image, x, row)) holes++;
          if ((x < 26 || x > 60) && Drawn(image, x, row)) strays++;
        }
      EXPECT_EQ(holes, 0) << "pixels right of the cut left undrawn";
      EXPECT_EQ(strays, 0) << "pixels in front of the near plane drawn";
      AgainstGeneric(std::string("near-cut-z") + std::to_string(depth) + (inverted ? "-topdown" : ""),
                     image, NoSkip());
    }
}

// Lit triangles of both windings with two-sided lighting, cut by the
// window's edges and the near plane: the clipper makes new vertices whose
// colours the fill must take from the face they show.
TEST_F(RowsTest, ClippedTwoSidedLightingDrawsTheGenericImage) {
  for (const ColorFormat &f : {kRgbFormats[2], kRgbFormats[5]}) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(Start(f, 16, false, true));
    static const GLfloat kAt[4] = {0.3f, 0.4f, 1, 0}, kWhite[4] = {1, 1, 1, 1};
    static const GLfloat kFront[4] = {0.9f, 0.3f, 0.1f, 1}, kBack[4] = {0.1f, 0.4f, 0.9f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, kAt);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kWhite);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, kFront);
    glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, kBack);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // Front-facing across the left and bottom edges, back-facing across
    // the right and top, and one through the near plane.
    const float tris[3][3][3] = {
        {{-10, -6, 0.2f}, {40, -2, 0.3f}, {8, 40, 0.4f}},
        {{70, 52, 0.5f}, {20, 40, 0.6f}, {60, 10, 0.7f}},
        {{10, 20, -0.4f}, {50, 24, 0.8f}, {30, 46, 0.5f}},
    };
    // Every path covers the pixels the generic fill covers, centres exactly
    // on an edge included (these edges' slopes, 10/42 and 18/46, are not
    // exact in a float).
    for (GLenum shade : {GL_SMOOTH, GL_FLAT}) {
      glShadeModel(shade);
      glBegin(GL_TRIANGLES);
      for (int t = 0; t < 3; t++)
        for (int v = 0; v < 3; v++) {
          const float *p = tris[t][v];
          glNormal3f(0.2f * float(v), 0.3f, 1);
          glVertex3f(p[0], p[1], p[2]);
        }
      glEnd();
    }
    glDisable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::string name = std::string("two-sided-") + f.name + "-clipped";
    for (char &ch : name)
      if (ch == ' ') ch = '_';
    AgainstGeneric(name, Snapshot(), NoSkip());
  }
}

// A window coordinate that is NaN draws nothing, whatever the state; a
// sound triangle after it draws as usual.
TEST_F(RowsTest, NanWindowCoordinatesDrawNothing) {
  for (bool depth : {false, true})
    for (int axis = 0; axis < 3; axis++) {
      SCOPED_TRACE(testing::Message() << "NaN in coordinate " << axis << (depth ? ", depth" : ""));
      ASSERT_TRUE(Start(kRgbFormats[2], 16, false));
      depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
      glShadeModel(GL_SMOOTH);
      float v[3][3] = {{4, 4, 0.5f}, {60, 8, 0.5f}, {30, 44, 0.5f}};
      v[1][axis] = NAN;
      glBegin(GL_TRIANGLES);
      for (const auto &p : v) {
        glColor3f(1, 0.5f, 0);
        glVertex3f(p[0], p[1], p[2]);
      }
      glEnd();
      const Image afterNan = Snapshot();
      int drawn = 0;
      for (int32_t row = 0; row < kHeight; row++)
        for (int32_t x = 0; x < kWidth; x++) drawn += Drawn(afterNan, x, row);
      EXPECT_EQ(drawn, 0) << "pixels drawn for a triangle with a NaN coordinate";
      glBegin(GL_TRIANGLES);
      glVertex3f(8, 8, 0.25f);
      glVertex3f(40, 8, 0.25f);
      glVertex3f(8, 40, 0.25f);
      glEnd();
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      AgainstGeneric("nan-" + std::to_string(axis) + (depth ? "-depth" : ""), Snapshot(), NoSkip());
    }
}

// Small triangles whose depth runs from near to far across a few pixels,
// drawn into a front buffer another window partly hides, each crossing a
// side of the hidden part in one row order or the other. The cut corners'
// positions round to a float, and on a 32-bit depth buffer a piece's depth
// must still lie on its uncut triangle's plane: against the generic image,
// which draws the triangles uncut, within the tolerance of uncut ones.
TEST_F(RowsTest, SteepTrianglesCutByAnotherWindowKeepTheirDepthPlanes) {
  const float tris[5][3][3] = {
      {{16.3f, 20.6f, 0.05f}, {24.7f, 22.1f, 0.95f}, {18.9f, 27.4f, 0.5f}},
      {{40.2f, 19.3f, 0.9f}, {47.9f, 21.8f, 0.1f}, {43.1f, 26.6f, 0.6f}},
      {{27.6f, 9.4f, 0.15f}, {34.9f, 14.2f, 0.85f}, {29.3f, 20.7f, 0.45f}},
      {{26.8f, 28.3f, 0.8f}, {35.4f, 31.9f, 0.2f}, {30.2f, 38.6f, 0.05f}},
      {{41.5f, 8.7f, 0.3f}, {48.3f, 13.9f, 0.95f}, {42.6f, 16.2f, 0.1f}},
  };
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "top-down" : "bottom-up");
    ASSERT_TRUE(Start(kRgbFormats[2], 32, inverted, false, Buffer::kFrontOverlapped));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
    glBegin(GL_TRIANGLES);
    for (const auto &t : tris)
      for (const auto &p : t) {
        glColor3f(p[2], 0.5f, 1 - p[2]);
        glVertex3f(p[0], p[1], p[2]);
      }
    glEnd();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const Image image = Snapshot();
    overlapped = false;
    // The hidden part is the window system's.
    std::vector<bool> skip = NoSkip();
    for (int32_t row = kHidden.y0; row < kHidden.y1; row++)
      for (int32_t x = kHidden.x0; x < kHidden.x1; x++) skip[size_t(row * kWidth + x)] = true;
    int drawn = 0;
    for (int32_t row = 0; row < kHeight; row++)
      for (int32_t x = 0; x < kWidth; x++)
        drawn += !skip[size_t(row * kWidth + x)] && Drawn(image, x, row);
    // What shows of the triangles outside the hidden part.
    EXPECT_GT(drawn, 40) << "the comparison must see the pieces";
    AgainstGeneric(std::string("front-cut-steep-z32") + (inverted ? "-topdown" : ""), image, skip);
  }
}

// Dithering moves a colour by less than one unit, so white and black come
// out exactly on every path and through every road that dithers: the
// pixel kernels, the generated span code, blends, the combine kernels'
// logic-op words and the store spans. (A tolerance of one unit elsewhere
// would hide a dither that pulls the top unit down.)
TEST_F(RowsTest, DitheredWhiteAndBlackStayExact) {
  struct Road {
    const char *what;
    GLenum shade;
    GLenum blendSrc, blendDst;  // GL_ZERO twice: no blending
    GLenum logicOp;             // 0: none
    bool texture;               // a texel of the colour, GL_REPLACE
    bool adds;                  // black goes over black, as it would keep white
  };
  constexpr GLenum kOr = GL_CLEAR + 7;  // GL_OR
  const Road kRoads[] = {
      {"flat", GL_FLAT, GL_ZERO, GL_ZERO, 0, false, false},
      {"smooth", GL_SMOOTH, GL_ZERO, GL_ZERO, 0, false, false},
      {"blend source alpha", GL_SMOOTH, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0, false, false},
      {"blend source alpha, one", GL_FLAT, GL_SRC_ALPHA, GL_ONE, 0, false, true},
      {"blend one, zero", GL_SMOOTH, GL_ONE, GL_ZERO, 0, false, false},
      {"blend one, one", GL_FLAT, GL_ONE, GL_ONE, 0, false, true},
      {"logic op copy", GL_SMOOTH, GL_ZERO, GL_ZERO, GL_COPY, false, false},
      {"logic op or", GL_FLAT, GL_ZERO, GL_ZERO, kOr, false, true},
      {"texture replace", GL_SMOOTH, GL_ZERO, GL_ZERO, 0, true, false},
  };
  for (const ColorFormat &f : {kRgbFormats[0], kRgbFormats[1], kRgbFormats[2]}) {
    const uint32_t white = f.masks[0] | f.masks[1] | f.masks[2];
    for (const Road &road : kRoads) {
      SCOPED_TRACE(testing::Message() << f.name << ", " << road.what);
      ASSERT_TRUE(Start(f, 16, false));
      glEnable(GL_DITHER);
      glShadeModel(road.shade);
      if (road.blendSrc != GL_ZERO || road.blendDst != GL_ZERO) {
        glBlendFunc(road.blendSrc, road.blendDst);
        glEnable(GL_BLEND);
      }
      if (road.logicOp) {
        glLogicOp(road.logicOp);
        glEnable(GL_COLOR_LOGIC_OP);
      }
      GLuint name = 0;
      if (road.texture) {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
      }
      // White over the cleared black, then black over the white.
      for (const float level : {1.0f, 0.0f}) {
        if (level == 0 && road.adds) {
          glClearColor(0, 0, 0, 0);
          glClear(GL_COLOR_BUFFER_BIT);
        }
        if (road.texture) {
          const uint8_t byte = uint8_t(level * 255);
          uint8_t texels[2 * 2 * 4];
          for (size_t i = 0; i < sizeof texels; i++) texels[i] = (i & 3) == 3 ? 255 : byte;
          glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        }
        glBegin(GL_TRIANGLES);
        const float quad[6][2] = {{4, 4}, {60, 4}, {60, 44}, {4, 4}, {60, 44}, {4, 44}};
        for (const auto &p : quad) {
          glColor4f(level, level, level, 1);
          glTexCoord2f((p[0] - 4) / 56, (p[1] - 4) / 40);
          glVertex3f(p[0], p[1], 0.5f);
        }
        glEnd();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const uint32_t want = level > 0 ? white : 0;
        int wrong = 0;
        std::ostringstream first;
        for (int32_t row = 6; row < 42; row++)
          for (int32_t x = 6; x < 58; x++) {
            const uint32_t got = colorMemory->Read(x, row) & white;
            if (got != want && wrong++ < 4)
              first << "\n  pixel " << x << ", " << row << ": " << std::hex << got << std::dec;
          }
        EXPECT_EQ(wrong, 0) << (level > 0 ? "white" : "black") << " pixels not " << std::hex << want
                            << first.str();
      }
      glDisable(GL_BLEND);
      glDisable(GL_COLOR_LOGIC_OP);
      glDisable(GL_TEXTURE_2D);
      if (name) glDeleteTextures(1, &name);
    }
  }
}

// Every row of a large image folded to one word, so that the generic
// image of a 2048 x 2048 drawable stays small; rows must match exactly.
uint32_t Fold(uint32_t h, uint32_t v) { return (h ^ v) * 16777619u; }

TEST_F(RowsTest, AFullViewportOnA2048PixelDrawableDrawsTheGenericImage) {
  constexpr int32_t kSize = 2048;
  GlModes m = TestModes(true, true, 16, 8, false);
  SetFormatModes(&m, kRgbFormats[2]);
  ASSERT_NE(OpenWindow(m, 16, kSize, kSize, false), nullptr);
  window->SetClipRects({{0, 0, kSize, kSize}});
  glViewport(0, 0, kSize, kSize);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kSize, 0, kSize, 0, -1);
  glMatrixMode(GL_MODELVIEW);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
  glBegin(GL_TRIANGLES);
  // Corner to corner, so that vertices lie on the drawable's far edges.
  const float tris[2][3][3] = {{{0, 0, 0.5f}, {2048, 0, 0.25f}, {2048, 2048, 0.75f}},
                               {{0, 0, 0.3f}, {2048, 2048, 0.6f}, {0, 2048, 0.9f}}};
  for (const auto &t : tris)
    for (const auto &p : t) {
      glColor3f(p[0] / 2048, p[1] / 2048, p[2]);
      glVertex3f(p[0], p[1], p[2]);
    }
  glEnd();
  glFinish();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  Image folded;
  folded.width = 1, folded.height = kSize;
  size_t drawn = 0;
  for (int32_t row = 0; row < kSize; row++) {
    uint32_t c = 2166136261u, d = c;
    for (int32_t x = 0; x < kSize; x++) {
      const uint32_t px = colorMemory->Read(x, row);
      drawn += px != 0;
      c = Fold(c, px), d = Fold(d, depthMemory->Read(x, row));
    }
    folded.color.push_back(c), folded.depth.push_back(d), folded.stencil.push_back(0);
  }
  EXPECT_GT(drawn, size_t(kSize) * kSize / 2) << "the triangles cover most of the drawable";
  if (IsGenericProcess()) {
    EXPECT_TRUE(SaveImage("large-2048", folded));
    return;
  }
  Image generic;
  ASSERT_TRUE(LoadImage("large-2048", &generic)) << "no generic image (the generic process writes it)";
  for (int32_t row = 0; row < kSize; row++)
    if (folded.color[size_t(row)] != generic.color[size_t(row)] ||
        folded.depth[size_t(row)] != generic.depth[size_t(row)]) {
      ADD_FAILURE() << "row " << row << " differs from the generic image";
      break;
    }
}

}  // namespace
}  // namespace agreement
