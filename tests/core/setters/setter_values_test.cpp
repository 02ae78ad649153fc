// What the accepted setters store, and the dirty and table bits they mark:
// the colour-buffer, depth, stencil, line, point, polygon, hint, shading and
// cull-point entries. Each row starts from a settled context of its visual.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <tuple>

#include "core/context.h"
#include "core/gl_api.h"
#include "tests/core/setters/setters_fixture.h"

namespace setters_test {
namespace {

// One row of the shared store test: a setter call, the dirty and table-dirty words it must leave,
// a check of the stored values, and an optional visual to rebind to first; a null `modes` keeps
// the fixture's default visual.
struct StoreCase {
  const char *name;
  void (*command)();
  uint32_t dirty;
  uint32_t tables;
  void (*check)(const GlContext *gc);
  // Defaulted so rows without a visual can leave the field out.
  GlModes (*modes)() = nullptr;
};

class Stores : public SetterTest, public testing::WithParamInterface<StoreCase> {};

// Each row runs alone: rebind if asked, settle so both dirty words start at zero, call the setter
// once, then compare every mark exactly, so a setter that sets one extra bit fails the row.
TEST_P(Stores, TheValueAndItsMarks) {
  const StoreCase &c = GetParam();
  // Rebind comes before Settle so that the replaced context, not the old one, is the one settled.
  if (c.modes) Rebind(c.modes());
  Settle();
  c.command();
  // Every row here is an accepted call, so any recorded error fails it.
  EXPECT_EQ(TakeError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(gc->dirtyMask, c.dirty);
  EXPECT_EQ(gc->tableDirtyMask, c.tables);
  // The begin mode must become validate-pending exactly when some dirty bit is expected; rows with
  // a dirty word of 0 (clear colour, clear index, index material) require it to stay
  // __GL_NOT_IN_BEGIN.
  EXPECT_EQ(gc->beginMode, c.dirty ? __GL_VALIDATE_PENDING : __GL_NOT_IN_BEGIN);
  c.check(gc);
}

// Exact comparison with no tolerance; the expected values the rows pass (0, 1, -1, 0.25, 0.5) are
// all exactly representable.
void ExpectColor(const GlColor &c, float r, float g, float b, float a) {
  EXPECT_EQ(c.r, r);
  EXPECT_EQ(c.g, g);
  EXPECT_EQ(c.b, b);
  EXPECT_EQ(c.a, a);
}

constexpr uint32_t kGeneric = __GL_DIRTY_GENERIC;

const StoreCase kColorBuffer[] = {
    {"AlphaFuncClampsAbove", [] { glAlphaFunc(GL_LESS, 2.0f); }, kGeneric,
     __GL_TABLE_DIRTY_ALPHA_TEST,
     [](const GlContext *gc) {
       // The alpha reference is clamped to [0, 1]: 2.0 becomes 1.0, -1.0 becomes 0.0, 0.25 is
       // kept, and NaN is stored as 0.0.
       EXPECT_EQ(gc->state.raster.alphaFunction, GLenum(GL_LESS));
       EXPECT_EQ(gc->state.raster.alphaReference, 1.0f);
     }},
    {"AlphaFuncClampsBelow", [] { glAlphaFunc(GL_NEVER, -1.0f); }, kGeneric,
     __GL_TABLE_DIRTY_ALPHA_TEST,
     [](const GlContext *gc) {
       EXPECT_EQ(gc->state.raster.alphaFunction, GLenum(GL_NEVER));
       EXPECT_EQ(gc->state.raster.alphaReference, 0.0f);
     }},
    {"AlphaFuncKeepsInside", [] { glAlphaFunc(GL_ALWAYS, 0.25f); }, kGeneric,
     __GL_TABLE_DIRTY_ALPHA_TEST,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.raster.alphaReference, 0.25f); }},
    {"AlphaFuncNaNIsZero", [] { glAlphaFunc(GL_GEQUAL, kNaN); }, kGeneric,
     __GL_TABLE_DIRTY_ALPHA_TEST,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.raster.alphaReference, 0.0f); }},
    {"BlendFuncEnds", [] { glBlendFunc(GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_DST_ALPHA); },
     kGeneric, 0,
     [](const GlContext *gc) {
       // Blend and logic-op rows only expect the generic bit and no table bit, unlike the alpha,
       // index and stencil tests.
       EXPECT_EQ(gc->state.raster.blendSrc, GLenum(GL_SRC_ALPHA_SATURATE));
       EXPECT_EQ(gc->state.raster.blendDst, GLenum(GL_ONE_MINUS_DST_ALPHA));
     }},
    {"BlendFuncZeroOne", [] { glBlendFunc(GL_ZERO, GL_SRC_COLOR); }, kGeneric, 0,
     [](const GlContext *gc) {
       EXPECT_EQ(gc->state.raster.blendSrc, GLenum(GL_ZERO));
       EXPECT_EQ(gc->state.raster.blendDst, GLenum(GL_SRC_COLOR));
     }},
    {"ClearAccumClamps", [] { glClearAccum(2.0f, -2.0f, 0.5f, kNaN); }, kGeneric, 0,
     [](const GlContext *gc) { ExpectColor(gc->state.accum.clear, 1, -1, 0.5f, -1); }},
    {"ClearColorClampsAndMarksNothing", [] { glClearColor(1.5f, -0.5f, 0.25f, kNaN); }, 0, 0,
     [](const GlContext *gc) { ExpectColor(gc->state.raster.clear, 1, 0, 0.25f, 0); }},
    {"ClearIndexKeepsSixteenths", [] { glClearIndex(3.7f); }, 0, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.raster.clearIndex, 3.6875f); }, ColorIndex4},
    {"ClearIndexMasksToTheBuffer", [] { glClearIndex(17.0f); }, 0, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.raster.clearIndex, 1.0f); }, ColorIndex4},
    {"ClearIndexEightBits", [] { glClearIndex(300.0625f); }, 0, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.raster.clearIndex, 44.0625f); }, ColorIndex8},
    {"ClearIndexHugeIsDefined", [] { glClearIndex(kInf); }, 0, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.raster.clearIndex, 15.9375f); }, ColorIndex4},
    {"ClearIndexNaNIsZero", [] { glClearIndex(kNaN); }, 0, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.raster.clearIndex, 0.0f); }, ColorIndex4},
    {"ColorMaskBytes", [] { glColorMask(0, 1, 2, 0); }, kGeneric, 0,
     [](const GlContext *gc) {
       // Each mask is stored as 0 or 1, so the value 2 passed for blue reads back as 1. The
       // clear-accum row above clamps to [-1, 1] with NaN as -1, while clear colour clamps to [0,
       // 1] with NaN as 0 and marks nothing.
       const GlRasterState &r = gc->state.raster;
       EXPECT_EQ(r.rMask, 0);
       EXPECT_EQ(r.gMask, 1);
       EXPECT_EQ(r.bMask, 1);
       EXPECT_EQ(r.aMask, 0);
     }},
    {"IndexFuncAndReference", [] { glIndexFuncVLX(GL_NOTEQUAL, 3.5f); }, kGeneric,
     __GL_TABLE_DIRTY_INDEX_TEST,
     [](const GlContext *gc) {
       // The index reference is kept with its fraction. The index-mask rows below keep only the
       // visual's index bits: 0xFFFFFFF5 & 0xF = 0x5 and 0x1234 & 0xFF = 0x34.
       EXPECT_EQ(gc->state.raster.indexFunction, GLenum(GL_NOTEQUAL));
       EXPECT_EQ(gc->state.raster.indexReference, 3.5f);
     }},
    {"IndexMaskFourBits", [] { glIndexMask(0xFFFFFFF5u); }, kGeneric, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.raster.writeMask, 0x5u); }, ColorIndex4},
    {"IndexMaskEightBits", [] { glIndexMask(0x1234u); }, kGeneric, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.raster.writeMask, 0x34u); }, ColorIndex8},
    {"LogicOpSet", [] { glLogicOp(GL_SET); }, kGeneric, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.raster.logicOp, GLenum(GL_SET)); }},
    {"LogicOpClear", [] { glLogicOp(GL_CLEAR); }, kGeneric, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.raster.logicOp, GLenum(GL_CLEAR)); }},
};

