// The depth stages with polygon offset: each pixel's depth is its plain
// depth (the plane's word through the buffer's range rule) moved by the
// polygon's offset and held to 0 .. scale, so a moved fill lands exactly
// the offset away from the plain one wherever it stays inside the range.
#include "core/context.h"
#include "raster/s_depth.h"
#include "raster/s_span.h"
#include "raster/s_span_depth.h"
#include "raster/s_span_tests.h"

namespace {

using span_depth::Buffer;

template <typename Stencil>
struct OffsetWalker {
  GlContext *gc;
  Buffer buf;
  Stencil stencil;
  GlDepthTestPixelProc compare;
  uint32_t z;  // the plain depth word of the next pixel
  uint32_t dzdx;
  int64_t offset;

  explicit OffsetWalker(GlContext *g)
      : gc(g),
        buf(g),
        stencil(g),
        compare(g->procs.depthTestPixel),
        z(g->polygon.shader.z),
        dzdx(uint32_t(g->polygon.shader.dzdx)),
        offset(__glDepthOffsetUnits(g->polygon.shader.offsetZ)) {}
  bool Ready() const { return buf.rec && compare && stencil.Ready(); }
  bool Test() {
    const bool passed = compare(gc, buf.z, buf.Stored(__glDepthMoved(buf.scale, z, offset))) != 0;
    z += dzdx;
    buf.z += buf.stride;
    stencil.After(passed);
    return passed;
  }
  void Skip() {
    z += dzdx;
    buf.z += buf.stride;
    stencil.Skip();
  }
  void EndWord() {}
};

template <bool kStippled, typename Stencil>
GLbool8 OffsetTest(GlContext *gc) {
  OffsetWalker<Stencil> walker(gc);
  if (!walker.Ready()) return 0;
  return span_tests::RunWords<kStippled>(gc, walker);
}

}  // namespace

GLbool8 __glDepthTestOffsetSpan(GlContext *gc) {
  return OffsetTest<false, span_depth::NoStencil>(gc);
}
GLbool8 __glDepthTestStippledOffsetSpan(GlContext *gc) {
  return OffsetTest<true, span_depth::NoStencil>(gc);
}
GLbool8 __glDepthTestStencilOffsetSpan(GlContext *gc) {
  return OffsetTest<false, span_depth::StencilOps>(gc);
}
GLbool8 __glDepthTestStencilStippledOffsetSpan(GlContext *gc) {
  return OffsetTest<true, span_depth::StencilOps>(gc);
}
