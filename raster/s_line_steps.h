// What the aliased and antialiased line set-ups share: the range of window
// coordinates a run can come from, and the run's DDA from its first pixel.
#pragma once

#include <math.h>
#include <stdint.h>

#include "core/gl_defs.h"
#include "raster/s_line_machine.h"

// Beyond 2^22 no run could fit a drawable (and the aliased set-up's float
// rounding keeps no fraction); NaN is out of range too.
inline bool __glLineInRange(GLfloat x0, GLfloat y0, GLfloat x1, GLfloat y1) {
  constexpr GLfloat kMaxCoord = 4194304.0f;  // 2^22
  return fabsf(x0) <= kMaxCoord && fabsf(y0) <= kMaxCoord && fabsf(x1) <= kMaxCoord &&
         fabsf(y1) <= kMaxCoord;
}

// A line's ends in window coordinates (pixel p from p to p + 1): the first
// end (M0, m0) along the major and minor axes and the second (M1, m1).
typedef struct GlLineEnds {
  double M0, m0, M1, m1;
} GlLineEnds;

// The run's axis, first pixel and steps: `start` along the major axis and
// the minor index of the line there, exactly: at each pixel the minor index
// is floor(m) of the line's minor coordinate m at the pixel's major centre,
// moved by `halfPixels` halves of a pixel (a wide line's rows start below
// the line), ties included, as a device's hardware decides it.
void __glSetLineSteps(GlLineMachine &l, bool xMajor, int32_t start, int32_t majorDir,
                      int32_t minorDir, const GlLineEnds &ends, int32_t halfPixels);
