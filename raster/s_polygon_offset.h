// The polygon offset, decided in one place for every path that moves a
// polygon's depths: the generic and fast fills, the edges and corners of a
// polygon drawn as lines or points, and the hardware devices.
#pragma once

#include "core/gl_defs.h"

struct GlContext;

// How far a polygon's depths move, in the rasterizers' depth units (window
// z times depthMax): the larger of |dz/dx| and |dz/dy| (in those units per
// pixel) times the factor, plus the units times one step of the bound depth
// buffer, rounded to the nearest whole unit (to the nearest even one on a
// 16-bit buffer). Held within +-2^33, past any
// depth's reach, so that adding it to a depth never wraps; a zero factor
// takes no part even against an infinite slope, and a result that is not a
// number is 0.
double __glPolygonOffset(const GlContext *gc, double dzdx, double dzdy);
