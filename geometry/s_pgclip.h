// Polygon clipping: the clip-space clipper that cuts polygons against the
// frustum and the user planes and renders what is left as a fan, and the
// window clipper that draws triangles into the front buffer once per
// visible rectangle of the drawable.
#pragma once

#include <stdint.h>

#include "core/gl_defs.h"
#include "core/procs.h"
#include "geometry/s_vertex.h"

struct GlContext;
struct GlRect;
struct GlDrawable;

// The six frustum planes (a, b, c, d) in clip-code bit order: a point is
// inside when a x + b y + c z + d w >= 0.
extern const GLfloat __gl_frustumClipPlanes[6][4];

// The procs.clipPolygon procedure: `count` consecutive vertices, the first
// provoking.
void __glClipPolygon(GlContext *gc, GlVertex *first, int32_t count);
// The procs.clipTriangle procedure: a, b, c in winding order and the OR of
// their `has` words.
void __glClipTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c, uint32_t orCodes);
// The clipper proper: cuts the polygon by the code bits of `orCodes` (upper
// sixteen bits) and renders what is left as a fan through
// procs.renderTriangle. At most 15 input vertices.
void __glDoPolygonClip(GlContext *gc, GlVertex **list, int32_t count, uint32_t orCodes);

// Renders the convex polygon v[0] .. v[n-1] as the fan from v[0]. The
// boundary bit of a vertex marks the edge that starts at it, so each inner
// diagonal is hidden by clearing that bit for the one call that draws it.
void __glRenderFan(GlContext *gc, GlTriangleProc render, GlVertex **v, int32_t n);

// Whether the drawable's one visible rectangle is the clip box (less the
// window bias) while the viewport lies inside it: then nothing drawn can
// fall outside the window's visible part.
bool __glWholeDrawableVisible(const GlContext *gc, const GlDrawable *d);
// A procs.renderTriangle procedure for front-buffer drawing: hands the
// triangle, whole, to procs.renderClippedTriangle once per visible rectangle
// of the drawable it may reach, with the clip box narrowed to that
// rectangle for the call (the box comes back after the last). A triangle
// whose face is drawn as lines or points, or culled, goes on once as it is.
void GLFASTCALL __glClipAndRenderTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c);

// Whether front-buffer triangles go to a window that shows only in part:
// the window clipper then narrows the clip box to each visible rectangle in
// turn. Validation keeps the answer it picked for in transform.windowCut.
bool __glWindowCutsTriangles(const GlContext *gc);
// Whether the triangle procedures must keep to the clip box themselves: the
// viewport reaches past it, or they were picked for a window cut so.
bool __glTrianglesClipToBox(const GlContext *gc);
// Picks the procedures again, at once, when the window's visible part no
// longer matches what they were picked for (a window moved over or off a
// front-buffer window); called where the render lock is taken and by the
// window clipper.
void __glFollowWindowCut(GlContext *gc);
