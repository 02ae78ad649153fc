// Fog through the loader on both devices: every fogged fragment's colour
// lies between the primitive's colour and the fog colour, in every fog mode
// under either hint, for filled triangles, triangles drawn as lines and as
// points, lines and points, flat and smooth, with and without blending; and
// the hint changes how fog is computed, never which pixels are drawn or at
// what depth. Flat primitives give their other vertices a dark colour of
// their own, which no fragment may show, and reach past the frustum, so the
// clipper makes vertices too. The two scenes a randomized check once
// blackened come first. Each triangle path runs in a process of its own.
#include <math.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/loader_windows.h"

namespace {

constexpr GLfloat kFogColour[4] = {0.25f, 0.9f, 0.6f, 1.0f};
constexpr GLfloat kColour[4] = {0.9f, 0.5f, 0.3f, 0.8f};  // provoking vertices
constexpr GLfloat kDark[4] = {0.05f, 0.05f, 0.05f, 0.1f};  // the others when flat
// A 16-bit pixel read back as bytes: a channel's step is 8.2 at most, and
// the chip truncates where the software rounds.
constexpr int kTolerance = 9;

enum class Shape { kFill, kPolygonLines, kPolygonPoints, kLines, kPoints, kStrip };

struct Fog {
  GLenum mode;
  GLfloat density, start, end;
};
constexpr Fog kModes[] = {
    {GL_LINEAR, 1.0f, 2.0f, 8.0f}, {GL_EXP, 0.25f, 0.0f, 1.0f}, {GL_EXP2, 0.2f, 0.0f, 1.0f}};

// What one drawing shows: depth words and colours, rows from the bottom.
struct Image {
  std::vector<GLuint> depth;
  std::vector<GLubyte> rgba;
  GLuint cleared = 0;
};

class FogRange : public LoaderContext, public testing::WithParamInterface<LoaderDevice> {
 protected:
  void Open(int width, int height, int depthBits) {
    width_ = width, height_ = height;
    OpenContextWithDepth(width, height, depthBits, 8, GetParam().driver);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDisable(GL_DITHER);
  }

  // Draws `draw` with depth written under GL_LESS, after clearing to black.
  Image Draw(const std::function<void()> &draw) {
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Image out;
    glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &out.cleared);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    draw();
    glPopAttrib();
    const size_t n = size_t(width_) * size_t(height_);
    out.depth.resize(n);
    out.rgba.resize(n * 4);
    glReadPixels(0, 0, width_, height_, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, out.depth.data());
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    return out;
  }

  // The drawn pixels whose colour leaves the range between `colour` and the
  // fog colour, each scaled by `alpha` (blending by source alpha alone, so
  // that overlapping primitives add nothing up); *where names
  // the first. *drawn counts the drawn pixels.
  int OutOfRange(const Image &image, const GLfloat colour[4], GLfloat alpha, int *drawn,
                 std::string *where) const {
    int bad = 0;
    *drawn = 0;
    for (size_t i = 0; i < image.depth.size(); ++i) {
      if (image.depth[i] == image.cleared) continue;
      ++*drawn;
      for (int c = 0; c < 3; ++c) {
        const float a = colour[c] * alpha * 255.0f, b = kFogColour[c] * alpha * 255.0f;
        const int v = image.rgba[i * 4 + c];
        if (v >= std::min(a, b) - kTolerance && v <= std::max(a, b) + kTolerance) continue;
        if (bad++ == 0)
          *where = "(" + std::to_string(i % width_) + ", " + std::to_string(i / width_) +
                   ") channel " + std::to_string(c) + " = " + std::to_string(v);
        break;
      }
    }
    return bad;
  }

  int width_ = 0, height_ = 0;
};

void UseFog(const Fog &fog, GLenum hint) {
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GLint(fog.mode));
  glFogf(GL_FOG_DENSITY, fog.density);
  glFogf(GL_FOG_START, fog.start);
  glFogf(GL_FOG_END, fog.end);
  glFogfv(GL_FOG_COLOR, kFogColour);
  glHint(GL_FOG_HINT, hint);
}

// ---- The scenes a randomized two-pass check blackened ----

// A flat strip in a 16 x 128 window on a 32-bit depth buffer, fog GL_EXP
// with a low density, in pixel coordinates reaching past the window: the
// clipper's vertices on the right edge made the last column black.
void NarrowStrip(bool blend) {
  glViewport(0, 0, 16, 128);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 16, 0, 128, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glShadeModel(GL_FLAT);
  if (blend) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
  }
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-6.0f, 22.0f), y(-6.0f, 134.0f), z(-0.9f, 0.9f);
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i < 12; ++i) {
    // Only the provoking vertices' colour shows: vertex 0 and 1 are dark.
    glColor4fv(i < 2 ? kDark : kColour);
    glVertex3f(x(rng), y(rng), z(rng));
  }
  glEnd();
}