// Each row becomes a test named ColorBuffer/Stores.TheValueAndItsMarks/<row name>.
INSTANTIATE_TEST_SUITE_P(ColorBuffer, Stores, testing::ValuesIn(kColorBuffer), CaseName<StoreCase>);

// The draw buffer in force and as requested, on double- and single-buffered
// visuals.
struct DrawBufferCase {
  const char *name;
  // The value passed to glDrawBuffer, which must read back unchanged from drawBufferReturn.
  GLenum request;
  bool doubleBuffered;
  // The value expected in drawBuffer after the request is mapped to what the visual has.
  GLenum inForce;
};

class DrawBuffer : public SetterTest, public testing::WithParamInterface<DrawBufferCase> {};

TEST_P(DrawBuffer, StoresTheBufferInForceBesideTheRequest) {
  const DrawBufferCase &c = GetParam();
  // The default visual is double-buffered, so only the single-buffered rows rebind.
  if (!c.doubleBuffered) Rebind(RgbaSingle());
  Settle();
  glDrawBuffer(c.request);
  EXPECT_EQ(TakeError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(gc->state.raster.drawBuffer, c.inForce);
  EXPECT_EQ(gc->state.raster.drawBufferReturn, c.request);
  // Only the generic bit is checked here, not the table word or the begin mode.
  EXPECT_EQ(gc->dirtyMask, kGeneric);
}

// On the double-buffered visual FRONT_LEFT maps to FRONT, BACK_LEFT to BACK and LEFT to
// FRONT_AND_BACK. On the single-buffered one every listed request other than NONE maps to FRONT,
// while the request itself is still kept.
INSTANTIATE_TEST_SUITE_P(
    Requests, DrawBuffer,
    testing::Values(DrawBufferCase{"None", GL_NONE, true, GL_NONE},
                    DrawBufferCase{"FrontLeft", GL_FRONT_LEFT, true, GL_FRONT},
                    DrawBufferCase{"Front", GL_FRONT, true, GL_FRONT},
                    DrawBufferCase{"BackLeft", GL_BACK_LEFT, true, GL_BACK},
                    DrawBufferCase{"Back", GL_BACK, true, GL_BACK},
                    DrawBufferCase{"Left", GL_LEFT, true, GL_FRONT_AND_BACK},
                    DrawBufferCase{"FrontAndBack", GL_FRONT_AND_BACK, true, GL_FRONT_AND_BACK},
                    DrawBufferCase{"SingleFront", GL_FRONT, false, GL_FRONT},
                    DrawBufferCase{"SingleLeft", GL_LEFT, false, GL_FRONT},
                    DrawBufferCase{"SingleFrontAndBack", GL_FRONT_AND_BACK, false, GL_FRONT},
                    DrawBufferCase{"SingleNone", GL_NONE, false, GL_NONE}),
    CaseName<DrawBufferCase>);

// Depth and stencil rows on the default 8-bit stencil: clear depth is clamped to [0, 1] and kept
// as a double (0.1 reads back as the double 0.1). Clear stencil is masked to 8 bits, so 0x1234
// gives 0x34 and -1 gives 0xFF. Depth func and depth mask mark only __GL_DIRTY_DEPTH.
const StoreCase kDepthStencil[] = {
    {"ClearDepthClampsAbove", [] { glClearDepth(2.0); }, kGeneric, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.depth.clear, 1.0); }},
    {"ClearDepthClampsBelow", [] { glClearDepth(-1.0); }, kGeneric, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.depth.clear, 0.0); }},
    {"ClearDepthKeepsDoublePrecision", [] { glClearDepth(0.1); }, kGeneric, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.depth.clear, 0.1); }},
    {"ClearStencilMasks", [] { glClearStencil(0x1234); }, kGeneric, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.stencil.clear, 0x34); }},
    {"ClearStencilNegative", [] { glClearStencil(-1); }, kGeneric, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.stencil.clear, 0xFF); }},
    {"DepthFunc", [] { glDepthFunc(GL_GEQUAL); }, __GL_DIRTY_DEPTH, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.depth.testFunc, GLenum(GL_GEQUAL)); }},
    {"DepthMaskOff", [] { glDepthMask(0); }, __GL_DIRTY_DEPTH, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.depth.writeEnable, 0); }},
    {"StencilFuncClampsReference", [] { glStencilFunc(GL_EQUAL, 300, ~0u); }, kGeneric,
     __GL_TABLE_DIRTY_STENCIL_FUNC,
     [](const GlContext *gc) {
       // The reference is clamped, not masked: 300 becomes 255, where masking would give 44. The
       // mask ~0 keeps its low 8 bits, 255.
       EXPECT_EQ(gc->state.stencil.testFunc, GLenum(GL_EQUAL));
       EXPECT_EQ(gc->state.stencil.reference, 255);
       EXPECT_EQ(gc->state.stencil.mask, 255);
     }},
    {"StencilFuncNegativeReference", [] { glStencilFunc(GL_NEVER, -5, 0xF0Fu); }, kGeneric,
     __GL_TABLE_DIRTY_STENCIL_FUNC,
     [](const GlContext *gc) {
       // A negative reference clamps to 0, and the mask 0xF0F keeps 0x0F.
       EXPECT_EQ(gc->state.stencil.reference, 0);
       EXPECT_EQ(gc->state.stencil.mask, 0x0F);
     }},
    {"StencilMaskMasks", [] { glStencilMask(0x1FFu); }, kGeneric, __GL_TABLE_DIRTY_STENCIL_FUNC,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.stencil.writeMask, 0xFF); }},
    {"StencilOpAllThree", [] { glStencilOp(GL_INVERT, GL_INCR, GL_DECR); }, kGeneric,
     __GL_TABLE_DIRTY_STENCIL_OP,
     [](const GlContext *gc) {
       // The three stencil-op rows below, and the stencil-mask row above, mark a table bit besides
       // the generic bit; the write mask 0x1FF is stored as 0xFF.
       EXPECT_EQ(gc->state.stencil.fail, GLenum(GL_INVERT));
       EXPECT_EQ(gc->state.stencil.depthFail, GLenum(GL_INCR));
       EXPECT_EQ(gc->state.stencil.depthPass, GLenum(GL_DECR));
     }},
    {"StencilOpZeroReplaceKeep", [] { glStencilOp(GL_ZERO, GL_REPLACE, GL_KEEP); }, kGeneric,
     __GL_TABLE_DIRTY_STENCIL_OP,
     [](const GlContext *gc) {
       EXPECT_EQ(gc->state.stencil.fail, GLenum(GL_ZERO));
       EXPECT_EQ(gc->state.stencil.depthFail, GLenum(GL_REPLACE));
       EXPECT_EQ(gc->state.stencil.depthPass, GLenum(GL_KEEP));
     }},
};

