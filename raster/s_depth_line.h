// The depth of every line fragment, whichever rasterizer draws it: the
// aliased line of any width, the antialiased line's runs, a polygon's edges,
// and a device's hardware, which follows the same rule. A line's depth is a
// run of whole depth units along its major axis, made once per line from
// its two ends and stepped with wrapping 32-bit adds, so every walk, in
// either direction, reaches every pixel with the same word; the depth
// buffer's range rule (__glDepthInRange) then holds the word to 0 .. scale.
//
// The run, in double precision:
// - z of each end held to 0 .. 1 (as __glDepthPlaneZ takes it) times the
//   scale (depthMax): Z;
// - the ends ordered by their major coordinate, Ma < Mb (so that the run
//   is the same whichever end comes first);
// - g = (Zb - Za) / (Mb - Ma); the anchor pixel a0 = floor(Ma) and its
//   centre's depth zc = Za + g (a0 + 0.5 - Ma);
// - z and dz: zc and g as their nearest integers (ties to even), wrapped to
//   32 bits; anything not finite gives 0.
// The pixel at major index s then has depth z + (s - a0) dz, wrapped; but a
// pixel whose centre lies beyond an end (s + 0.5 < Ma or > Mb) takes that
// end's Z as its nearest integer. A line's first pixel can lie up to half a
// pixel past its end, where the run passes the end's depth by up to half a
// pixel's change, and a 16-bit buffer's range rule tells a word past the
// far end from one below 0 only within half a step.
// A polygon's edge offset moves every word by exactly its whole units while
// both moved ends lie in 0 .. scale; otherwise the moved ends, held to that
// range, make the run.
#pragma once

#include <stdint.h>

#include "core/gl_defs.h"
#include "geometry/s_vertex.h"

struct GlContext;

typedef struct GlDepthLine {
  uint32_t z;      // at the anchor pixel's centre
  int32_t anchor;  // the anchor pixel's major index, window coordinates
  uint32_t dz;     // whole units a pixel along the major axis, wrapped
  int32_t low, high;     // the pixels whose centres lie between the ends
  uint32_t zLow, zHigh;  // the ends' depths, for the pixels beyond them
} GlDepthLine;

// The run from major coordinate ma at depth za to mb at zb, depths already
// in units; ma and mb differ and lie within 2^24 of 0.
void __glDepthLineRun(GlDepthLine *out, double ma, double za, double mb, double zb);

// The run of the line from a to b (window coordinates, before any half
// pixel or scale is applied) against the bound depth buffer's scale and
// the polygon offset in force (gc->polygon.depthBias).
void __glDepthLine(const GlContext *gc, GlDepthLine *out, const GlCoord *a, const GlCoord *b,
                   bool xMajor);

// The run's own word at major index s (window coordinates), where a walk
// starting at s starts; pixels beyond the ends are held apart.
inline uint32_t __glDepthLineRunAt(const GlDepthLine &l, int32_t s) {
  return l.z + (uint32_t(s) - uint32_t(l.anchor)) * l.dz;
}

// The word at major index s given the run's word there.
inline uint32_t __glDepthLineHold(const GlDepthLine &l, int32_t s, uint32_t run) {
  return s < l.low ? l.zLow : s > l.high ? l.zHigh : run;
}

// The word at major index s.
inline uint32_t __glDepthLineAt(const GlDepthLine &l, int32_t s) {
  return __glDepthLineHold(l, s, __glDepthLineRunAt(l, s));
}
