// Batched array drawing: the per-mode walks that compile array elements
// into the batch buffer and hand their primitives on, and the clip
// hand-offs they share with the vertex cache.
#pragma once

#include <stdint.h>

#include "geometry/s_varray.h"

// The ten modes in mode order, one row each: X(name of the drawVertexes
// procedure, its emitter in varray::, mode, lead, carry, fewest vertices
// that draw anything, multiple a count is cut to). A batch carries `carry`
// vertices over to the next, the first `lead` of them kept in place.
// clang-format off
#define GL_VARRAY_DRAW_MODES(X) \
  X(Points,    Points,        GL_POINTS,         0, 0, 1, 1) \
  X(Lines,     Lines,         GL_LINES,          0, 0, 2, 2) \
  X(Lloop,     LineLoop,      GL_LINE_LOOP,      1, 2, 2, 1) \
  X(Lstrip,    LineStrip,     GL_LINE_STRIP,     0, 1, 2, 1) \
  X(Triangles, Triangles,     GL_TRIANGLES,      0, 0, 3, 1) \
  X(Tstrip,    TriangleStrip, GL_TRIANGLE_STRIP, 0, 2, 3, 1) \
  X(Tfan,      TriangleFan,   GL_TRIANGLE_FAN,   1, 2, 3, 1) \
  X(Quads,     Quads,         GL_QUADS,          0, 0, 4, 4) \
  X(Qstrip,    QuadStrip,     GL_QUAD_STRIP,     0, 2, 4, 2) \
  X(Polygon,   Polygon,       GL_POLYGON,        1, 2, 3, 1)
// clang-format on

#define GL_DRAW_VERTEXES_DECLARATION(Name, Emit, mode, lead, carry, minimum, multiple) \
  void GLFASTCALL __glDrawVertexes_##Name(GlContext *gc, int32_t first, int32_t count, \
                                          const uint32_t *elements);
GL_VARRAY_DRAW_MODES(GL_DRAW_VERTEXES_DECLARATION)
#undef GL_DRAW_VERTEXES_DECLARATION
// The ten in mode order.
extern const GlDrawVertexesProc __glDrawVertexesProcs[10];

// A triangle, quad or line with mixed codes: culled vertices are compiled
// after all, then the clipper takes it unless its vertices share a code.
void GLFASTCALL __glDoClipTriangle(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c);
void ClipQuad(GlContext *gc, GlVertex *a, GlVertex *b, GlVertex *c, GlVertex *d);
void ClipLine(GlContext *gc, GlVertex *a, GlVertex *b);
// The array element behind a position of the batch being drawn.
int32_t indexToBatchIndex(GlContext *gc, int32_t position);

// {lead, carry} of each mode, in mode order.
typedef struct GlPrimMode {
  int32_t lead, carry;
} GlPrimMode;
extern const GlPrimMode PrimModes[10];