INSTANTIATE_TEST_SUITE_P(DepthStencil, Stores, testing::ValuesIn(kDepthStencil),
                         CaseName<StoreCase>);

const StoreCase kPrimitives[] = {
    {"LineStippleFactorBelow", [] { glLineStipple(0, 0xAAAA); }, __GL_DIRTY_LINE, 0,
     [](const GlContext *gc) {
       // The repeat factor is clamped to [1, 256]: 0 and -7 become 1, 1000 becomes 256, 37 is
       // kept. The pattern is stored as given.
       EXPECT_EQ(gc->state.line.stippleRepeat, 1);
       EXPECT_EQ(gc->state.line.stipple, 0xAAAA);
     }},
    {"LineStippleFactorAbove", [] { glLineStipple(1000, 0x0F0F); }, __GL_DIRTY_LINE, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.line.stippleRepeat, 256); }},
    {"LineStippleFactorNegative", [] { glLineStipple(-7, 0x0F0F); }, __GL_DIRTY_LINE, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.line.stippleRepeat, 1); }},
    {"LineStippleFactorInside", [] { glLineStipple(37, 0x0F0F); }, __GL_DIRTY_LINE, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.line.stippleRepeat, 37); }},
    {"CullFace", [] { glCullFace(GL_FRONT_AND_BACK); }, __GL_DIRTY_POLYGON, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.polygon.cull, GLenum(GL_FRONT_AND_BACK)); }},
    {"FrontFace", [] { glFrontFace(GL_CW); }, __GL_DIRTY_POLYGON, 0,
     [](const GlContext *gc) {
       EXPECT_EQ(gc->state.polygon.frontFaceDirection, GLenum(GL_CW));
     }},
    {"PolygonModeFrontPoint", [] { glPolygonMode(GL_FRONT, GL_POINT); },
     __GL_DIRTY_POLYGON | __GL_DIRTY_POINT, 0,
     [](const GlContext *gc) {
       // Only the named face changes; the back mode stays at its GL_FILL default. Choosing
       // GL_POINT adds __GL_DIRTY_POINT to the polygon bit.
       EXPECT_EQ(gc->state.polygon.frontMode, GLenum(GL_POINT));
       EXPECT_EQ(gc->state.polygon.backMode, GLenum(GL_FILL));
     }},
    {"PolygonModeBackLine", [] { glPolygonMode(GL_BACK, GL_LINE); },
     __GL_DIRTY_POLYGON | __GL_DIRTY_LINE, 0,
     [](const GlContext *gc) {
       // GL_LINE adds __GL_DIRTY_LINE instead, while GL_FILL in the row below marks only the
       // polygon bit.
       EXPECT_EQ(gc->state.polygon.frontMode, GLenum(GL_FILL));
       EXPECT_EQ(gc->state.polygon.backMode, GLenum(GL_LINE));
     }},
    {"PolygonModeBothLine", [] { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); },
     __GL_DIRTY_POLYGON | __GL_DIRTY_LINE, 0,
     [](const GlContext *gc) {
       EXPECT_EQ(gc->state.polygon.frontMode, GLenum(GL_LINE));
       EXPECT_EQ(gc->state.polygon.backMode, GLenum(GL_LINE));
     }},
    {"PolygonModeFill", [] { glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); }, __GL_DIRTY_POLYGON, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.polygon.backMode, GLenum(GL_FILL)); }},
    {"PolygonOffset", [] { glPolygonOffset(2.0f, -3.0f); }, __GL_DIRTY_POLYGON, 0,
     [](const GlContext *gc) {
       // Offset factor and units are stored unclamped, including a negative unit.
       EXPECT_EQ(gc->state.polygon.factor, 2.0f);
       EXPECT_EQ(gc->state.polygon.units, -3.0f);
     }},
    {"ShadeModelFlat", [] { glShadeModel(GL_FLAT); }, kGeneric, 0,
     [](const GlContext *gc) { EXPECT_EQ(gc->state.light.shadingModel, GLenum(GL_FLAT)); }},
};

