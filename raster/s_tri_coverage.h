// Which pixels a triangle covers, decided exactly and alike by every
// rasterizer that fills triangles (the generic fill, the pre-built and the
// generated set-ups with their walkers) and by a device's hardware, which
// follows the same rule. As a program sees it, in the window coordinates it
// gives (glViewport's: x to the right, y up, pixel (i, j) the square from
// (i, j) to (i + 1, j + 1)):
//
//   in a drawable whose rows run top-down (every window), pixel (i, j) is
//   covered when the point (i + 1/2, j + 1/2 - 2^-11) lies inside the
//   triangle, or on an edge that the triangle lies left of (an edge along a
//   row: that the triangle lies above). So a centre exactly on an edge is
//   covered when the triangle lies below the edge, or, for an upright
//   edge, to its left;
//
//   in a bitmap whose rows run bottom-up, pixel (i, j) is covered when its
//   centre (i + 1/2, j + 1/2) lies inside the triangle, or on an edge that
//   the triangle lies left of (an edge along a row: that it lies below).
//
// (Past column or row 2047 of a drawable, where window coordinates reach
// 8192, floats keep steps of 2^-10 pixel: the viewport rounds vertices to
// them, and the rule applies to what it gives.)
//
// The two are one rule in the drawable's own rows: a top-down drawable's
// viewport flips y and takes its epsilon (2^-11, which keeps the last row
// inside) off, and there a point on an edge is covered when the triangle
// lies to the edge's left, or, for an edge along a row, on the rows before
// it. In the walkers' coordinates (those rows, plus half a pixel, so pixel
// i's centre lies at i + 1): yMin < j + 1 <= yMax and
// xLeft(j + 1) < i + 1 <= xRight(j + 1).
//
// Every window coordinate a rasterizer draws lies on a grid of 2^-11 pixel
// (floats from 4096 up, where the window bias puts every pixel of a window,
// keep no finer fraction), so an edge's crossing of a row's centre line is
// a fraction whose denominator is the edge's height in grid units. An edge
// walks it exactly: x is the crossing's whole part (floor), `frac` what the
// crossing lacks of the next column, counted down in [0, fracOne) with
// fracOne the height, and a row adds `dfrac` (in [-fracOne, 0], minus the
// rest of the slope past its floor) to it; a borrow (the crossing passed a
// column) adds fracOne back and moves x by `big`, which is `little` + 1.
//
// Coordinates are taken in units of the grid, rounded to it (which changes
// nothing on it). A triangle more than 2^19 pixels across, which only
// geometry far outside any window makes, takes a coarser grid, so that no
// edge is 2^31 units long: its coverage is exact for its vertices rounded
// to that grid.
#pragma once

#include <stdint.h>
#include <string.h>

#include "core/gl_defs.h"
#include "raster/s_shader.h"

// A point in grid units.
typedef struct GlGridPoint {
  int64_t x, y;
} GlGridPoint;

// A triangle's vertices on its grid: units of 2^(shift - 11) pixel. `near`:
// every coordinate lies in [4096, 8192), where a window keeps every pixel
// of its viewport, and the edges take __glExactEdgeNear.
typedef struct GlTriangleGrid {
  GlGridPoint v[3];
  int32_t shift;
  bool near;
} GlTriangleGrid;

// The grid of a triangle whose vertices (window x and y plus half a pixel)
// are (x[k], y[k]), finite and within 2^25 of 0.
void __glTriangleGrid(GlTriangleGrid *grid, const GLfloat x[3], const GLfloat y[3]);

// A pixel is 2^11 units of the grid.
constexpr int32_t __GL_GRID_BITS = 11;
constexpr int32_t __GL_GRID_MASK = (1 << __GL_GRID_BITS) - 1;

// A coordinate in [4096, 8192) is 2^23 plus its units of 2^-11 pixel in its
// bits, above the exponent.
constexpr uint32_t __GL_NEAR_UNITS_BIAS = 0x45000000u;

// Whether a coordinate (window x or y plus half a pixel) lies in [4096,
// 8192), where every rasterizer takes its units from its bits and walks its
// edges in 32 bits (NaN does not).
inline bool __glNearCoordinate(GLfloat shifted) {
  uint32_t bits;
  memcpy(&bits, &shifted, 4);
  return bits - 0x45800000u < 0x00800000u;
}

