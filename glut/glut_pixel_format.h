// From a GLUT display mode to the driver's pixel format: the wanted
// descriptor, the driver's choice, and whether that choice has every buffer
// the mode asks for (GLUT refuses a window otherwise).
#pragma once

#include "platform/vlxdesktop.h"

struct GlutFormatWish {
  unsigned int mode = 0;
  int minDepthBits = 0, minStencilBits = 0, minAlphaBits = 0, minAccumBits = 0;
};

// The wish made of the initial display mode and its least sizes.
GlutFormatWish GlutInitialWish();

// The number of the driver's format for `dc` that satisfies the wish, with
// its descriptor in *described; 0 when there is none.
int GlutChooseFormat(HDC dc, const GlutFormatWish &wish, PIXELFORMATDESCRIPTOR *described);