INSTANTIATE_TEST_SUITE_P(Primitives, Stores, testing::ValuesIn(kPrimitives), CaseName<StoreCase>);

// Widths and sizes: the request kept, the aliased size a whole number of
// pixels up to 2048, the smooth size a step of 0.125 within [0.5, 10].
struct SizeCase {
  const char *name;
  // The value passed to the setter, which must read back exactly.
  GLfloat request;
  // Expected aliased form: rounded to nearest, at least 1 and at most 2048.
  int32_t aliased;
  // Expected smooth form: clamped to [0.5, 10], then rounded to the nearest 0.125.
  GLfloat smooth;
};

// The two entries that keep a size: how each is called and where it keeps
// the three forms.
struct SizeEntry {
  const char *name;
  // Calls the entry with one size, so both setters share a single signature.
  void (*set)(GLfloat);
  uint32_t dirty;
  // Each accessor reads one of the three stored forms from the context.
  GLfloat (*requested)(const GlContext *gc);
  int32_t (*aliased)(const GlContext *gc);
  GLfloat (*smooth)(const GlContext *gc);
};

// Both entries share the same table of sizes, so every case runs for line width and for point
// size.
const SizeEntry kSizeEntries[] = {
    {"LineWidth", [](GLfloat w) { glLineWidth(w); }, __GL_DIRTY_LINE,
     [](const GlContext *gc) { return gc->state.line.requestedWidth; },
     [](const GlContext *gc) { return gc->state.line.aliasedWidth; },
     [](const GlContext *gc) { return gc->state.line.smoothWidth; }},
    {"PointSize", [](GLfloat s) { glPointSize(s); }, __GL_DIRTY_POINT,
     [](const GlContext *gc) { return gc->state.point.requestedSize; },
     [](const GlContext *gc) { return gc->state.point.aliasedSize; },
     [](const GlContext *gc) { return gc->state.point.smoothSize; }},
};

