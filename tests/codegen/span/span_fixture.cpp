/*
 * Supports the span scene tests: opening a context with or without the processor's MMX flag,
 * drawing a list of steps through the generic or the generated path into both the buffers and a
 * reference, and judging the result. For the generated path DrawOn forces the generated triangle
 * after validation and can splice in a small code page that adds fixed amounts to span record
 * fields before jumping on to the saved span entry. The checks compare images pixel by pixel with
 * the generic path, allowing one colour unit and a depth slack, or with a dither model built from
 * the reference's colours.
 */
#include "tests/codegen/span/span_fixture.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <sstream>

#include "codegen/emitter/og.h"
#include "codegen/og_ns.h"
#include "codegen/raster/og_ras.h"
#include "platform/kernel.h"
#include "core/s_constants.h"
#include "raster/s_shader.h"
#include "tests/raster/color/color_model.h"

using namespace og;

namespace span_test {

using scene_test::kHeight;
using scene_test::kWidth;
using scene_test::RefPixel;

// Sorts the vertices into top a, bottom b and middle c by y, then takes the sign of the cross
// product of a to b and a to c. Example: a(0,0), b(0,10), c(5,5) gives 10 x 5 - 5 x 0 = 50, not
// negative, so left to right; c at (-5,5) gives -50.
bool RightToLeft(const SceneVertex v[3]) {
  SceneVertex a = v[0], b = v[1], c = v[2];
  if (b.y < a.y) std::swap(a, b);
  if (c.y < a.y) std::swap(a, c);
  if (b.y < c.y) std::swap(b, c);
  const double area = (b.y - a.y) * (c.x - a.x) - (c.y - a.y) * (b.x - a.x);
  return area < 0;
}

bool SpanSceneTest::OpenPlain(const ColorFormat &f, uint32_t depthBits) {
  if (!Open(f, depthBits)) return false;
  // Clearing the flag keeps the generated code off its MMX paths.
  gc->constants.cpuFlags &= ~GlCpuFlags(__GL_CPU_MMX);
  return true;
}

bool SpanSceneTest::OpenMmx(const ColorFormat &f, uint32_t depthBits) {
  if (!Open(f, depthBits)) return false;
  // Without MMX the test would only repeat the plain path, so it fails instead.
  if (!(gc->constants.cpuFlags & __GL_CPU_MMX)) {
    ADD_FAILURE() << "the processor reports no MMX";
    return false;
  }
  return true;
}

void SpanSceneTest::TearDown() {
  // The page is released after the base teardown; the null makes the next InstallNudges allocate
  // afresh.
  FastSceneTest::TearDown();
  if (nudgeCode_) VirtualFree(nudgeCode_, 0, MEM_RELEASE);
  nudgeCode_ = nullptr;
}

// Each call reuses one 4096-byte executable page, rewriting it from the start.
void SpanSceneTest::InstallNudges(const std::vector<Nudge> &nudges) {
  if (!nudgeCode_)
    nudgeCode_ = static_cast<uint8_t *>(
        VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
  ASSERT_NE(nudgeCode_, nullptr);
  // The span entry the page jumps to at the end, read through raster_ at run time.
  raster_ = const_cast<void *>(gc->procs.fillTriangleSpans);
  og_warmup(&gc->ogs);
  og_buffer(&gc->ogs, nudgeCode_, nudgeCode_ + 4096);
  uint8_t *cb = nudgeCode_;
  // Entered by the setup's jump with esp at the span record.
  for (const Nudge &n : nudges) {
    const uint32_t place = __glNSWhereIs(gc->rasterNameSpace, uint32_t(n.field), 4);
    // Adds n.add to the 32-bit span field at esp plus its name-space offset; 0x10000 raises a
    // 16.16 colour edge by one unit.
    cb = emit_code(&gc->ogs, cb, add(&gc->ogs, mem2(&gc->ogs, value(&gc->ogs, int32_t(place)), esp), value(&gc->ogs, n.add)));
  }
  cb = emit_code(&gc->ogs, cb,
                 jmpi(&gc->ogs, mem(&gc->ogs, value(&gc->ogs, int32_t(uintptr_t(&raster_))), nullptr, nullptr, 1)));
  // An emission failure stops here, before the context points at incomplete code.
  ASSERT_FALSE(gc->ogs.failure);
  gc->procs.fillTriangleSpans = nudgeCode_;
}

Image SpanSceneTest::DrawOn(Path path, const std::vector<SceneStep> &steps, SceneReference *ref,
                            bool depthOnly, const std::vector<Nudge> &nudges) {
  // Without a caller's reference the drawing still goes through the scratch one.
  if (!ref) ref = &Scratch();
  dither ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
  ClearAll(ref);
  for (const SceneStep &step : steps) {
    Apply(step.state);
    if (depthOnly) format.rgba ? glColorMask(0, 0, 0, 0) : glIndexMask(0);
    Validate();
    if (path == Path::kGenerated) {
      // The state the picker sends to the depth pass: no colour written.
      if (depthOnly) gc->polygon.shader.modeFlags |= __GL_SHADE_MASK;
      EXPECT_TRUE(__glForceGeneratedTriangle(gc, GL_FALSE));
      // Installed after forcing, so the page wraps the span entry just chosen.
      if (!nudges.empty()) InstallNudges(nudges);
    }
    Send(step.primitive);
    ref->Draw(step);
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Reopens the index mask a depth-only pass closed.
  glIndexMask(~0u);
  return Snapshot();
}

namespace {

// A pixel's channels (or its index) as integers.
void Channels(const ColorFormat &f, uint32_t pixel, int64_t out[3]) {
  if (!f.rgba) {
    out[0] = pixel & f.indexMask();
    out[1] = out[2] = 0;
    return;
  }
  // Masked, then shifted down by the mask's trailing zeros: a 5-6-5 green mask 0x07E0 on pixel
  // 0xFFFF gives 63. Each mask must be nonzero.
  for (int k = 0; k < 3; k++) out[k] = (pixel & f.masks[k]) >> __builtin_ctz(f.masks[k]);
}

}  // namespace

void SpanSceneTest::ExpectNearGeneric(const Image &gen, const Image &generic,
                                      const std::string &what, int64_t depthFactor) {
  // Depth may differ by the drift plus depthMax >> 22, times depthFactor: that shift adds 0 for a
  // 16-bit maximum and 1023 for 2^32 - 1.
  const int64_t slack =
      depthFactor * (int64_t(scene_test::kDepthDrift) + int64_t(Target().depthMax >> 22));
  int differ = 0;
  for (size_t i = 0; i < gen.color.size(); i++) {
    int64_t a[3], b[3];
    Channels(format, gen.color[i], a);
    Channels(format, generic.color[i], b);
    bool near = true;
    // Each channel within one unit; index formats differ only in out[0].
    for (int k = 0; k < 3; k++) near = near && llabs(a[k] - b[k]) <= 1;
    const int64_t dz = int64_t(gen.depth[i]) - int64_t(generic.depth[i]);
    if (near && dz <= slack && dz >= -slack) continue;
    // At most eight pixels are reported.
    if (++differ > 8) break;
    ADD_FAILURE() << what << ": pixel " << i % kWidth << ", " << i / kWidth << ": colour "
                  << std::hex << gen.color[i] << " (generic " << generic.color[i] << "), depth "
                  << std::dec << gen.depth[i] << " (" << generic.depth[i] << ")";
  }
}

void SpanSceneTest::ExpectDitherModel(const SceneReference &constRef,
                                      const SceneStep &step, bool flatFill,
                                      const std::string &what) {
  SceneReference &ref = const_cast<SceneReference &>(constRef);
  const GlColorBuffer *cfb = gc->drawBuffer;
  const uint32_t bytes = format.bytes();
  const int64_t max[3] = {format.rgba ? int64_t(cfb->redMax) : int64_t(format.indexMask()),
                          int64_t(cfb->greenMax), int64_t(cfb->blueMax)};
  int wrong = 0;
  std::ostringstream first;
  {
    const bool rtl = RightToLeft(step.primitive.v.data());
    for (int32_t row = 0; row < kHeight; row++)
      for (int32_t x = 0; x < kWidth; x++) {
        // Undrawn pixels must keep their initial value; ambiguous ones are skipped.
        const RefPixel &p = ref.At(x, row);
        const uint32_t got = colorMemory->Read(x, row);
        if (!p.drawn) {
          if (got != p.initial && wrong++ < 8)
            first << "\n  pixel " << x << ", " << row << " written";
          continue;
        }
        if (p.ambiguous) continue;
        // Right-to-left spans dither on the negated column; the flat fill uses the column of the
        // pixel's memory address.
        int32_t column = rtl ? -x : x;
        if (flatFill) column = int32_t(uintptr_t(colorMemory->At(x, row)) / bytes);
        // Buffers of 4 bytes a pixel never dither: they round.
        const double offset =
            Flags() & __GL_SHADE_DITHER ? (2.0 * ModelDither(column, row) + 1.0) / 32.0 : 0.5;
        int64_t have[3];
        Channels(format, got, have);
        for (int k = 0; k < (format.rgba ? 3 : 1); k++) {
          const double c = p.color[k], slack = scene_test::ColorSlack(c);
          const auto model = [&](double v) {
            const int64_t n = int64_t(floor(v + offset));
            // Index values wrap into the mask; RGB channels are clamped to 0..max.
            if (!format.rgba) return n & max[0];
            return std::min(std::max(n, int64_t(0)), max[k]);
          };
          const int64_t lo = model(c - slack), hi = model(c + slack);
          // The models of c plus and minus ColorSlack(c) are also accepted, for values near a
          // step.
          if (have[k] == model(c) || have[k] == lo || have[k] == hi) continue;
          if (wrong++ < 8)
            first << "\n  pixel " << x << ", " << row << " channel " << k << ": " << have[k]
                  << ", model " << model(c) << " (" << c << (rtl ? ", right to left)" : ")");
        }
      }
  }
  // wrong counts every differing channel, but first lists only eight.
  if (wrong) ADD_FAILURE() << what << ": " << wrong << " pixels differ from the dither model" << first.str();
}

}  // namespace span_test
