#include "tests/raster/fill/fill_fixture.h"

#include "geometry/s_xform.h"
#include "raster/s_triangle.h"

namespace fill_test {

void SetDrawableRows(GlContext *gc, bool topDown) {
  GlConstants &k = gc->constants;
  k.yInverted = topDown;
  // The window bias's epsilon, as a context finds it: the smallest power of
  // two whose sum with the bias is not the bias (2^-11 from 4096 to 8192).
  volatile GLfloat eps = 1.0f;
  for (;;) {
    volatile GLfloat half = eps * 0.5f, sum = k.fviewportXAdjust + half;
    if (sum == k.fviewportXAdjust) break;
    eps = half;
  }
  k.viewportEpsilon = eps;
  GlViewport &vp = gc->state.viewport;
  vp.x = vp.y = 0;
  vp.width = k.width;
  vp.height = k.height;
  __glUpdateViewport(gc);
}

GlVertex ThroughViewport(const GlContext *gc, double x, double y, double z, GlColor color) {
  // As the transform maps a vertex in front of the eye: normalized device
  // coordinates, then the viewport's scale and centre in extended precision.
  typedef long double Ext;
  const GlViewport &vp = gc->state.viewport;
  const Ext nx = (Ext(x) - vp.x) / (Ext(vp.width) / 2) - 1;
  const Ext ny = (Ext(y) - vp.y) / (Ext(vp.height) / 2) - 1;
  GlVertex v{};
  v.window = {GLfloat(Ext(vp.xScale) * nx + vp.xCenter), GLfloat(Ext(vp.yScale) * ny + vp.yCenter),
              float(z), 1.0f};
  v.colors[0] = color;
  return v;
}

void SetRasterConstants(GlContext *gc, int32_t bias, int32_t width, int32_t height,
                        PixelMemory *depth, PixelMemory *stencil) {
  GlConstants &k = gc->constants;
  k.viewportXAdjust = k.viewportYAdjust = bias;
  k.fviewportXAdjust = k.fviewportYAdjust = float(bias);
  k.width = width;
  k.height = height;
  k.redRescale = k.greenRescale = k.blueRescale = k.alphaRescale = 1.0f;
  k.depthScale = 1.0f;
  k.depthMax = float(0x7FC00000u);
  gc->depthBuffer.scale = 0x7FC00000u;
  gc->depthBuffer.offsetUnit = 256.0f;
  gc->depthBuffer.buf.drawableBuf = depth->buffer();
  gc->stencilBuffer.buf.drawableBuf = stencil->buffer();
}

FillContext::FillContext(int32_t bias) : bias_(bias) {
  GlContext *g = gc();
  g->imports.other = this;  // the recorder finds its fixture here
  SetRasterConstants(g, bias, kWidth, kHeight, &depth, &stencil);
  g->procs.span.processSpan = Record;
  SetClipBox(0, 0, kWidth, kHeight);
}

FillContext::~FillContext() = default;

void FillContext::SetClipBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  int32_t *box = gc()->transform.clipBox;
  box[0] = x0 + bias_;
  box[1] = y0 + bias_;
  box[2] = x1 + bias_;
  box[3] = y1 + bias_;
}

GlVertex FillContext::Vertex(double x, double y, double z, GlColor color) {
  GlVertex v{};
  v.window = {float(x + kBias), float(y + kBias), float(z), 1.0f};
  v.colors[0] = color;
  return v;
}

void FillContext::Fill(GlVertex *a, GlVertex *b, GlVertex *c) {
  for (GlVertex *v : {a, b, c})
    if (!v->color) v->color = &v->colors[0];
  __glFillTriangle(gc(), a, b, c);
}

std::map<std::pair<int32_t, int32_t>, int> FillContext::ProgramCounts() const {
  std::map<std::pair<int32_t, int32_t>, int> out;
  for (const auto &[pixel, times] : counts)
    out[{pixel.first, ProgramRow(gc(), pixel.second)}] = times;
  return out;
}

GLbool8 FillContext::Record(GlContext *gc) {
  FillContext *self = static_cast<FillContext *>(gc->imports.other);
  const GlShader &sh = gc->polygon.shader;
  const int32_t bias = self->bias_;
  // Room for a span per row at once, not a growth step after step.
  if (self->spans.capacity() == 0) self->spans.reserve(kHeight);
  self->spans.push_back({sh.x - bias, sh.y - bias, sh.length, sh});
  for (int32_t i = 0; i < sh.length; i++) self->counts[{sh.x - bias + i, sh.y - bias}]++;
  return 0;
}

}  // namespace fill_test