TEST_P(FogRange, ANarrowStripOnA32BitDepthBufferStaysInRange) {
  Open(16, 128, 32);
  for (const Fog &fog : kModes)
    for (GLenum hint : {GL_DONT_CARE, GL_NICEST})
      for (bool blend : {false, true}) {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << fog.mode << ", hint 0x"
                                        << hint << (blend ? ", blended" : ""));
        const Image image = Draw([&] {
          UseFog(fog, hint);
          NarrowStrip(blend);
        });
        int drawn = 0;
        std::string where;
        EXPECT_EQ(OutOfRange(image, kColour, blend ? kColour[3] : 1.0f, &drawn, &where), 0)
            << "first at " << where;
        EXPECT_GT(drawn, 200);
      }
}

// ---- Every shape, shading, mode, hint and blend ----

struct Corner {
  GLfloat x, y, z;
};

// Triangles in eye space for the frustum (-1, 1, -1, 1, 1, 10): eye
// distances 1.2 to 9.5, reaching past the sides so that they are clipped.
std::vector<Corner> MakeCorners() {
  std::mt19937 rng(105);
  std::uniform_real_distribution<float> side(-1.4f, 1.4f), eye(1.2f, 9.5f);
  std::vector<Corner> corners(3 * 12);
  for (Corner &c : corners) {
    const float e = eye(rng);
    c = {side(rng) * e, side(rng) * e, -e};
  }
  return corners;
}

void DrawShape(Shape shape, bool smooth, const std::vector<Corner> &corners) {
  glViewport(0, 0, 64, 64);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-1, 1, -1, 1, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
  if (shape == Shape::kPolygonLines) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  if (shape == Shape::kPolygonPoints) glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
  GLenum mode = GL_TRIANGLES;
  int provoking = 3;  // every third vertex gives a flat primitive its colour
  if (shape == Shape::kLines) mode = GL_LINES, provoking = 2;
  if (shape == Shape::kPoints) mode = GL_POINTS, provoking = 1;
  glBegin(mode);
  for (size_t i = 0; i < corners.size(); ++i) {
    const bool own = smooth || (i + 1) % size_t(provoking) == 0;
    glColor4fv(own ? kColour : kDark);
    glVertex3f(corners[i].x, corners[i].y, corners[i].z);
  }
  glEnd();
}

struct ShapeRow {
  const char *name;
  Shape shape;
  int leastDrawn;
};
constexpr ShapeRow kShapes[] = {{"filled", Shape::kFill, 1000},
                                {"polygon lines", Shape::kPolygonLines, 300},
                                {"polygon points", Shape::kPolygonPoints, 10},
                                {"lines", Shape::kLines, 200},
                                {"points", Shape::kPoints, 10}};

TEST_P(FogRange, EveryModeAndHintFogsBetweenTheColourAndTheFogColour) {
  Open(64, 64, 16);
  const std::vector<Corner> corners = MakeCorners();
  for (const ShapeRow &row : kShapes)
    for (bool smooth : {false, true})
      for (const Fog &fog : kModes)
        for (bool blend : {false, true}) {
          SCOPED_TRACE(testing::Message() << row.name << (smooth ? ", smooth" : ", flat")
                                          << ", mode 0x" << std::hex << fog.mode
                                          << (blend ? ", blended" : ""));
          Image images[2];
          int i = 0;
          for (GLenum hint : {GL_FASTEST, GL_NICEST}) {
            SCOPED_TRACE(hint == GL_NICEST ? "nicest" : "fastest");
            images[i] = Draw([&] {
              UseFog(fog, hint);
              if (blend) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
              }
              DrawShape(row.shape, smooth, corners);
            });
            int drawn = 0;
            std::string where;
            EXPECT_EQ(OutOfRange(images[i], kColour, blend ? kColour[3] : 1.0f, &drawn, &where), 0)
                << "first at " << where;
            EXPECT_GT(drawn, row.leastDrawn);
            ++i;
          }
          // The same pixels at the same depths under either hint.
          EXPECT_TRUE(images[0].depth == images[1].depth);
        }
}

INSTANTIATE_TEST_SUITE_P(Devices, FogRange, testing::ValuesIn(kLoaderDevices), LoaderDeviceName);

}  // namespace
