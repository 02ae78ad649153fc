// The raster-mode flags word: state in, flags out, one row per feature and
// the conditions that keep it off.
#include <gtest/gtest.h>

#include "core/s_pick.h"
#include "raster/s_shader.h"
#include "tests/core/validate/validate_fixture.h"

namespace validate_test {
namespace {

// Checks that __glComputeRasterModeFlags turns context state into the expected raster-mode flags
// word. The first test runs a table of rows: each row builds a fresh context from its modes,
// applies one change, and compares the whole word, so a missing bit or a stray one both fail. The
// second test sweeps every pair of texture filters under each perspective hint and checks only
// three groups of texture bits. The last test runs the validation pass and reads the word back
// from the polygon shader, which is where the pass stores it.
struct FlagsCase {
  const char *what;
  GlModes (*modes)();
  void (*change)(GlContext *gc);
  uint32_t flags;
};

// Used by rows that check only the defaults of their modes.
void Nothing(GlContext *) {}
// ORs bits into the general enables only; light, hint and mask changes are made inline by the
// rows.
void Enable(GlContext *gc, uint32_t bits) { gc->state.enables.general |= bits; }

// A 16-bit RGBA context starts with dithering and smooth shading.
constexpr uint32_t kRgbaDefaults = 0x20043;
// Differs from kRgbaDefaults only in bit 0x1.
constexpr uint32_t kIndexDefaults = 0x20042;

// Rows that differ from a default context by one setting show which bits that setting adds, and
// paired rows show the conditions that keep it off.
const FlagsCase kFlagsCases[] = {
    {"defaults", Rgba16, Nothing, kRgbaDefaults},
    {"flat shading", Rgba16, [](GlContext *gc) { gc->state.light.shadingModel = GL_FLAT; }, 0x41},
    {"colour logic op", Rgba16, [](GlContext *gc) { Enable(gc, __GL_COLOR_LOGIC_OP_ENABLE); },
     kRgbaDefaults | 0x80},
    {"blending", Rgba16, [](GlContext *gc) { Enable(gc, __GL_BLEND_ENABLE); },
     kRgbaDefaults | 0x100 | 0x8000000},
    {"blending under a logic op", Rgba16,
     [](GlContext *gc) { Enable(gc, __GL_BLEND_ENABLE | __GL_COLOR_LOGIC_OP_ENABLE); },
     kRgbaDefaults | 0x80},
    {"index logic op in RGBA", Rgba16,
     [](GlContext *gc) { Enable(gc, __GL_INDEX_LOGIC_OP_ENABLE); }, kRgbaDefaults},
    {"alpha test", Rgba16, [](GlContext *gc) { Enable(gc, __GL_ALPHA_TEST_ENABLE); },
     kRgbaDefaults | 0x200 | 0x8000000},
    {"alpha bitplanes", RgbaAlpha, Nothing, kRgbaDefaults | 0x8000000},
    {"green write-protected", Rgba16, [](GlContext *gc) { gc->state.raster.gMask = 0; },
     kRgbaDefaults | 0x800},
    {"alpha write-protected without alpha planes", Rgba16,
     [](GlContext *gc) { gc->state.raster.aMask = 0; }, kRgbaDefaults},
    {"alpha write-protected with alpha planes", RgbaAlpha,
     [](GlContext *gc) { gc->state.raster.aMask = 0; }, kRgbaDefaults | 0x8000000 | 0x800},
    {"index test in RGBA", Rgba16, [](GlContext *gc) { Enable(gc, __GL_INDEX_TEST_ENABLE); },
     kRgbaDefaults},
    {"colour index", ColorIndex8, Nothing, kIndexDefaults},
    {"colour index: index logic op", ColorIndex8,
     [](GlContext *gc) { Enable(gc, __GL_INDEX_LOGIC_OP_ENABLE); }, kIndexDefaults | 0x80},
    {"colour index: colour logic op", ColorIndex8,
     [](GlContext *gc) { Enable(gc, __GL_COLOR_LOGIC_OP_ENABLE); }, kIndexDefaults},
    {"colour index: blending and alpha test", ColorIndex8,
     [](GlContext *gc) { Enable(gc, __GL_BLEND_ENABLE | __GL_ALPHA_TEST_ENABLE); },
     kIndexDefaults},
    {"colour index: partial index mask", ColorIndex8,
     [](GlContext *gc) { gc->state.raster.writeMask = 0x7F; }, kIndexDefaults | 0x800},
    {"colour index: index test", ColorIndex8,
     [](GlContext *gc) { Enable(gc, __GL_INDEX_TEST_ENABLE); }, kIndexDefaults | 0x200000},
    {"texture, perspective hint left open", Rgba16,
     [](GlContext *gc) { UseTexture(gc, GL_NEAREST, GL_NEAREST); },
     kRgbaDefaults | 0x8 | 0x800000 | 0x2000000},
    {"texture, fastest hint, equal filters", Rgba16,
     [](GlContext *gc) {
       // Under GL_FASTEST with equal filters only 0x8 is added; the bits the later test calls
       // kPerspective drop out and kLod stays off.
       UseTexture(gc, GL_LINEAR, GL_LINEAR);
       gc->state.hints.perspectiveCorrection = GL_FASTEST;
     },
     kRgbaDefaults | 0x8},
    {"texture, fastest hint, different filters", Rgba16,
     [](GlContext *gc) {
       // Different filters set kLod, and with it kPerspective comes back even under GL_FASTEST.
       UseTexture(gc, GL_LINEAR, GL_NEAREST);
       gc->state.hints.perspectiveCorrection = GL_FASTEST;
     },
     kRgbaDefaults | 0x8 | 0x1000000 | 0x800000 | 0x2000000},
    {"texture, nicest hint, equal filters", Rgba16,
     [](GlContext *gc) {
       UseTexture(gc, GL_NEAREST, GL_NEAREST);
       gc->state.hints.perspectiveCorrection = GL_NICEST;
     },
     kRgbaDefaults | 0x8 | 0x800000 | 0x2000000},
    {"mipmapped texture", Rgba16,
     [](GlContext *gc) {
       // A mipmapped minification filter adds kMipmap as well as kLod.
       UseTexture(gc, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR);
       gc->state.hints.perspectiveCorrection = GL_FASTEST;
     },
     kRgbaDefaults | 0x8 | 0x4000000 | 0x1000000 | 0x800000 | 0x2000000},
    {"depth test", Rgba16, [](GlContext *gc) { Enable(gc, __GL_DEPTH_TEST_ENABLE); },
     kRgbaDefaults | 0x4004},
    {"depth test without a depth buffer (single-buffered: the front is drawn)", RgbaBare,
     [](GlContext *gc) { Enable(gc, __GL_DEPTH_TEST_ENABLE); }, kRgbaDefaults | 0x400000},
    {"polygon offset by factor", Rgba16,
     [](GlContext *gc) {
       // The 0x100000 bit needs depth test, the fill offset enable and a nonzero factor or units;
       // a negative units value, as in the next row, counts too.
       Enable(gc, __GL_DEPTH_TEST_ENABLE | __GL_POLYGON_OFFSET_FILL_ENABLE);
       gc->state.polygon.factor = 1.0f;
     },
     kRgbaDefaults | 0x4004 | 0x100000},
    {"polygon offset by units", Rgba16,
     [](GlContext *gc) {
       Enable(gc, __GL_DEPTH_TEST_ENABLE | __GL_POLYGON_OFFSET_FILL_ENABLE);
       gc->state.polygon.units = -0.5f;
     },
     kRgbaDefaults | 0x4004 | 0x100000},
    {"polygon offset of nothing", Rgba16,
     [](GlContext *gc) { Enable(gc, __GL_DEPTH_TEST_ENABLE | __GL_POLYGON_OFFSET_FILL_ENABLE); },
     kRgbaDefaults | 0x4004},
    {"polygon offset of lines only", Rgba16,
     [](GlContext *gc) {
       // The line offset enable alone does not add the 0x100000 bit.
       Enable(gc, __GL_DEPTH_TEST_ENABLE | __GL_POLYGON_OFFSET_LINE_ENABLE);
       gc->state.polygon.factor = 1.0f;
     },
     kRgbaDefaults | 0x4004},
    {"polygon offset without depth test", Rgba16,
     [](GlContext *gc) {
       // Without depth test the offset adds nothing, and the depth bits are absent too.
       Enable(gc, __GL_POLYGON_OFFSET_FILL_ENABLE);
       gc->state.polygon.factor = 1.0f;
     },
     kRgbaDefaults},
    {"face culling", Rgba16, [](GlContext *gc) { Enable(gc, __GL_CULL_FACE_ENABLE); },
     kRgbaDefaults | 0x10000},
    {"dithering off", Rgba16,
     [](GlContext *gc) { gc->state.enables.general &= ~__GL_DITHER_ENABLE; }, 0x20003},
    {"dithering on 4-byte pixels", Rgba32, Nothing, 0x20003},
    {"polygon stipple", Rgba16, [](GlContext *gc) { Enable(gc, __GL_POLYGON_STIPPLE_ENABLE); },
     kRgbaDefaults | 0x10},
    {"line stipple", Rgba16, [](GlContext *gc) { Enable(gc, __GL_LINE_STIPPLE_ENABLE); },
     kRgbaDefaults | 0x8000},
    {"stencil test", Rgba16, [](GlContext *gc) { Enable(gc, __GL_STENCIL_TEST_ENABLE); },
     kRgbaDefaults | 0x20},
    {"stencil test without a stencil buffer", RgbaBare,
     [](GlContext *gc) { Enable(gc, __GL_STENCIL_TEST_ENABLE); }, kRgbaDefaults | 0x400000},
    {"two-sided lighting", Rgba16,
     [](GlContext *gc) {
       // The 0x400 bit appears only when lighting is enabled and the model is two-sided, as the
       // two rows after this one show.
       Enable(gc, __GL_LIGHTING_ENABLE);
       gc->state.light.model.twoSided = 1;
     },
     kRgbaDefaults | 0x400},
    {"one-sided lighting", Rgba16, [](GlContext *gc) { Enable(gc, __GL_LIGHTING_ENABLE); },
     kRgbaDefaults},
    {"two-sided model without lighting", Rgba16,
     [](GlContext *gc) { gc->state.light.model.twoSided = 1; }, kRgbaDefaults},
    {"fog, flat shading", Rgba16,
     [](GlContext *gc) {
       Enable(gc, __GL_FOG_ENABLE);
       gc->state.light.shadingModel = GL_FLAT;
     },
     0x41 | 0x2002},
    {"fog, fastest hint", Rgba16,
     [](GlContext *gc) {
       Enable(gc, __GL_FOG_ENABLE);
       gc->state.hints.fog = GL_FASTEST;
     },
     kRgbaDefaults | 0x2002},
    {"fog, nicest hint: per fragment", Rgba16,
     [](GlContext *gc) {
       Enable(gc, __GL_FOG_ENABLE);
       gc->state.hints.fog = GL_NICEST;
     },
     kRgbaDefaults | 0x2002 | 0x1000},
    {"fog, nicest hint, flat shading: per fragment, one colour", Rgba16,
     [](GlContext *gc) {
       // Compared with the fastest-hint flat row, this word lacks the 0x2 bit and carries 0x1000
       // instead.
       Enable(gc, __GL_FOG_ENABLE);
       gc->state.hints.fog = GL_NICEST;
       gc->state.light.shadingModel = GL_FLAT;
     },
     0x41 | 0x2000 | 0x1000},
    {"nicest fog hint, fog off", Rgba16, [](GlContext *gc) { gc->state.hints.fog = GL_NICEST; },
     kRgbaDefaults},
    {"drawing the front buffer", Rgba16,
     [](GlContext *gc) { gc->state.raster.drawBuffer = GL_FRONT; }, kRgbaDefaults | 0x400000},
    {"drawing both buffers", Rgba16,
     [](GlContext *gc) { gc->state.raster.drawBuffer = GL_FRONT_AND_BACK; },
     kRgbaDefaults | 0x400000},
    {"drawing no buffer", Rgba16, [](GlContext *gc) { gc->state.raster.drawBuffer = GL_NONE; },
     kRgbaDefaults},
};

class RasterModeFlags : public ValidateTest {};

// Each row starts from Use(c.modes()), so the changes made by one row do not carry into the next.
TEST_F(RasterModeFlags, FollowTheState) {
  for (const FlagsCase &c : kFlagsCases) {
    SCOPED_TRACE(c.what);
    Use(c.modes());
    c.change(gc);
    const uint32_t flags = __glComputeRasterModeFlags(gc);
    // The actual word is printed in hex so that a failing row shows which bits differ.
    EXPECT_EQ(flags, c.flags) << std::hex << flags;
    // The texture rows set these fields, so they are cleared before the next row.
    gc->texture.current = nullptr;
    gc->texture.active = 0;
  }
}

// The texture's two decisions every path reads, for every pair of filters:
// mipmapped when minification reads the levels past 0, the level of detail
// needed when the filters differ, and perspective kept under the fastest
// hint exactly when the level of detail is needed.
TEST_F(RasterModeFlags, MipmapAndLevelOfDetailFollowTheFilters) {
  // kPerspective is two bits that are always expected together, never one without the other.
  const uint32_t kMipmap = 0x4000000, kLod = 0x1000000, kPerspective = 0x800000 | 0x2000000;
  const GLenum N = GL_NEAREST, L = GL_LINEAR;
  struct Case {
    GLenum minFilter, magFilter;
    bool mipmap, lod;
  } cases[] = {
      {N, N, false, false},
      {L, L, false, false},
      {N, L, false, true},
      {L, N, false, true},
      {GL_NEAREST_MIPMAP_NEAREST, N, true, true},
      {GL_NEAREST_MIPMAP_NEAREST, L, true, true},
      {GL_LINEAR_MIPMAP_NEAREST, N, true, true},
      {GL_LINEAR_MIPMAP_NEAREST, L, true, true},
      {GL_NEAREST_MIPMAP_LINEAR, N, true, true},
      {GL_NEAREST_MIPMAP_LINEAR, L, true, true},
      {GL_LINEAR_MIPMAP_LINEAR, N, true, true},
      {GL_LINEAR_MIPMAP_LINEAR, L, true, true},
  };
  // Twelve filter pairs times three hints gives 36 runs, each on a fresh Rgba16 context.
  for (const Case &c : cases) {
    for (GLenum hint : {GL_FASTEST, GL_DONT_CARE, GL_NICEST}) {
      SCOPED_TRACE(testing::Message() << std::hex << c.minFilter << " / " << c.magFilter
                                      << ", hint " << hint);
      Use(Rgba16());
      UseTexture(gc, c.minFilter, c.magFilter);
      gc->state.hints.perspectiveCorrection = hint;
      const uint32_t flags = __glComputeRasterModeFlags(gc);
      EXPECT_EQ((flags & kMipmap) != 0, c.mipmap);
      EXPECT_EQ((flags & kLod) != 0, c.lod);
      // For example, GL_LINEAR/GL_LINEAR under GL_FASTEST expects 0, and the same pair under
      // GL_DONT_CARE expects both bits. GL_NEAREST/GL_LINEAR expects both bits under every hint,
      // because it needs the level of detail.
      EXPECT_EQ(flags & kPerspective, c.lod || hint != GL_FASTEST ? kPerspective : 0u);
      gc->texture.current = nullptr;
      gc->texture.active = 0;
    }
  }
}

// The pass stores the word where the rasterizer and generated code read it.
TEST_F(RasterModeFlags, ValidationStoresThemInTheShader) {
  // These two enables add 0x10000 and 0x20, per the face-culling and stencil-test rows above.
  gc->state.enables.general |= __GL_CULL_FACE_ENABLE | __GL_STENCIL_TEST_ENABLE;
  // A scissor change is enough to make the pass recompute and store the flags.
  gc->dirtyMask |= __GL_DIRTY_SCISSOR;
  gc->procs.validate(gc);
  // The flags are read from the shader, not recomputed, so this checks what the pass stored.
  EXPECT_EQ(gc->polygon.shader.modeFlags, kRgbaDefaults | 0x10000 | 0x20);
}

}  // namespace
}  // namespace validate_test
