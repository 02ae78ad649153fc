// The depth of every polygon fragment, whichever rasterizer draws it: the
// generic fill, the pre-built and generated set-ups with their span walkers,
// and a device's hardware, which follows the same rule. A triangle's depth
// is a plane of whole depth units (window z times the buffer's scale), made
// once per triangle from its three vertices and stepped with wrapping 32-bit
// adds, so every walk reaches every pixel with the same word; the depth
// buffer's range rule (__glDepthInRange) then holds the word to 0 .. scale.
//
// The plane, in double precision:
// - z of each vertex times the scale (depthMax), held to 0 .. scale: Z0,
//   Z1, Z2;
// - the vertices ordered by window y, then x (so that every caller forms
//   the same sums, whatever order it was handed them in);
// - ax = x1 - x0, ay = y1 - y0, bx = x2 - x0, by = y2 - y0, dz1 = Z1 - Z0,
//   dz2 = Z2 - Z0, det = ax by - bx ay, gx = (dz1 by - dz2 ay) / det,
//   gy = (dz2 ax - dz1 bx) / det;
// - the anchor: the pixel (i0, j0) holding vertex 0, and its centre's
//   depth zc = (Z0 + gx cx) + gy cy, cx = (i0 + 0.5) - x0, cy = (j0 + 0.5) - y0;
// - z, dzdx, dzdy: zc, gx and gy as their nearest integers (ties to even),
//   wrapped to 32 bits; anything not finite gives 0.
// Pixel (i, j) then has depth z + (i - i0) dzdx + (j - j0) dzdy, wrapped.
#pragma once

#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "core/calling.h"
#include "core/gl_defs.h"
#include "geometry/s_vertex.h"
#include "raster/s_depth.h"

struct GlContext;

typedef struct GlDepthPlane {
  double gx, gy;        // the exact gradients, depth units a pixel and a row
  uint32_t z;           // at the anchor pixel's centre
  int32_t x, y;         // the anchor pixel, window coordinates
  uint32_t dzdx, dzdy;  // whole units a pixel and a row, wrapped
  double zc;            // at the anchor pixel's centre, before rounding
} GlDepthPlane;

// Generated set-ups read the record by offset.
static_assert(offsetof(GlDepthPlane, z) == 16 && offsetof(GlDepthPlane, x) == 20 &&
                  offsetof(GlDepthPlane, y) == 24 && offsetof(GlDepthPlane, dzdx) == 28 &&
                  offsetof(GlDepthPlane, dzdy) == 32 && sizeof(GlDepthPlane) == 44,
              "the depth plane's words where generated set-ups read them");

// The plane of the triangle with window coordinates a, b, c (x, y and z of
// each; w is not read) against the bound depth buffer's scale. Callers pass
// the vertices' own coordinates, before any half pixel or scale is applied,
// and only x and y within 2^24 of 0, as every rasterizer draws them
// (__glDepthPlaneReaches).
void GLFASTCALL __glDepthPlane(const GlContext *gc, GlDepthPlane *out, const GlCoord *a,
                               const GlCoord *b, const GlCoord *c);

// Whether x and y lie within the reach the plane is made for (NaN does not).
inline bool __glDepthPlaneReaches(const GlCoord *v) {
  return fabsf(v->x) <= 16777216.0f && fabsf(v->y) <= 16777216.0f;
}

// A vertex's z as the plane takes it: window z held to [0, 1] (NaN gives 0).
// A device's hardware is sent the same z for the same plane.
GLfloat __glDepthPlaneZ(const GlContext *gc, GLfloat windowZ);

// The plane's word at pixel (x, y), window coordinates.
inline uint32_t __glDepthPlaneAt(const GlDepthPlane &p, int32_t x, int32_t y) {
  return p.z + (uint32_t(x) - uint32_t(p.x)) * p.dzdx + (uint32_t(y) - uint32_t(p.y)) * p.dzdy;
}

// The plane's depth at a pixel whose centre may lie outside the triangle, as
// an antialiased fringe pixel's may: past the triangle the plane can run
// beyond an end of the range by more than __glDepthInRange tells apart, so
// the plane in double says which end. Where the double lies within a margin
// of the range (far wider than the words' rounding, far narrower than what
// the range rule tells apart) the word goes through the range rule, so every
// pixel a plain fill draws keeps its word.
inline uint32_t __glDepthPlaneHeldAt(const GlDepthPlane &p, uint32_t scale, int32_t x,
                                     int32_t y) {
  constexpr double kMargin = 16384.0;
  const double exact = p.zc + p.gx * (double(x) - p.x) + p.gy * (double(y) - p.y);
  if (exact < -kMargin) return 0;
  if (exact > double(scale) + kMargin) return scale;
  return __glDepthInRange(scale, __glDepthPlaneAt(p, x, y));
}

// The plane's word one row down from a pixel, when the walk's column moves
// by `columns` with the row.
inline uint32_t __glDepthPlaneRowStep(const GlDepthPlane &p, int32_t columns) {
  return uint32_t(columns) * p.dzdx + p.dzdy;
}

// The nearest integer (ties to even) wrapped to 32 bits; 0 for anything not
// finite. The rounding the plane's three words take: up to 2^51 in
// magnitude 1.5 x 2^52 added leaves it in the low word; beyond, out of line.
constexpr double __GL_NEAREST_WRAPPED_REACH = 2251799813685248.0;  // 2^51
uint32_t __glNearestWrappedFar(double v);
inline uint32_t __glNearestWrapped(double v) {
  if (!(fabs(v) <= __GL_NEAREST_WRAPPED_REACH)) return __glNearestWrappedFar(v);
  const double sum = v + 6755399441055744.0;
  uint32_t low;
  memcpy(&low, &sum, 4);
  return low;
}
