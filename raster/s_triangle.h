// The generic rasterizer's triangles: the render front end (facing,
// culling, face colours, polygon modes), the traps that wait for the back
// end once per change of primitive kind, and the scan converter that walks
// the triangle's rows into spans.
#pragma once

#include <stdint.h>

#include "core/calling.h"
#include "core/gl_defs.h"
#include "raster/s_shader.h"
#include "raster/s_tri_coverage.h"

struct GlContext;
struct GlVertex;

// ---- Front end: procs.renderTriangle candidates ----
void GLFASTCALL __glRenderTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c);
void GLFASTCALL __glRenderSmoothTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c);
void GLFASTCALL __glRenderFlatTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c);
void GLFASTCALL __glDontRenderTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c);
// Polygon modes GL_LINE and GL_POINT: the edges or vertices whose
// boundary-edge bit is set, through procs.renderLine or procs.renderPoint.
void GLFASTCALL __glRenderLineTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c);
void GLFASTCALL __glRenderPointTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c);
// The same with GL_POLYGON_OFFSET_LINE or _POINT on: the edges or corners
// at the polygon's offset depth (its slope times the factor plus the units
// times the depth buffer's step), held to the buffer's range.
void GLFASTCALL __glRenderOffsetLineTriangle(GlContext *gc, GlVertex *a, GlVertex *b,
                                             GlVertex *c);
void GLFASTCALL __glRenderOffsetPointTriangle(GlContext *gc, GlVertex *a, GlVertex *b,
                                              GlVertex *c);

// ---- Traps: wait for the back end, re-arm the other kinds, draw ----
void GLFASTCALL __glRenderTriangleSyncTrap(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c);
void __glRenderLineSyncTrap(GlContext *gc, GlVertex *a, GlVertex *b);
void __glRenderPointSyncTrap(GlContext *gc, GlVertex *v);

// ---- Fill: procs.fillTriangle candidates (a fastcall slot, since generated
//      set-ups sit there too) ----
void GLFASTCALL __glFillTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c);
// Flat shading with per-vertex fog: fogs three copies of the flat colour and
// fills through procs.fillTriangleUnfogged.
void GLFASTCALL __glFillFlatFogTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c);

// ---- Parts of the fill ----
// An edge of the walker, exact (s_tri_coverage.h), from vertex `top` down
// to vertex `bottom` of the triangle's grid, at the centre of window row
// `row`, the first row below the top. The left edge also sets the depth and
// stencil address steps of its x steps.
void __glEdgeFromGrid(GlEdge *edge, const GlTriangleGrid *grid, int top, int bottom,
                      int32_t row);
void __glLeftEdgeFromGrid(GlContext *gc, const GlTriangleGrid *grid, int top, int bottom,
                          int32_t row);
// The polygon's offset (the shader's offsetZ) from its depth plane: every
// fragment's depth is the plain fill's moved by it, then held to 0 .. scale.
struct GlDepthPlane;
void __glPolygonOffsetZ(GlContext *gc, const GlDepthPlane &plane);
