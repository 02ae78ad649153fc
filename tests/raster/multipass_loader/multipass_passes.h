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

// Clears everything, draws pass(true), clears the colour and draws
// pass(false). Returns how many of the pixels the first pass won (its depth
// stored), in the columns before `columns`, the second left black; *won
// counts the first's and *where names the first one missed.
inline int MissedByLaterPass(int size, int columns, const std::function<void(bool first)> &pass,
                             int *won, std::string *where) {
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // The far end as this buffer's words read back.
  GLuint cleared = 0;
  glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &cleared);
  pass(true);
  glClear(GL_COLOR_BUFFER_BIT);
  pass(false);
  std::vector<GLuint> depth(size_t(size) * size);
  std::vector<GLubyte> rgba(size_t(size) * size * 4);
  glReadPixels(0, 0, size, size, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
  glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  int missed = 0;
  *won = 0;
  for (size_t i = 0; i < depth.size(); ++i) {
    if (depth[i] == cleared || int(i % size) >= columns) continue;
    ++*won;
    const GLubyte *c = &rgba[i * 4];
    if (c[0] == 0 && c[1] == 0 && c[2] == 0 && missed++ == 0)
      *where = "(" + std::to_string(i % size) + ", " + std::to_string(i / size) + ")";
  }
  return missed;
}

}  // namespace multipass

#endif
