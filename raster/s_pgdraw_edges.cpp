// Edge set-up of the triangle walker: the exact edge (s_tri_coverage.h), and
// for the left edge the depth and stencil address steps of its x steps.
#include "core/context.h"
#include "core/drawable.h"
#include "raster/s_tri_coverage.h"
#include "raster/s_triangle.h"

namespace {

// Bytes from one row's first pixel to the next row's, x moving by `step`.
int32_t RowStep(const GlBuffer &buf, int32_t step) {
  const GlDrawableBuffer *db = buf.drawableBuf;
  if (!db) return 0;
  return int32_t((uint32_t(step) + uint32_t(db->pitch)) * db->elementSize);
}

}  // namespace

void __glLeftEdgeFromGrid(GlContext *gc, const GlTriangleGrid *grid, int top, int bottom,
                          int32_t row) {
  GlEdge *edge = &gc->polygon.edges.left;
  __glEdgeFromGrid(edge, grid, top, bottom, row);
  GlShader &sh = gc->polygon.shader;
  if (sh.modeFlags & __GL_SHADE_STENCIL_TEST) {
    sh.sbufLittle = RowStep(gc->stencilBuffer.buf, edge->little);
    sh.sbufBig = RowStep(gc->stencilBuffer.buf, edge->big);
  }
  if (sh.modeFlags & __GL_SHADE_DEPTH_TEST) {
    sh.zbufLittle = RowStep(gc->depthBuffer.buf, edge->little);
    sh.zbufBig = RowStep(gc->depthBuffer.buf, edge->big);
  }
}

void __glEdgeFromGrid(GlEdge *edge, const GlTriangleGrid *grid, int top, int bottom,
                      int32_t row) {
  if (grid->near)
    __glExactEdgeNear(edge, grid->v[top], grid->v[bottom]);
  else
    __glExactEdge(edge, grid->v[top], grid->v[bottom], row, grid->shift);
}
