// What every multipass test shares: the projection, the depth state of a
// first and a later pass, and the count of pixels the first pass won that
// the later one left black.
#ifndef TESTS_RASTER_MULTIPASS_LOADER_MULTIPASS_PASSES_H
#define TESTS_RASTER_MULTIPASS_LOADER_MULTIPASS_PASSES_H

#include <functional>
#include <string>
#include <vector>

#include "tests/support/loader_windows.h"

namespace multipass {

struct Vertex {
  GLfloat x, y, z;
};
struct Triangle {
  Vertex v[3];
  GLfloat colour[3][4];  // bright: every channel at least half
};

enum class Submit { kBeginEnd, kArrays, kList };

// A pass's state: set inside a pushed attribute group, with the way its
// triangles reach the driver and whether they carry their own colours.
struct PassState {
  const char *name;
  std::function<void(GLuint texture)> set;
  Submit submit = Submit::kBeginEnd;
  bool smooth = false;
  bool firstOnly = false;  // draws no colour: a depth-only first pass
};

// The states a later pass is drawn in (multipass_test.cpp), for a window
// `size` pixels square; and the plain one.
std::vector<PassState> SecondStates(int size);
extern const PassState kPlain;
// A bright 16 x 16 texture with its mipmaps, for the textured states.
GLuint MakeTexture();
// The triangles as the state submits them: by glBegin/glEnd, arrays or a
// display list, with each vertex's colour or the provoking one's.
void Submit(const std::vector<Triangle> &scene, const PassState &state);

// Window pixels (x = i + 0.5 is column i's centre) in a size-square
// window, or the frustum (-1, 1, -1, 1, 1, 10).
inline void UseProjection(int size, bool pixels) {
  glViewport(0, 0, size, size);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (pixels)
    glOrtho(0, size, 0, size, -1, 1);
  else
    glFrustum(-1, 1, -1, 1, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// The first pass decides by GL_LESS and writes depth, a later one tests
// GL_EQUAL and writes none.
inline void UseDepthForPass(bool first) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(first ? GL_LESS : GL_EQUAL);
  glDepthMask(first ? GL_TRUE : GL_FALSE);
}

// Colour is read back as floats, which skips the driver's byte packing
// (most of a read's cost under emulation); a channel is packed, where a
// test compares bytes, as the driver packs it, trunc(255 v + 1/2). A
// channel of n <= 8 bits holds k / (2^n - 1), never within 1/62 of a
// rounding tie, so the byte is the one a byte read gives; and it is 0
// exactly when the float is.
inline GLubyte ColourByte(GLfloat v) { return GLubyte(int(255.0f * v + 0.5f)); }

// What two passes left: depth and colour (RGBA floats) read back, rows
// from the bottom, and the depth word of a cleared pixel.
struct PassImages {
  std::vector<GLuint> depth;
  std::vector<GLfloat> rgba;
  GLuint cleared = 0;
};

// Clears everything, draws pass(true), clears the colour and draws
// pass(false); reads the size-square window back.
inline PassImages DrawPasses(int size, const std::function<void(bool first)> &pass) {
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  PassImages out;
  // The far end as this buffer's words read back.
  glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &out.cleared);
  pass(true);
  glClear(GL_COLOR_BUFFER_BIT);
  pass(false);
  out.depth.resize(size_t(size) * size);
  out.rgba.resize(size_t(size) * size * 4);
  glReadPixels(0, 0, size, size, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, out.depth.data());
  glReadPixels(0, 0, size, size, GL_RGBA, GL_FLOAT, out.rgba.data());
  return out;
}

// Of the pixels `counted` takes (column, row from the bottom), how many the
// first pass won (its depth stored) and the second left black; *won counts
// the first's and *where names the first one missed.
inline int MissedIn(const PassImages &images, int size,
                    const std::function<bool(int x, int y)> &counted, int *won,
                    std::string *where) {
  int missed = 0;
  *won = 0;
  for (size_t i = 0; i < images.depth.size(); ++i) {
    const int x = int(i % size), y = int(i / size);
    if (images.depth[i] == images.cleared || !counted(x, y)) continue;
    ++*won;
    const GLfloat *c = &images.rgba[i * 4];
    if (c[0] == 0 && c[1] == 0 && c[2] == 0 && missed++ == 0)
      *where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  }
  return missed;
}

// The two passes, counted in the columns before `columns`.
inline int MissedByLaterPass(int size, int columns, const std::function<void(bool first)> &pass,
                             int *won, std::string *where) {
  return MissedIn(DrawPasses(size, pass), size, [&](int x, int) { return x < columns; }, won,
                  where);
}

}  // namespace multipass

#endif
