// What the aliased and antialiased line set-ups share: the range of window
// coordinates a run can come from, and the run's DDA from its first pixel.
#pragma once

#include <math.h>
#include <stdint.h>

#include "core/gl_convert.h"
#include "core/gl_defs.h"
#include "raster/s_line_machine.h"

// Beyond 2^22 no run could fit a drawable (and the aliased set-up's float
// rounding keeps no fraction); NaN is out of range too.
inline bool __glLineInRange(GLfloat x0, GLfloat y0, GLfloat x1, GLfloat y1) {
  constexpr GLfloat kMaxCoord = 4194304.0f;  // 2^22
  return fabsf(x0) <= kMaxCoord && fabsf(y0) <= kMaxCoord && fabsf(x1) <= kMaxCoord &&
         fabsf(y1) <= kMaxCoord;
}

// The run's axis, first pixel and steps: `start` along the major axis, the
// minor position `s` there, and `slope`, the minor change per major step.
// The minor position walks in a 31-bit fraction; a borrow or carry out of it
// takes the big step (a slope of magnitude 1 at every pixel: 2^31 itself).
inline void __glSetLineSteps(GlLineMachine &l, bool xMajor, int32_t start, int32_t majorDir,
                             int32_t minorDir, double s, double slope) {
  const int32_t minorStart = __glFloorToInt(s);
  l.majorAxis = xMajor ? 0 : 1;
  l.fraction = int32_t(uint32_t((s - double(minorStart)) * 2147483648.0) & 0x7FFFFFFFu);
  l.dfraction = fabs(slope) >= 1.0 ? int32_t(0x80000000u)
                                   : int32_t(__glTruncateToInt(slope * 2147483648.0));
  if (xMajor) {
    l.xStart = start, l.yStart = minorStart;
    l.xLittle = l.xBig = majorDir;
    l.yLittle = 0, l.yBig = minorDir;
  } else {
    l.yStart = start, l.xStart = minorStart;
    l.yLittle = l.yBig = majorDir;
    l.xLittle = 0, l.xBig = minorDir;
  }
}
