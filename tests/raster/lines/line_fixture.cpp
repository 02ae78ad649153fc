/*
 * Builds a test context whose processLine is Record, so a line drawn through __glRenderAliasLine
 * is captured run by run: Record walks each run's DDA from gc->line and stores the pixels with the
 * shader of that moment. Vertices gain kBias on the way in, and each pixel loses it, so tests see
 * unbiased coordinates. ClearRuns moves pixel vectors to a spare pool that Record reuses.
 */
#include "tests/raster/lines/line_fixture.h"

#include "raster/s_line.h"
#include "raster/s_line_walk.h"

namespace line_test {

std::vector<Pixel> RunPixels(const GlContext *gc) {
  std::vector<Pixel> pixels;
  RunPixels(gc, &pixels);
  return pixels;
}

void RunPixels(const GlContext *gc, std::vector<Pixel> *pixels) {
  pixels->clear();
  // A negative length reserves nothing, and the loop below then records nothing.
  pixels->reserve(size_t(gc->polygon.shader.length > 0 ? gc->polygon.shader.length : 0));
  line_walk::Dda dda(gc->line);
  for (int32_t k = 0; k < gc->polygon.shader.length; k++) {
    pixels->push_back({dda.x - kBias, dda.y - kBias});
    dda.Step();
  }
}

LineContext::LineContext() {
  GlContext *g = gc();
  // Record finds this fixture through imports.other.
  g->imports.other = this;
  GlConstants &k = g->constants;
  k.viewportXAdjust = k.viewportYAdjust = kBias;
  k.fviewportXAdjust = k.fviewportYAdjust = float(kBias);
  k.redRescale = k.greenRescale = k.blueRescale = k.alphaRescale = 1.0f;
  k.depthMax = float(0x7FC00000u);
  k.oneOverDepthScale = 1.0f;
  g->state.line.aliasedWidth = 1;
  g->state.line.stippleRepeat = 1;
  g->procs.line.processLine = Record;
  for (int i = 0; i < 2; i++) {
    // Sized once here and never resized, so the pointers handed to the context stay valid.
    colors_[i].resize(GL_SPAN_PIXELS);
    g->spanColors[i] = colors_[i].data();
  }
  stipple_.resize(GL_SPAN_STIPPLE_WORDS);
  g->spanStipple = stipple_.data();
}

GlVertex LineContext::Vertex(double x, double y, double z, GlColor color) {
  GlVertex v{};
  v.window = {float(x + kBias), float(y + kBias), float(z), 1.0f};
  v.colors[0] = color;
  return v;
}

void LineContext::Draw(GlVertex a, GlVertex b) {
  // The vertices are by-value copies, so each colour pointer must aim at the copy's own colours.
  a.color = &a.colors[0];
  b.color = &b.colors[0];
  __glRenderAliasLine(gc(), &a, &b);
}

void LineContext::Record(GlContext *gc) {
  LineContext *self = static_cast<LineContext *>(gc->imports.other);
  Run run{{}, gc->polygon.shader};
  // Reuses the memory of a cleared run when one is left.
  if (!self->spare_.empty()) {
    run.pixels = std::move(self->spare_.back());
    self->spare_.pop_back();
  }
  RunPixels(gc, &run.pixels);
  self->runs.push_back(std::move(run));
}

void LineContext::ClearRuns() {
  for (Run &run : runs) spare_.push_back(std::move(run.pixels));
  runs.clear();
}

}  // namespace line_test
