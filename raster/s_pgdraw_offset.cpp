// Polygon offset of a fill: one amount for the whole polygon, from the
// gradients of the depth plane every rasterizer shares, so the moved fill is
// the plain one moved by exactly that many depth units.
#include "core/context.h"
#include "raster/s_depth_plane.h"
#include "raster/s_polygon_offset.h"
#include "raster/s_triangle.h"

void __glPolygonOffsetZ(GlContext *gc, const GlDepthPlane &plane) {
  gc->polygon.shader.offsetZ = __glPolygonOffset(gc, plane.gx, plane.gy);
}
