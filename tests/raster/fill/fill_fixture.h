// A zeroed context set up for the triangle fill alone: window bias, clip
// box, depth and stencil memory, and processSpan replaced by a recorder
// that keeps each span's row, first pixel, length and start values and
// counts how often every pixel was handed to the span pipeline.
#pragma once

#include <stdint.h>

#include <map>
#include <utility>
#include <vector>

#include "core/context.h"
#include "raster/s_shader.h"
#include "tests/core/services/service_context.h"
#include "tests/support/pixel_memory.h"

namespace fill_test {

constexpr int32_t kBias = 4096;
constexpr int32_t kWidth = 96, kHeight = 80;

// What a rasterizer test's context needs besides its buffers: the window
// bias, the drawable's size, colour factors of 1, a 24-bit depth range and
// depth and stencil buffers in `depth` and `stencil`.
void SetRasterConstants(GlContext *gc, int32_t bias, int32_t width, int32_t height,
                        PixelMemory *depth, PixelMemory *stencil);

// The drawable's rows as a window's (top-down) or a bottom-up bitmap's, and
// its viewport as glViewport(0, 0, width, height) sets it for them (the
// window bias and the drawable's size as SetRasterConstants left them).
void SetDrawableRows(GlContext *gc, bool topDown);
// A vertex a program puts at window (x, y) (glViewport's coordinates, y up,
// within the viewport), where the viewport maps it: a top-down drawable's
// flips y and takes its epsilon off. Depth z, a front colour.
GlVertex ThroughViewport(const GlContext *gc, double x, double y, double z = 0.5,
                         GlColor color = {0, 0, 0, 0});
// A drawable row as the program counts it, from the window's bottom.
inline int32_t ProgramRow(const GlContext *gc, int32_t row) {
  return gc->constants.yInverted ? gc->constants.height - 1 - row : row;
}

// What the span pipeline saw for one span (pixel coordinates unbiased).
struct Span {
  int32_t x, y, length;
  GlShader shader;  // the whole record at the call
};

class FillContext {
 public:
  // `bias`: the window bias (kBias unless a test draws far from it).
  explicit FillContext(int32_t bias = kBias);
  ~FillContext();
  FillContext(const FillContext &) = delete;
  FillContext &operator=(const FillContext &) = delete;

  GlContext *gc() const { return ctx_.gc(); }
  // Clip box in unbiased pixels, end exclusive.
  void SetClipBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void SetFlags(uint32_t flags) { gc()->polygon.shader.modeFlags = flags; }

  // A vertex at window (x, y) less kBias, depth z in [0, 1], with a front
  // colour; its colour pointer is set by Fill when still empty.
  static GlVertex Vertex(double x, double y, double z = 0.5, GlColor color = {0, 0, 0, 0});
  void Fill(GlVertex *a, GlVertex *b, GlVertex *c);

  // The pixels drawn, rows as the program counts them.
  std::map<std::pair<int32_t, int32_t>, int> ProgramCounts() const;

  std::vector<Span> spans;
  std::map<std::pair<int32_t, int32_t>, int> counts;  // (x, y) -> times drawn
  PixelMemory depth{kWidth, kHeight, 32};
  PixelMemory stencil{kWidth, kHeight, 8};

 private:
  static GLbool8 Record(GlContext *gc);
  ServiceContext ctx_;
  int32_t bias_;
};

}  // namespace fill_test
