// The set-up of an antialiased segment: direction and normal, the DDA of
// the run along the major axis and its start across the line, and what the
// along and cross distances gain per step. Coordinates are window
// coordinates (pixel p's centre at p + 0.5), the frame of xStart and yStart.
#include <math.h>

#include "core/context.h"
#include "core/gl_convert.h"
#include "raster/s_line_aa.h"
#include "raster/s_line_steps.h"

void __glInitAALineData(GlContext *gc, GlVertex *a, GlVertex *b) {
  GlLineMachine &l = gc->line;
  const GLfloat half = gc->constants.half;
  l.vertexA = a;
  l.vertexB = b;
  l.majorLength = 0;
  l.pixelCount = 0;
  const GLfloat x0 = a->window.x - half, y0 = a->window.y - half;
  const GLfloat x1 = b->window.x - half, y1 = b->window.y - half;
  if (!__glLineInRange(x0, y0, x1, y1)) return;
  const GLfloat dx = x1 - x0, dy = y1 - y0;
  if (dx == 0.0f && dy == 0.0f) return;
  l.lineLength = sqrtf(dx * dx + dy * dy);
  const GLfloat r = gc->constants.one / l.lineLength;
  l.dirX = r * dx, l.dirY = r * dy;
  l.perpX = -l.dirY, l.perpY = l.dirX;

  // The octant: an exact diagonal is y-major.
  const bool xMajor = fabsf(dy) < fabsf(dx);
  const GLfloat M0 = xMajor ? x0 : y0, m0 = xMajor ? y0 : x0;
  const GLfloat majorDelta = xMajor ? dx : dy, minorDelta = xMajor ? dy : dx;
  const int32_t majorDir = majorDelta > 0 ? 1 : -1, minorDir = minorDelta >= 0 ? 1 : -1;
  const GLfloat majorLength = fabsf(majorDelta);

  // The pixel whose centre is nearest the first vertex along the major
  // axis, and the distance to that centre.
  const int32_t start = __glFloorToInt(M0);
  const GLfloat startOffset = majorDir > 0 ? (GLfloat(start) + half) - M0 : M0 - (GLfloat(start) + half);
  const double pixels = ceil(double(majorLength)) + 1.0;
  // Runs longer than the span arrays come only from vertices far off the
  // window: nothing is drawn.
  if (pixels > GL_SPAN_PIXELS) return;

  // Across: enough runs for the width, the first one n/2 below the axis.
  const int32_t n = int32_t(ceil(double(gc->state.line.smoothWidth) * l.lineLength / majorLength));
  const GLfloat m1 = xMajor ? y1 : x1, M1 = xMajor ? x1 : y1;
  const GlLineEnds ends = {M0, m0, M1, m1};

  l.majorLength = majorLength;
  l.startOffset = startOffset;
  l.pixelCount = int32_t(pixels);
  l.width = n + 1;
  __glSetLineSteps(l, xMajor, start, majorDir, minorDir, ends, -n);
  // Along and across distances per step, from the steps themselves.
  l.dlLittle = l.dirX * GLfloat(l.xLittle) + l.dirY * GLfloat(l.yLittle);
  l.ddLittle = l.perpX * GLfloat(l.xLittle) + l.perpY * GLfloat(l.yLittle);
  l.dlBig = l.dirX * GLfloat(l.xBig) + l.dirY * GLfloat(l.yBig);
  l.ddBig = l.perpX * GLfloat(l.xBig) + l.perpY * GLfloat(l.yBig);
}