// A near coordinate's units of 2^-11 pixel.
inline int32_t __glNearUnits(GLfloat shifted) {
  uint32_t bits;
  memcpy(&bits, &shifted, 4);
  return int32_t(bits - __GL_NEAR_UNITS_BIAS);
}

// Whether a window coordinate, half a pixel on as the walkers take it, lies
// on the grid unrounded: from 4096 up (below, a float keeps finer fractions,
// which the grid rounds away) unless adding the half pixel rounds (an odd
// unit just below 8192 or a higher power of two). A device that follows the
// rule covers what the software does for vertices there.
inline bool __glOnCoverageGrid(GLfloat window) {
  return window >= 4096.0f && (window + 0.5f) - window == 0.5f;
}

// Twice the signed area of triangle min, mid, max in square units:
// (min - max) x (mid - max), the sign the walkers take the long edge's side
// from (clear: the long edge min-max is the left one).
inline int64_t __glGridArea(GlGridPoint min, GlGridPoint mid, GlGridPoint max) {
  return (min.x - max.x) * (mid.y - max.y) - (min.y - max.y) * (mid.x - max.x);
}

// The edge from `top` down to `bottom` (bottom.y > top.y) at the centre of
// window row `row` (row + 1 in the walkers' coordinates), on a grid of
// 2^(shift - 11) pixel: x and frac there, and the row steps.
void __glExactEdge(GlEdge *edge, GlGridPoint top, GlGridPoint bottom, int32_t row,
                   int32_t shift);

// The same for an edge of a near triangle (both ends in [4096, 8192), so
// every difference lies below 2^23 units), from its first row, the one
// holding its top: in 32-bit integers. `across` and `down` are how far into
// its pixel the top lies, in units; `column` the pixel's. With a = across
// and b = down the crossing's units, floored, are
//   floor((a dy + (2048 - b) dx) / 2048)
//     = dx + a (dy >> 11) - b (dx >> 11) + ((a (dy & 2047) - b (dx & 2047)) >> 11),
// which keeps every product within 32 bits; the generated set-ups form the
// same sums.
inline void __glExactEdgeNear(GlEdge *edge, int32_t dx, int32_t dy, int32_t across, int32_t down,
                              int32_t column) {
  constexpr int32_t kBits = __GL_GRID_BITS, kMask = __GL_GRID_MASK;
  const int32_t units = dx + across * (dy >> kBits) - down * (dx >> kBits) +
                        ((across * (dy & kMask) - down * (dx & kMask)) >> kBits);
  int32_t q = units / dy, r = units % dy;
  if (r < 0) r += dy, --q;
  int32_t little = dx / dy, rest = dx % dy;
  if (rest < 0) rest += dy, --little;
  edge->x = column + q;
  edge->little = little;
  edge->big = little + 1;
  edge->dfrac = -rest;
  edge->frac = dy - 1 - r;
  edge->fracOne = dy;
}

// A near edge from `top` down to `bottom` on the grid of 2^-11 pixel.
inline void __glExactEdgeNear(GlEdge *edge, GlGridPoint top, GlGridPoint bottom) {
  __glExactEdgeNear(edge, int32_t(bottom.x - top.x), int32_t(bottom.y - top.y),
                    int32_t(top.x & __GL_GRID_MASK), int32_t(top.y & __GL_GRID_MASK),
                    int32_t(top.x >> __GL_GRID_BITS));
}

// The planes' area: the exact one (in square units of the grid) in square
// pixels, rounded once to single precision, so a sliver's keeps its sign.
inline GLfloat __glGridAreaFloat(int64_t exact, int32_t shift) {
  const double unit = double(2048 >> shift);
  return GLfloat(double(exact) / (unit * unit));
}

// One row of an edge kept in separate words (the fast rasterizer's span
// record keeps its remainders unsigned): true when it took the big step.
template <typename Frac>
inline bool __glStepEdgeWords(int32_t *x, Frac *frac, int32_t dfrac, int32_t fracOne,
                              int32_t little, int32_t big) {
  int32_t sum = int32_t(*frac) + dfrac;
  const bool borrow = sum < 0;
  if (borrow) sum += fracOne;
  *frac = Frac(sum);
  *x = int32_t(uint32_t(*x) + uint32_t(borrow ? big : little));
  return borrow;
}

// One row of an edge: true when it took the big step.
inline bool __glStepEdge(GlEdge *edge) {
  return __glStepEdgeWords(&edge->x, &edge->frac, edge->dfrac, edge->fracOne, edge->little,
                           edge->big);
}
