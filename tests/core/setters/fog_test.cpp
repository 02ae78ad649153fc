// The fog entries: values as given, the mode and index as integers, the
// colour clamped and scaled with its derived copies, the linear factor, and
// the one mark they make.
#include <gtest/gtest.h>

#include <limits.h>
#include <math.h>

#include <string>

#include "core/context.h"
#include "core/gl_api.h"
#include "core/s_setters.h"
#include "tests/core/setters/setters_fixture.h"

namespace setters_test {
namespace {

// One row gives the calls made on a settled context, the checks on the stored fog state, and
// optionally a visual to bind first.
struct FogCase {
  const char *name;
  void (*command)();
  void (*check)(const GlFogState &fog);
  // Null keeps the fixture's default visual. ColorIndex8 and ColorIndex4 bind index buffers of 8
  // and 4 bits.
  GlModes (*modes)() = nullptr;
};

class Fog : public SetterTest, public testing::WithParamInterface<FogCase> {};

TEST_P(Fog, StoresAndMarksGeneric) {
  const FogCase &c = GetParam();
  // The visual is bound before Settle, so the settled state is the chosen visual's own.
  if (c.modes) Rebind(c.modes());
  // The context is settled first so that the exact masks checked below can only have been set by
  // the command.
  Settle();
  c.command();
  EXPECT_EQ(TakeError(), GLenum(GL_NO_ERROR));
  // Every fog pname leaves exactly the generic mark and no table mark, and beginMode is expected
  // at __GL_VALIDATE_PENDING.
  EXPECT_EQ(gc->dirtyMask, __GL_DIRTY_GENERIC);
  EXPECT_EQ(gc->tableDirtyMask, 0u);
  EXPECT_EQ(gc->beginMode, __GL_VALIDATE_PENDING);
  c.check(gc->state.fog);
}

// ModeTruncated passes 2048.7, which truncates to 2048. That is GL_EXP's value, 0x0800, so the
// float is accepted as that mode.
const FogCase kFog[] = {
    {"ModeTruncated", [] { glFogf(GL_FOG_MODE, 2048.7f); },
     [](const GlFogState &f) { EXPECT_EQ(f.mode, GLenum(GL_EXP)); }},
    {"ModeExp2", [] { glFogi(GL_FOG_MODE, GL_EXP2); },
     [](const GlFogState &f) { EXPECT_EQ(f.mode, GLenum(GL_EXP2)); }},
    {"LinearModeDerivesTheFactor", [] { glFogi(GL_FOG_MODE, GL_LINEAR); },
     [](const GlFogState &f) {
       // Switching to linear alone computes the factor from the current start and end.
       EXPECT_EQ(f.mode, GLenum(GL_LINEAR));
       EXPECT_EQ(f.oneOverEMinusS, 1.0f);  // start 0, end 1
     }},
    {"LinearRangeAfterEachValue",
     [] {
       glFogi(GL_FOG_MODE, GL_LINEAR);
       glFogf(GL_FOG_START, 3.0f);
       glFogf(GL_FOG_END, 5.0f);
     },
     [](const GlFogState &f) {
       EXPECT_EQ(f.start, 3.0f);
       EXPECT_EQ(f.end, 5.0f);
       // In linear mode the factor is recomputed after each value: once both are set it is 1 / (5
       // - 3) = 0.5.
       EXPECT_EQ(f.oneOverEMinusS, 0.5f);
     }},
    {"LinearEmptyRangeGivesZero",
     [] {
       glFogi(GL_FOG_MODE, GL_LINEAR);
       // Start 1 equals the default end 1, so the range is empty and the factor is stored as 0
       // rather than as the result of a division.
       glFogi(GL_FOG_START, 1);
     },
     [](const GlFogState &f) { EXPECT_EQ(f.oneOverEMinusS, 0.0f); }},
    {"OtherModesLeaveTheFactor",
     [] {
       glFogi(GL_FOG_MODE, GL_LINEAR);
       // Once the mode is exponential, new start and end values leave the factor at 1, the value
       // computed while the mode was linear with start 0 and end 1.
       glFogi(GL_FOG_MODE, GL_EXP);
       glFogf(GL_FOG_START, 3.0f);
       glFogf(GL_FOG_END, 5.0f);
     },
     [](const GlFogState &f) { EXPECT_EQ(f.oneOverEMinusS, 1.0f); }},
    {"FactorAtTheModeChange",
     [] {
       // Start and end are set while the mode is not linear. The factor is computed only when the
       // mode changes: 1 / (2 - (-2)) = 0.25.
       glFogf(GL_FOG_START, -2.0f);
       glFogf(GL_FOG_END, 2.0f);
       // The enum is passed as a float and read back as the integer mode.
       glFogf(GL_FOG_MODE, GLfloat(GL_LINEAR));
     },
     [](const GlFogState &f) { EXPECT_EQ(f.oneOverEMinusS, 0.25f); }},
    {"DensityZero", [] { glFogf(GL_FOG_DENSITY, 0.0f); },
     [](const GlFogState &f) { EXPECT_EQ(f.density, 0.0f); }},
    {"DensityInteger", [] { glFogi(GL_FOG_DENSITY, 3); },
     [](const GlFogState &f) { EXPECT_EQ(f.density, 3.0f); }},
    {"StartAndEndAsGiven",
     [] {
       GLfloat v = -7.5f;
       glFogfv(GL_FOG_START, &v);
       GLint i = 9;
       glFogiv(GL_FOG_END, &i);
     },
     [](const GlFogState &f) {
       EXPECT_EQ(f.start, -7.5f);
       EXPECT_EQ(f.end, 9.0f);
     }},
    {"IndexEightBits", [] { glFogf(GL_FOG_INDEX, 300.9f); },
     [](const GlFogState &f) {
       // 300.9 truncates to 300, and an 8-bit buffer keeps 300 & 0xFF = 44 in both copies. The
       // rows below expect 255 for 1e20 and 0 for NaN in the same buffer.
       EXPECT_EQ(f.index, 44.0f);
       EXPECT_EQ(f.indexByte, 44);
     },
     ColorIndex8},
    {"IndexFourBitsNegative", [] { glFogi(GL_FOG_INDEX, -1); },
     [](const GlFogState &f) {
       // A 4-bit buffer keeps the low four bits of -1, which is 15.
       EXPECT_EQ(f.index, 15.0f);
       EXPECT_EQ(f.indexByte, 15);
     },
     ColorIndex4},
    {"IndexHugeIsDefined", [] { glFogf(GL_FOG_INDEX, 1e20f); },
     [](const GlFogState &f) { EXPECT_EQ(f.index, 255.0f); }, ColorIndex8},
    {"IndexNaNIsZero", [] { glFogf(GL_FOG_INDEX, kNaN); },
     [](const GlFogState &f) { EXPECT_EQ(f.index, 0.0f); }, ColorIndex8},
    // The RGBA test visual keeps 16 index bits; the byte copy keeps the low 8.
    {"IndexWideBuffer", [] { glFogi(GL_FOG_INDEX, 0x12345); },
     [](const GlFogState &f) {
       // 0x12345 keeps its low 16 bits, 0x2345, and the byte copy holds 0x45.
       EXPECT_EQ(f.index, GLfloat(0x2345));
       EXPECT_EQ(f.indexByte, 0x45);
     }},
    // The 5-6-5 buffer draws red and blue in 0 .. 31 and green in 0 .. 63.
    {"ColorClampedScaledAndDerived",
     [] {
       GLfloat c[4] = {1.5f, -0.2f, 0.5f, 1.0f};
       glFogfv(GL_FOG_COLOR, c);
     },
     [](const GlFogState &f) {
       // Each component is clamped to 0 .. 1 and then scaled to 0 .. 255: red 1.5 gives 255, green
       // -0.2 gives 0, blue 0.5 gives 127.5, and alpha 1 gives 255.
       EXPECT_EQ(f.color.r, 255.0f);
       EXPECT_EQ(f.color.g, 0.0f);
       EXPECT_EQ(f.color.b, 127.5f);
       EXPECT_EQ(f.color.a, 255.0f);
       // The scaled copy maps 255 to 31 for red and blue, so a blue of 127.5 becomes 15.5.
       EXPECT_NEAR(f.scaledColor[0], 31.0f, 1e-4);
       EXPECT_EQ(f.scaledColor[1], 0.0f);
       EXPECT_NEAR(f.scaledColor[2], 15.5f, 1e-4);
       // The byte copy truncates, so 127.5 becomes 127.
       EXPECT_EQ(f.color8[0], 255);
       EXPECT_EQ(f.color8[1], 0);
       EXPECT_EQ(f.color8[2], 127);
     }},
    {"ColorGreenInItsOwnRange",
     [] {
       GLfloat c[4] = {0.0f, 0.5f, 0.0f, 0.0f};
       glFogfv(GL_FOG_COLOR, c);
     },
     [](const GlFogState &f) {
       // Green scales to 0 .. 63, so 0.5 gives 31.5. The byte copy still comes from the 0 .. 255
       // value 127.5 and is 127.
       EXPECT_NEAR(f.scaledColor[1], 31.5f, 1e-4);
       EXPECT_EQ(f.color8[1], 127);
     }},
    {"ColorIntegers",
     [] {
       GLint c[4] = {INT_MAX, INT_MIN, INT_MAX / 2, -1};
       glFogiv(GL_FOG_COLOR, c);
     },
     [](const GlFogState &f) {
       // Integer components map INT_MAX to 1 and INT_MIN to 0 or below before clamping. INT_MAX /
       // 2 lands near 0.5, and -1 lands just below zero and clamps to alpha 0.
       EXPECT_EQ(f.color.r, 255.0f);
       EXPECT_EQ(f.color.g, 0.0f);
       EXPECT_NEAR(f.color.b, 127.5f, 1e-3);
       EXPECT_EQ(f.color.a, 0.0f);
       EXPECT_EQ(f.color8[0], 255);
       EXPECT_EQ(f.color8[1], 0);
     }},
};

// Each kFog row becomes its own test instance.
INSTANTIATE_TEST_SUITE_P(Entries, Fog, testing::ValuesIn(kFog), CaseName<FogCase>);

// The values the vector entries read, by pname; the integer forms agree.
struct CountCase {
  GLenum pname;
  // -1 is expected where a family does not take the pname; otherwise the value is the number of
  // values the vector entry reads.
  GLint fog, light, lightModel, material;
};

class ParameterCounts : public testing::TestWithParam<CountCase> {};

// The float and integer forms of each family are held to the same count.
TEST_P(ParameterCounts, OfEachFamily) {
  const CountCase &c = GetParam();
  EXPECT_EQ(__glFogfv_size(c.pname), c.fog);
  EXPECT_EQ(__glFogiv_size(c.pname), c.fog);
  EXPECT_EQ(__glLightfv_size(c.pname), c.light);
  EXPECT_EQ(__glLightiv_size(c.pname), c.light);
  EXPECT_EQ(__glLightModelfv_size(c.pname), c.lightModel);
  EXPECT_EQ(__glLightModeliv_size(c.pname), c.lightModel);
  EXPECT_EQ(__glMaterialfv_size(c.pname), c.material);
  EXPECT_EQ(__glMaterialiv_size(c.pname), c.material);
}

// The rows include the pnames just outside each family's range, such as GL_FOG_INDEX - 1,
// GL_FOG_COLOR + 1, GL_AMBIENT - 1 and GL_LIGHT_MODEL_AMBIENT + 1, to pin both ends. Material
// takes GL_AMBIENT, GL_DIFFUSE and GL_SPECULAR but not GL_POSITION, takes 3 values for
// GL_COLOR_INDEXES, and no family takes GL_INDEX_SHIFT or GL_INDEX_OFFSET.
INSTANTIATE_TEST_SUITE_P(
    Pnames, ParameterCounts,
    testing::Values(CountCase{GL_FOG_INDEX, 1, -1, -1, -1},
                    CountCase{GL_FOG_DENSITY, 1, -1, -1, -1},
                    CountCase{GL_FOG_START, 1, -1, -1, -1}, CountCase{GL_FOG_END, 1, -1, -1, -1},
                    CountCase{GL_FOG_MODE, 1, -1, -1, -1}, CountCase{GL_FOG_COLOR, 4, -1, -1, -1},
                    CountCase{GL_FOG_INDEX - 1, -1, -1, -1, -1},
                    CountCase{GL_FOG_COLOR + 1, -1, -1, -1, -1},
                    CountCase{GL_AMBIENT, -1, 4, -1, 4}, CountCase{GL_DIFFUSE, -1, 4, -1, 4},
                    CountCase{GL_SPECULAR, -1, 4, -1, 4}, CountCase{GL_POSITION, -1, 4, -1, -1},
                    CountCase{GL_SPOT_DIRECTION, -1, 3, -1, -1},
                    CountCase{GL_SPOT_EXPONENT, -1, 1, -1, -1},
                    CountCase{GL_SPOT_CUTOFF, -1, 1, -1, -1},
                    CountCase{GL_CONSTANT_ATTENUATION, -1, 1, -1, -1},
                    CountCase{GL_LINEAR_ATTENUATION, -1, 1, -1, -1},
                    CountCase{GL_QUADRATIC_ATTENUATION, -1, 1, -1, -1},
                    CountCase{GL_AMBIENT - 1, -1, -1, -1, -1},
                    CountCase{GL_QUADRATIC_ATTENUATION + 1, -1, -1, -1, -1},
                    CountCase{GL_LIGHT_MODEL_LOCAL_VIEWER, -1, -1, 1, -1},
                    CountCase{GL_LIGHT_MODEL_TWO_SIDE, -1, -1, 1, -1},
                    CountCase{GL_LIGHT_MODEL_AMBIENT, -1, -1, 4, -1},
                    CountCase{GL_LIGHT_MODEL_AMBIENT + 1, -1, -1, -1, -1},
                    CountCase{GL_EMISSION, -1, -1, -1, 4}, CountCase{GL_SHININESS, -1, -1, -1, 1},
                    CountCase{GL_AMBIENT_AND_DIFFUSE, -1, -1, -1, 4},
                    CountCase{GL_COLOR_INDEXES, -1, -1, -1, 3},
                    CountCase{GL_INDEX_SHIFT, -1, -1, -1, -1},
                    CountCase{GL_INDEX_OFFSET, -1, -1, -1, -1}));

}  // namespace
}  // namespace setters_test
