// The per-line record of the line rasterizer (`gc->line`): the run of one
// aliased or antialiased segment as its set-up leaves it for the line
// stages. It is called the line machine, as the other rasterizer
// sub-records are named, because "line state" is already the GL line state
// (`gc->state.line`). Its stipple-restart byte is the
// context's `lineStippleStarted`, which primitive assembly clears.
#pragma once

#include <stdint.h>

#include "core/gl_defs.h"
#include "raster/s_depth_line.h"

struct GlVertex;

typedef struct GlLineMachine {
  int32_t stippleBit;          // 0..15, the pattern bit of the next pixel
  int32_t stippleRepeatCount;  // pixels drawn with that bit so far
  int32_t majorAxis;           // 0 x-major, 1 y-major
  int32_t pixelCount;          // 0: nothing to draw
  GLfloat startOffset;  // along the major axis, first vertex to first pixel centre
  GLfloat majorLength;  // |major delta|
  int32_t xStart, yStart;
  int32_t xLittle, yLittle;  // step when the minor coordinate stays
  int32_t xBig, yBig;        // step when it moves
  // The minor position walks exactly: fraction counts down, 0 .. modulus - 1,
  // to the next pixel boundary in the big step's direction; each pixel adds
  // dfraction (-modulus .. 0), and a borrow takes the big step.
  int32_t fraction;
  int32_t dfraction;
  int32_t modulus;
  int32_t width;             // aliased width; runs of an antialiased line
  // The depth run the depth stages hold each pixel's word to; the shader's
  // z and dzdx walk the same run from the first pixel.
  GlDepthLine depth;
  GlVertex *vertexA, *vertexB;
  // Antialiased lines only.
  GLfloat lineLength;
  GLfloat dirX, dirY;    // unit direction
  GLfloat perpX, perpY;  // unit normal
  GLfloat dlLittle, dlBig;  // along-distance change per DDA step
  GLfloat ddLittle, ddBig;  // cross-distance change per DDA step
  GLfloat lStart, dStart;   // at the first pixel of the current run
  GLfloat stippleStart;     // stipple position at the line's start, minus a half
  GLfloat oneOverRepeat;
} GlLineMachine;

// One pixel's move of a run's minor position; true when it takes the big
// step.
inline bool __glLineFractionStep(int32_t *fraction, int32_t dfraction, int32_t modulus) {
  *fraction += dfraction;
  if (*fraction >= 0) return false;
  *fraction += modulus;
  return true;
}
