// Level-of-detail procedures. Each gives a vertex's level-of-detail term:
// the texel-space length of a one-pixel step, in level 0's texels, times q
// squared. The rasterizers interpolate the term linearly in window space and
// at each pixel divide it by q squared and square it, which gives rho, the
// squared scale factor the fragment procedures take. The empty procedures
// serve textures whose two filters are the same and not mipmapped, where the
// level of detail is never read.
#pragma once

#include "core/gl_defs.h"

struct GlContext;
struct GlEdgeWalker;

// At the end with homogeneous (s, t, q) of the line between gc->line's two
// vertices.
GLfloat __glComputeLineRho(GlContext *gc, GLfloat s, GLfloat t, GLfloat q);
// At the point with homogeneous (s, t, q) of the triangle whose increments
// gc->polygon.shader holds; the walker is not read.
GLfloat __glComputePolygonRho(GlContext *gc, const GlEdgeWalker *walker, GLfloat s, GLfloat t,
                              GLfloat q);

GLfloat __glNopLineRho(GlContext *gc, GLfloat s, GLfloat t, GLfloat q);
GLfloat __glNopPolygonRho(GlContext *gc, const GlEdgeWalker *walker, GLfloat s, GLfloat t,
                          GLfloat q);
