// A context through the loader on the SiS device or the software-only one,
// its depth buffer a chosen width, drawing in pixel coordinates, and the
// read-backs the polygon offset tests share.
#pragma once

#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/sis6326/sis6326.h"
#include "tests/support/chip_record.h"
#include "tests/support/loader_windows.h"

namespace offset_loader {

constexpr int kSize = 32;

inline std::vector<GLuint> ReadDepths(int x, int y, int w, int h) {
  std::vector<GLuint> depths(size_t(w) * h);
  glReadPixels(x, y, w, h, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depths.data());
  return depths;
}

inline std::vector<GLubyte> ReadColours() {
  std::vector<GLubyte> rgba(size_t(kSize) * kSize * 4);
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// Whether the SiS chip has drawn a primitive since record entry `from`.
inline bool ChipDrewPrimitives(size_t from) {
  return ChipKindsDrawn(from) & (kChipTriangles | kChipLines | kChipPoints);
}

// The largest stored depth of each width: a 24-bit buffer stores up to
// 0xFF8000, a 32-bit one up to 0x7FC00000.
inline double TopOf(int bits) { return bits == 16 ? 65535.0 : bits == 24 ? 16744448.0 : 2143289344.0; }

// Window depth d in [0, 1] as the object z of the pixel-coordinate
// projection (glOrtho near -1, far 1).
inline GLfloat ObjectZ(double d) { return GLfloat(1.0 - 2.0 * d); }

class OffsetLoader : public LoaderContext {
 protected:
  // A context on the first window of a display of 16 bits, its depth
  // buffer `depthBits` wide, drawing in pixel coordinates; the software-only
  // device's library when `driver` names it.
  void Open(const char *driver, int depthBits) {
    OpenContextWithDepth(kSize, kSize, depthBits, 0, driver);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glClearDepth(1.0);
  }
};

}  // namespace offset_loader