class Sizes : public SetterTest,
              public testing::WithParamInterface<std::tuple<SizeEntry, SizeCase>> {};

// Unlike the other tests, this one calls no Settle before the setter, so its exact dirty check
// rests on the state SetUp leaves.
TEST_P(Sizes, KeepsTheRequestAndBothDrawnForms) {
  const SizeEntry &e = std::get<0>(GetParam());
  const SizeCase &c = std::get<1>(GetParam());
  e.set(c.request);
  EXPECT_EQ(TakeError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(e.requested(gc), c.request);
  EXPECT_EQ(e.aliased(gc), c.aliased);
  EXPECT_EQ(e.smooth(gc), c.smooth);
  EXPECT_EQ(gc->dirtyMask, e.dirty);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, Sizes,
    testing::Combine(
        testing::ValuesIn(kSizeEntries),
        testing::Values(SizeCase{"Tiny", 1e-30f, 1, 0.5f}, SizeCase{"BelowMinimum", 0.3f, 1, 0.5f},
                        SizeCase{"Minimum", 0.5f, 1, 0.5f}, SizeCase{"BelowOne", 0.99f, 1, 1.0f},
                        SizeCase{"One", 1.0f, 1, 1.0f}, SizeCase{"RoundsDown", 2.49f, 2, 2.5f},
                        SizeCase{"RoundsUp", 2.5f, 3, 2.5f}, SizeCase{"Step", 3.06f, 3, 3.0f},
                        SizeCase{"NextStep", 3.07f, 3, 3.125f},
                        SizeCase{"Maximum", 10.0f, 10, 10.0f},
                        SizeCase{"Hundred", 100.0f, 100, 10.0f},
                        SizeCase{"JustBelowLimit", 2047.4f, 2047, 10.0f},
                        SizeCase{"RoundsToLimit", 2047.6f, 2048, 10.0f},
                        SizeCase{"BeyondLimit", 1e9f, 2048, 10.0f},
                        SizeCase{"Largest", 3.4e38f, 2048, 10.0f},
                        SizeCase{"Infinity", INFINITY, 2048, 10.0f})),
    [](const testing::TestParamInfo<std::tuple<SizeEntry, SizeCase>> &info) {
      // Joins the entry and case names, for example LineWidthRoundsUp.
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// Each hint marks the group whose procedures it chooses between.
struct HintCase {
  GLenum target;
  // A pointer to the one hint field the target must change, so a single test body covers every
  // target.
  GLenum GlHintState::*field;
  uint32_t dirty;
};

class Hints : public SetterTest, public testing::WithParamInterface<HintCase> {};

TEST_P(Hints, StoreEachModeAndMarkTheirGroup) {
  const HintCase &c = GetParam();
  // Each mode is checked from a freshly settled context, so marks from the previous mode cannot
  // satisfy the next check.
  for (GLenum mode : {GL_NICEST, GL_FASTEST, GL_DONT_CARE}) {
    Settle();
    GlHintState before = gc->state.hints;
    glHint(c.target, mode);
    EXPECT_EQ(TakeError(), GLenum(GL_NO_ERROR));
    // Only the target's field may differ from the copy taken before the call; the byte comparison
    // fails if the hint touches any other field.
    GlHintState expected = before;
    expected.*c.field = mode;
    EXPECT_EQ(memcmp(&gc->state.hints, &expected, sizeof expected), 0);
    EXPECT_EQ(gc->dirtyMask, c.dirty);
    // Every hint row expects a nonzero dirty word, so validation is always pending here.
    EXPECT_EQ(gc->beginMode, __GL_VALIDATE_PENDING);
  }
}

// Perspective correction and fog mark the generic bit; each smooth hint marks its own primitive's
// bit.
INSTANTIATE_TEST_SUITE_P(
    Targets, Hints,
    testing::Values(
        HintCase{GL_PERSPECTIVE_CORRECTION_HINT, &GlHintState::perspectiveCorrection, kGeneric},
        HintCase{GL_POINT_SMOOTH_HINT, &GlHintState::pointSmooth, __GL_DIRTY_POINT},
        HintCase{GL_LINE_SMOOTH_HINT, &GlHintState::lineSmooth, __GL_DIRTY_LINE},
        HintCase{GL_POLYGON_SMOOTH_HINT, &GlHintState::polygonSmooth, __GL_DIRTY_POLYGON},
        HintCase{GL_FOG_HINT, &GlHintState::fog, kGeneric}));

const StoreCase kExtensions[] = {
    {"CullEyePosition",
     [] {
       // An eye position with w of 0 is stored as given.
       GLfloat v[4] = {1, 2, 3, 0};
       glCullParameterfvVLX(GL_CULL_VERTEX_EYE_POSITION_VLX, v);
     },
     kGeneric, 0,
     [](const GlContext *gc) {
       const GlCoord &p = gc->transform.cullEyePos;
       EXPECT_TRUE(p.x == 1 && p.y == 2 && p.z == 3 && p.w == 0);
       // Setting the eye position leaves the object-position flag at 0.
       EXPECT_EQ(gc->transform.cullObjPosInForce, 0);
     }},
    {"CullObjectPosition",
     [] {
       GLfloat v[4] = {-1, -2, -3, 1};
       glCullParameterfvVLX(GL_CULL_VERTEX_OBJECT_POSITION_VLX, v);
     },
     kGeneric, 0,
     [](const GlContext *gc) {
       const GlCoord &p = gc->transform.cullObjPos;
       EXPECT_TRUE(p.x == -1 && p.y == -2 && p.z == -3 && p.w == 1);
       // Setting the object position sets the flag to 1.
       EXPECT_EQ(gc->transform.cullObjPosInForce, 1);
     }},
    {"CullObjectThenEyePosition",
     [] {
       // The double entries store floats: 0.1 compares equal to 0.1f, and 1e300, beyond float
       // range, is checked as infinity.
       GLdouble object[4] = {4, 5, 6, 1}, eye[4] = {0.1, 0.2, 0.3, 1e300};
       glCullParameterdvVLX(GL_CULL_VERTEX_OBJECT_POSITION_VLX, object);
       glCullParameterdvVLX(GL_CULL_VERTEX_EYE_POSITION_VLX, eye);
     },
     kGeneric, 0,
     [](const GlContext *gc) {
       const GlCoord &o = gc->transform.cullObjPos;
       EXPECT_TRUE(o.x == 4 && o.y == 5 && o.z == 6 && o.w == 1);
       const GlCoord &e = gc->transform.cullEyePos;
       EXPECT_TRUE(e.x == 0.1f && e.y == 0.2f && e.z == 0.3f && e.w == INFINITY);
       // The later eye call clears the flag that the object call set, while the object position
       // itself is kept.
       EXPECT_EQ(gc->transform.cullObjPosInForce, 0);
     }},
    {"IndexMaterial", [] { glIndexMaterialVLX(GL_BACK, GL_INDEX_OFFSET); }, 0, 0,
     [](const GlContext *gc) {
       // Index material stores face and parameter yet marks nothing, so by the shared test its
       // begin mode must stay __GL_NOT_IN_BEGIN.
       EXPECT_EQ(gc->state.light.indexMaterialFace, GLenum(GL_BACK));
       EXPECT_EQ(gc->state.light.indexMaterialParam, GLenum(GL_INDEX_OFFSET));
     }},
};

// Same naming as the other Stores suites, under the Extensions prefix.
INSTANTIATE_TEST_SUITE_P(Extensions, Stores, testing::ValuesIn(kExtensions), CaseName<StoreCase>);

}  // namespace
}  // namespace setters_test
