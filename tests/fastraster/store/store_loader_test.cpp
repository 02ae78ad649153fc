// Undithered triangles through the store spans, drawn through the loader on
// both devices as an application draws them: under a partial colour mask
// (which the SiS device hands to its software procedures) and into both
// colour buffers at once, flat and smooth, with and without the depth test.
// Every pixel of a one-colour quad is the same, the masked channel keeps the
// clear colour, and nothing outside the quad changes. Each switch of the
// triangle paths runs in a process of its own (see CMakeLists.txt).
#include <string>
#include <vector>

#include "tests/support/loader_windows.h"

namespace {

// The window, and the quad: 36 columns, so each row takes two chunks.
constexpr int kSize = 48, kLeft = 4, kRight = 40, kBottom = 6, kTop = 30;
// The quad's colour: no channel on a step of a 16-bit pixel, so a dithered
// store would leave a pattern.
constexpr GLfloat kQuad[3] = {0.53f, 0.29f, 0.71f};

struct Case {
  const char *name;
  bool mask;  // green masked; else both colour buffers
  bool smooth;
  bool depth;
};
const Case kCases[] = {
    {"a partial colour mask, flat", true, false, false},
    {"a partial colour mask, smooth", true, true, false},
    {"a partial colour mask, flat, depth-tested", true, false, true},
    {"a partial colour mask, smooth, depth-tested", true, true, true},
    {"both colour buffers, flat", false, false, false},
    {"both colour buffers, smooth, depth-tested", false, true, true},
};

// A buffer as RGBA bytes, rows from the bottom.
std::vector<GLubyte> Read(GLenum buffer) {
  std::vector<GLubyte> rgba(size_t(kSize) * kSize * 4);
  glReadBuffer(buffer);
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

const GLubyte *At(const std::vector<GLubyte> &rgba, int x, int y) {
  return &rgba[(size_t(y) * kSize + size_t(x)) * 4];
}

bool Inside(int x, int y) { return x >= kLeft && x < kRight && y >= kBottom && y < kTop; }

// Each channel of a quad pixel within one 5- or 6-bit step of the colour
// asked for; the green one keeps the clear colour's full green when masked.
void ExpectQuadColour(const GLubyte *p, bool greenMasked, const std::string &where) {
  for (int c = 0; c < 3; c++) {
    const int want = (c == 1 && greenMasked) ? 255 : int(kQuad[c] * 255.0f + 0.5f);
    EXPECT_NEAR(p[c], want, 9) << where << ", channel " << c;
  }
}

void DrawQuad(bool smooth) {
  glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
  glColor3fv(kQuad);
  glBegin(GL_TRIANGLES);
  const int corners[6][2] = {{kLeft, kBottom}, {kRight, kBottom}, {kRight, kTop},
                             {kLeft, kBottom}, {kRight, kTop},    {kLeft, kTop}};
  for (const auto &v : corners) {
    // Smooth shading iterates the colour, here the same at every corner.
    glColor3fv(kQuad);
    glVertex2i(v[0], v[1]);
  }
  glEnd();
}

class UnditheredStore : public LoaderDeviceContext {};

TEST_P(UnditheredStore, OneColourQuadsAreUniformAndKeepWhatTheMaskKeeps) {
  Open(kSize, kSize);
  for (const Case &c : kCases) {
    const std::string where = std::string(GetParam().name) + ", " + c.name;
    glDisable(GL_DITHER);
    glColorMask(1, 1, 1, 1);
    glDrawBuffer(GL_FRONT_AND_BACK);
    glClearColor(0, 1, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawBuffer(c.mask ? GL_BACK : GL_FRONT_AND_BACK);
    if (c.mask) glColorMask(1, 0, 1, 1);
    if (c.depth) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    DrawQuad(c.smooth);
    glColorMask(1, 1, 1, 1);
    glDisable(GL_DEPTH_TEST);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << where;

    std::vector<GLenum> buffers = {GL_BACK};
    if (!c.mask) buffers.push_back(GL_FRONT);
    for (GLenum buffer : buffers) {
      const std::string in = where + (buffer == GL_BACK ? ", back buffer" : ", front buffer");
      const std::vector<GLubyte> rgba = Read(buffer);
      const GLubyte *first = At(rgba, kLeft, kBottom);
      ExpectQuadColour(first, c.mask, in);
      int differing = 0, changedOutside = 0;
      for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++) {
          const GLubyte *p = At(rgba, x, y);
          if (Inside(x, y))
            differing += p[0] != first[0] || p[1] != first[1] || p[2] != first[2];
          else
            changedOutside += p[0] != 0 || p[1] != 255 || p[2] != 0;
        }
      EXPECT_EQ(differing, 0) << in << ": pixels of the quad unlike its first one";
      EXPECT_EQ(changedOutside, 0) << in << ": pixels outside the quad changed";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, UnditheredStore, testing::ValuesIn(kLoaderDevices),
                         LoaderDeviceName);

}  // namespace
