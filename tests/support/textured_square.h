// The bound texture drawn whole on a square, as loader tests draw one: its
// corner (0, 0) at (x, y), (1, 1) at (x + side, y + side). In pixel
// coordinates (UsePixelCoordinates) a square `side` texels across puts
// texel centres on pixel centres.
#pragma once

#include <GL/gl.h>

inline void DrawTexturedSquare(float x, float y, float side) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0), glVertex2f(x, y);
  glTexCoord2f(1, 0), glVertex2f(x + side, y);
  glTexCoord2f(1, 1), glVertex2f(x + side, y + side);
  glTexCoord2f(0, 1), glVertex2f(x, y + side);
  glEnd();
}
