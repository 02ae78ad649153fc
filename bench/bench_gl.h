// The GL entries a benchmark draws through, and the projection they all
// draw with. Programs that load a driver library (VLX_BENCH_LOADER) call the
// loader's exports; the others call the core's entries linked in.
#pragma once

#include <stdint.h>

#ifdef VLX_BENCH_LOADER
#include <GL/gl.h>
#else
#include "core/gl_api.h"
#endif

namespace bench {

// Object x and y are window pixels, z runs from -1 to 1.
inline void PixelProjection(int32_t width, int32_t height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// The fragment state the triangle benchmarks share: no dither, the shading,
// a GL_LESS depth test, a stencil test that passes while the count is at
// most 0x80 and counts each pixel, an alpha test that drops the faintest
// quarter.
struct FragmentTests {
  bool smooth, depth, stencil, alphaTest;
};
inline void SetFragmentTests(const FragmentTests &t) {
  glDisable(GL_DITHER);
  glShadeModel(t.smooth ? GL_SMOOTH : GL_FLAT);
  glClearColor(0.1f, 0.1f, 0.2f, 1);
  if (t.depth) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
  }
  if (t.stencil) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_GEQUAL, 0x80, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  }
  if (t.alphaTest) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.25f);
  }
}

}  // namespace bench
