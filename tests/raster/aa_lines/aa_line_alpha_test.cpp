// A smooth line through the real line stages with the alpha test, stencil
// and depth: a pixel whose coverage takes its alpha below the reference
// runs no stencil operation and writes no depth.
#include <gtest/gtest.h>

#include <string.h>

#include <set>
#include <utility>

#include "core/s_pick.h"
#include "raster/s_line_aa.h"
#include "raster/s_line_walk.h"
#include "raster/s_span.h"
#include "tests/raster/aa_lines/aa_line_formula.h"
#include "tests/raster/fragment_stages/stage_fixture.h"

namespace {

// Where the stage fixture puts window (0, 0).
constexpr int32_t kStageBias = fragment_stages::kBias;
using Pixel = std::pair<int32_t, int32_t>;

// This set holds the pixels that reached RecordStore, in unbiased coordinates; it is cleared
// before the line is drawn.
std::set<Pixel> gStored;

// Takes the store's place: records the pixels that reached it.
template <bool Stippled>
GLbool8 RecordStore(GlContext *gc) {
  const GlShader &sh = gc->polygon.shader;
  line_walk::Dda dda(gc->line);
  // The walk steps the same DDA the store would, once per span pixel. With stipple on, pixel k is
  // kept only if bit k is set, highest bit first: k = 33 tests word 1 against 0x40000000.
  for (int32_t k = 0; k < sh.length; k++, dda.Step())
    if (!Stippled || (sh.stipplePat[k >> 5] & (0x80000000u >> (k & 31))))
      gStored.insert({dda.x - kStageBias, dda.y - kStageBias});
  return 0;
}

TEST(AALineAlphaTest, RejectedPixelsLeaveDepthAndStencilAlone) {
  fragment_stages::SpanContext ctx(16, 40, 20);
  GlContext *gc = ctx.gc();
  GlConstants &k = gc->constants;
  k.half = 0.5f, k.one = 1.0f;
  k.redRescale = k.greenRescale = k.blueRescale = k.alphaRescale = 1.0f;
  k.alphaScale = 255.0f;
  k.alphaTestSize = 256;
  // With alphaScale 255 this conversion factor is 1.
  k.alphaTableConv = 255.0f / k.alphaScale;
  k.depthMax = float(gc->depthBuffer.scale);
  k.oneOverDepthScale = 1.0f;
  gc->state.raster.alphaFunction = GL_GREATER;
  gc->state.raster.alphaReference = 0.5f;
  // Validation has to follow setting the function and reference, or the alpha test would be built
  // from stale state.
  __glValidateAlphaTest(gc);
  ctx.SetDepth(GL_ALWAYS, true);
  ctx.SetStencil(GL_ALWAYS, 1, 0xFF, GL_KEEP, GL_KEEP, GL_REPLACE);
  std::vector<GlColor> colors[2] = {std::vector<GlColor>(GL_SPAN_PIXELS),
                                    std::vector<GlColor>(GL_SPAN_PIXELS)};
  gc->spanColors[0] = colors[0].data(), gc->spanColors[1] = colors[1].data();
  gc->spanStipple = ctx.words().data();
  gc->transform.viewportInside = 1;
  int32_t *box = gc->transform.clipBox;
  box[0] = box[1] = kStageBias, box[2] = kStageBias + 40, box[3] = kStageBias + 20;
  gc->state.enables.general |= __GL_LINE_SMOOTH_ENABLE;
  gc->state.line.smoothWidth = 3.0f;
  gc->state.line.stippleRepeat = 1;
  ctx.sh().modeFlags = __GL_SHADE_RGB | __GL_SHADE_ALPHA_TEST | __GL_SHADE_DEPTH_TEST |
                       __GL_SHADE_DEPTH_ITER | __GL_SHADE_STENCIL_TEST;
  // The procs are picked first and only the last stage of each chain is replaced, so the alpha,
  // stencil and depth stages still run; patching before picking would be overwritten.
  __glGenericPickLineProcs(gc);
  GlLineProcs &line = gc->procs.line;
  ASSERT_GT(line.count, 0);
  line.lineFuncs[line.count - 1] = RecordStore<false>;
  line.stippledLineFuncs[line.count - 1] = RecordStore<true>;

  const GlDrawableBuffer *stencil = ctx.stencilMemory().buffer();
  const GlDrawableBuffer *depth = ctx.depth().memory().buffer();
  // The snapshots let pixels that never reached the store be checked as unchanged.
  const std::vector<uint8_t> stencilBefore(stencil->base, stencil->base + stencil->size);
  const std::vector<uint8_t> depthBefore(depth->base, depth->base + depth->size);
  gStored.clear();
  GlVertex a{}, b{};
  a.window = {float(kStageBias + 3.3), float(kStageBias + 4.6), 0.25f, 1.0f};
  b.window = {float(kStageBias + 35.8), float(kStageBias + 14.1), 0.25f, 1.0f};
  a.colors[0] = b.colors[0] = {200, 100, 50, 255};
  a.color = &a.colors[0], b.color = &b.colors[0];
  __glRenderAntiAliasLine(gc, &a, &b);
  ASSERT_FALSE(gStored.empty());

  int rejectedSomewhere = 0;
  for (int32_t y = 0; y < 20; y++) {
    for (int32_t x = 0; x < 40; x++) {
      const bool stored = gStored.count({x, y}) != 0;
      // Depth uses 2 bytes per pixel, hence the doubled index; stencil uses 1.
      const size_t si = size_t(y * stencil->pitch + x), di = size_t(y * depth->pitch + x) * 2;
      // A stored pixel has run GL_REPLACE with reference 1; any other pixel keeps its old stencil
      // value.
      EXPECT_EQ(stencil->base[si], stored ? 1 : stencilBefore[si]) << x << "," << y;
      uint16_t z, zBefore;
      memcpy(&z, depth->base + di, 2);
      memcpy(&zBefore, depthBefore.data() + di, 2);
      if (stored)
        EXPECT_NEAR(double(z), 0.25 * 65535, 2.0) << x << "," << y;
      else
        EXPECT_EQ(z, zBefore) << x << "," << y;
      // The alpha test passes alpha 255 x coverage above 128 only.
      const double c = aa_model::LineCoverage(3.3, 4.6, 35.8, 14.1, 3.0, x, y);
      // Pixels with coverage between 0.45 and 0.55 are not checked, because 255 * 0.5 = 127.5 sits
      // on the threshold and the model and the rasterizer may round it differently.
      if (c > 0.55) {
        EXPECT_TRUE(stored) << x << "," << y;
      }
      if (c < 0.45) {
        EXPECT_FALSE(stored) << x << "," << y;
      }
      rejectedSomewhere += c > 0.05 && c < 0.45;
    }
  }
  // At least one partly covered pixel below the threshold has to exist, so the test really
  // exercises rejection rather than only fully covered pixels.
  EXPECT_GT(rejectedSomewhere, 0);
}

}  // namespace
