// The object queries: lights, materials, texture environment, generation,
// parameters and levels, evaluator maps, pixel maps and clip planes, each
// through its float and integer forms against the conversion model.
#include <gtest/gtest.h>
#include <math.h>

#include <string>

#include "core/gl_api.h"
#include "core/gl_get_enums.h"
#include "pixels/px_enums.h"
#include "pixels/px_texformat.h"
#include "pixels/px_texture.h"
#include "tests/core/queries/query_fixture.h"
#include "tests/support/counting_imports.h"

namespace query_test {
namespace {

// Adds to QueryTest a paired float and integer check and a refusal check. Each one ends by taking
// the recorded error, so the next check starts from GL_NO_ERROR.
class ObjectQuery : public QueryTest {
 protected:
  // Float and integer forms of one answer against the model; the double
  // form too where the entry has one.
  template <typename Fv, typename Iv>
  void Expect(const Staged &want, Fv fv, Iv iv, const std::string &what, double tolerance = 0) {
    // The tolerance applies only to the float form. The integer form must match the model's
    // conversion exactly.
    ExpectWritten<GLfloat>(AsFloats(want), fv, what + " float", tolerance);
    ExpectWritten<GLint>(AsInts(want), iv, what + " integer");
    // This is checked after both queries, so an error from either one fails here.
    EXPECT_EQ(TakeError(), GLenum(GL_NO_ERROR)) << what;
  }
  // Stages a colour as the context stores it, in buffer units. The reciprocal scales let the model
  // divide back to unit range before converting.
  Staged Color(const GlColor &scaled) {
    Staged s{Kind::kColor, {scaled.r, scaled.g, scaled.b, scaled.a}};
    Recips(s.recip);
    return s;
  }
  // T picks the buffer type. The query must leave the canary buffer unwritten and record exactly
  // `error`.
  template <typename T, typename Get>
  void ExpectRefused(GLenum error, Get get, const std::string &what) {
    ExpectUntouched<T>(get, what);
    EXPECT_EQ(TakeError(), error) << what;
  }
};

// The diffuse colour is read from the light's stored, scaled value, so the model and the context
// work from the same numbers.
TEST_F(ObjectQuery, LightColoursComeBackUnscaled) {
  const GLfloat diffuse[4] = {0.1f, 0.5f, 0.9f, 1};
  glLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse);
  const GlLight &l = gc->state.light.source[2];
  Expect(
      Color(l.diffuse), [](GLfloat *p) { glGetLightfv(GL_LIGHT2, GL_DIFFUSE, p); },
      [](GLint *p) { glGetLightiv(GL_LIGHT2, GL_DIFFUSE, p); }, "diffuse");
  // Within 1e-6 of the values passed in, which shows that the scale applied on storing is undone
  // on reading.
  ExpectWritten<GLfloat>(
      {0.1f, 0.5f, 0.9f, 1}, [](GLfloat *p) { glGetLightfv(GL_LIGHT2, GL_DIFFUSE, p); }, "as set",
      1e-6);
  // Light 0's default specular is white, the others' black.
  Expect(
      Color(gc->state.light.source[0].specular),
      [](GLfloat *p) { glGetLightfv(GL_LIGHT0, GL_SPECULAR, p); },
      [](GLint *p) { glGetLightiv(GL_LIGHT0, GL_SPECULAR, p); }, "specular");
  // Light 7's default ambient, taken from the context rather than written out.
  Expect(
      Color(gc->state.light.source[7].ambient),
      [](GLfloat *p) { glGetLightfv(GL_LIGHT7, GL_AMBIENT, p); },
      [](GLint *p) { glGetLightiv(GL_LIGHT7, GL_AMBIENT, p); }, "ambient");
}

// Position, direction and the scalars are not colours, so the integer form rounds half away from
// zero instead of spreading over the integer range.
TEST_F(ObjectQuery, LightPlainValuesRound) {
  const GLfloat position[4] = {0.5f, -0.5f, 1.4f, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  // Traced through that rule: 0.5 gives 1, -0.5 gives -1, 1.4 gives 1 and 0 stays 0.
  ExpectWritten<GLint>(
      {1, -1, 1, 0}, [](GLint *p) { glGetLightiv(GL_LIGHT0, GL_POSITION, p); }, "position");
  Expect(
      {Kind::kFloat, {0.5f, -0.5f, 1.4f, 0}},
      [](GLfloat *p) { glGetLightfv(GL_LIGHT0, GL_POSITION, p); },
      [](GLint *p) { glGetLightiv(GL_LIGHT0, GL_POSITION, p); }, "position");
  const GLfloat direction[3] = {0.25f, -2.5f, 1};
  glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, direction);
  Expect(
      {Kind::kFloat, {0.25, -2.5, 1}},
      [](GLfloat *p) { glGetLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, p); },
      [](GLint *p) { glGetLightiv(GL_LIGHT1, GL_SPOT_DIRECTION, p); }, "direction");
  // The fractional values exercise rounding: for example, 12.5 reads back as 13 and 45.5 as 46 in
  // the integer form.
  const std::pair<GLenum, GLfloat> scalars[] = {{GL_SPOT_EXPONENT, 12.5f},
                                                {GL_SPOT_CUTOFF, 45.5f},
                                                {GL_CONSTANT_ATTENUATION, 2.5f},
                                                {GL_LINEAR_ATTENUATION, 0.25f},
                                                {GL_QUADRATIC_ATTENUATION, 7}};
  // Each value is read back before the next one is set on the same light.
  for (auto [pname, value] : scalars) {
    glLightf(GL_LIGHT3, pname, value);
    Expect(
        {Kind::kFloat, {value}}, [p = pname](GLfloat *v) { glGetLightfv(GL_LIGHT3, p, v); },
        [p = pname](GLint *v) { glGetLightiv(GL_LIGHT3, p, v); },
        "light scalar " + std::to_string(pname));
  }
}

// A light number one past GL_LIGHT7, one below GL_LIGHT0, and a material-only pname are all
// refused with GL_INVALID_ENUM and write nothing.
TEST_F(ObjectQuery, LightRefusals) {
  ExpectRefused<GLfloat>(
      GL_INVALID_ENUM, [](GLfloat *p) { glGetLightfv(GL_LIGHT0 + 8, GL_DIFFUSE, p); }, "light 8");
  ExpectRefused<GLint>(
      GL_INVALID_ENUM, [](GLint *p) { glGetLightiv(GL_LIGHT0 - 1, GL_DIFFUSE, p); }, "below");
  ExpectRefused<GLint>(
      GL_INVALID_ENUM, [](GLint *p) { glGetLightiv(GL_LIGHT0, GL_EMISSION, p); }, "pname");
}

// The material ambient is normalized, emission is a scaled colour, and shininess and colour
// indexes are plain floats, so each pname goes through a different conversion.
TEST_F(ObjectQuery, MaterialValues) {
  const GLfloat ambient[4] = {0.1f, -0.3f, 0.5f, 1};
  glMaterialfv(GL_BACK, GL_AMBIENT, ambient);
  // Normalized values spread over the integer range as floor(v × 2147482496): 0.5 gives
  // 1073741248, and 1 gives 2147482496.
  Expect(
      {Kind::kNormalized, {0.1f, -0.3f, 0.5f, 1}},
      [](GLfloat *p) { glGetMaterialfv(GL_BACK, GL_AMBIENT, p); },
      [](GLint *p) { glGetMaterialiv(GL_BACK, GL_AMBIENT, p); }, "ambient");
  const GLfloat emission[4] = {0.25f, 0.5f, 0.75f, 1};
  glMaterialfv(GL_FRONT, GL_EMISSION, emission);
  Expect(
      Color(gc->state.light.front.emissive),
      [](GLfloat *p) { glGetMaterialfv(GL_FRONT, GL_EMISSION, p); },
      [](GLint *p) { glGetMaterialiv(GL_FRONT, GL_EMISSION, p); }, "emission");
  glMaterialf(GL_FRONT, GL_SHININESS, 20.5f);
  Expect(
      {Kind::kFloat, {20.5}}, [](GLfloat *p) { glGetMaterialfv(GL_FRONT, GL_SHININESS, p); },
      [](GLint *p) { glGetMaterialiv(GL_FRONT, GL_SHININESS, p); }, "shininess");
  const GLfloat indexes[3] = {1, 2, 3};
  glMaterialfv(GL_FRONT, GL_COLOR_INDEXES, indexes);
  Expect(
      {Kind::kFloat, {1, 2, 3}}, [](GLfloat *p) { glGetMaterialfv(GL_FRONT, GL_COLOR_INDEXES, p); },
      [](GLint *p) { glGetMaterialiv(GL_FRONT, GL_COLOR_INDEXES, p); }, "indexes");
}

// Not colours: an index shift or offset reads back as the number it is.
TEST_F(ObjectQuery, MaterialIndexShiftAndOffsetRound) {
  // Two values per pname. The integer form of -2.5 rounds to -3.
  const std::pair<GLenum, GLfloat> rows[] = {
      {GL_INDEX_SHIFT, 1}, {GL_INDEX_SHIFT, 5}, {GL_INDEX_OFFSET, -2.5f}, {GL_INDEX_OFFSET, 7}};
  for (auto [pname, value] : rows) {
    // The address of the loop's own copy of the value is passed as the one-element array.
    glMaterialfv(GL_BACK, pname, &value);
    Expect(
        {Kind::kFloat, {value}}, [p = pname](GLfloat *v) { glGetMaterialfv(GL_BACK, p, v); },
        [p = pname](GLint *v) { glGetMaterialiv(GL_BACK, p, v); },
        std::to_string(pname) + " " + std::to_string(value));
  }
  // The integer setter must also read back unchanged through the integer getter.
  GLint shift;
  glMateriali(GL_FRONT, GL_INDEX_SHIFT, 1);
  glGetMaterialiv(GL_FRONT, GL_INDEX_SHIFT, &shift);
  EXPECT_EQ(shift, 1);
}

// Reads need a single face, so GL_FRONT_AND_BACK is refused. GL_POSITION belongs to lights, not
// materials.
TEST_F(ObjectQuery, MaterialRefusals) {
  ExpectRefused<GLfloat>(
      GL_INVALID_ENUM, [](GLfloat *p) { glGetMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, p); },
      "both faces");
  ExpectRefused<GLint>(
      GL_INVALID_ENUM, [](GLint *p) { glGetMaterialiv(GL_FRONT, GL_POSITION, p); }, "pname");
}

// The default mode is an enum read as kInt, so the float form holds GL_MODULATE's number.
TEST_F(ObjectQuery, TextureEnvironment) {
  Expect(
      {Kind::kInt, {GL_MODULATE}},
      [](GLfloat *p) { glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, p); },
      [](GLint *p) { glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, p); }, "mode");
  // Only GL_TEXTURE_ENV is accepted as the target, and a texture-generation pname is refused.
  ExpectRefused<GLint>(
      GL_INVALID_ENUM, [](GLint *p) { glGetTexEnviv(GL_TEXTURE_2D, GL_TEXTURE_ENV_MODE, p); },
      "target");
  ExpectRefused<GLint>(
      GL_INVALID_ENUM, [](GLint *p) { glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_GEN_MODE, p); },
      "pname");
}

// The environment colour is kept in the buffer's units: each component
// divided by the buffer's largest value of it.
struct EnvCase {
  // Used as the instance's test name.
  const char *name;
  // Per-channel bit counts of the colour buffer.
  uint32_t redBits, greenBits, blueBits;
};

// The ObjectQuery fixture run once per buffer layout.
class TextureEnvColor : public ObjectQuery, public testing::WithParamInterface<EnvCase> {};

// The colour is written straight into the context in buffer units, so the query must divide by the
// buffer's maxima to return unit values.
TEST_P(TextureEnvColor, ReadsBackThroughTheBufferMaxima) {
  const EnvCase &c = GetParam();
  GlModes m = TestModes();
  // Channels are packed with blue lowest and red highest. For RGB565 this gives blueMask 0x1F,
  // greenMask 0x7E0, redMask 0xF800 and colorBits 16.
  m.redBits = c.redBits, m.greenBits = c.greenBits, m.blueBits = c.blueBits;
  m.blueMask = (1u << c.blueBits) - 1;
  m.greenMask = ((1u << c.greenBits) - 1) << c.blueBits;
  m.redMask = ((1u << c.redBits) - 1) << (c.blueBits + c.greenBits);
  m.colorBits = c.redBits + c.greenBits + c.blueBits;
  Use(m);
  const GlColorBuffer &fb = gc->frontBuffer;
  // The scales must be 2^bits − 1, for example 31 for five bits and 63 for six, before the
  // expected fractions mean anything.
  ASSERT_EQ(fb.redScale, GLfloat((1u << c.redBits) - 1));
  ASSERT_EQ(fb.greenScale, GLfloat((1u << c.greenBits) - 1));
  // Half, a quarter, the whole and three quarters of each scale, which divide back to the want
  // values.
  gc->texture.env[0].color = {fb.redScale * 0.5f, fb.greenScale * 0.25f, fb.blueScale,
                              fb.alphaScale * 0.75f};
  const long double want[4] = {0.5, 0.25, 1, 0.75};
  GLfloat f[4];
  GLint i[4];
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, f);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, i);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(f[k], double(want[k]), 1e-6) << k;
    // The integer form follows the normalized rule: 0.5 gives about 1073741248, and 1 gives about
    // 2147482496, allowing 512 either side.
    EXPECT_NEAR(double(i[k]), floor(double(want[k]) * 2147482496.0), 512) << k;
  }
  EXPECT_EQ(TakeError(), GLenum(GL_NO_ERROR));
}

// Two layouts with different bit counts per channel, so a scale taken from the wrong channel shows
// up.
INSTANTIATE_TEST_SUITE_P(Buffers, TextureEnvColor,
                         testing::Values(EnvCase{"RGB565", 5, 6, 5}, EnvCase{"RGB888", 8, 8, 8}),
                         [](const testing::TestParamInfo<EnvCase> &i) { return i.param.name; });

// Defaults first: the S eye plane is {1, 0, 0, 0}, the T object plane is {0, 1, 0, 0} and the Q
// mode is GL_EYE_LINEAR.
TEST_F(ObjectQuery, TextureGeneration) {
  Expect(
      {Kind::kFloat, {1, 0, 0, 0}}, [](GLfloat *p) { glGetTexGenfv(GL_S, GL_EYE_PLANE, p); },
      [](GLint *p) { glGetTexGeniv(GL_S, GL_EYE_PLANE, p); }, "s eye");
  Expect(
      {Kind::kFloat, {0, 1, 0, 0}}, [](GLfloat *p) { glGetTexGenfv(GL_T, GL_OBJECT_PLANE, p); },
      [](GLint *p) { glGetTexGeniv(GL_T, GL_OBJECT_PLANE, p); }, "t object");
  Expect(
      {Kind::kInt, {GL_EYE_LINEAR}},
      [](GLfloat *p) { glGetTexGenfv(GL_Q, GL_TEXTURE_GEN_MODE, p); },
      [](GLint *p) { glGetTexGeniv(GL_Q, GL_TEXTURE_GEN_MODE, p); }, "q mode");
  // In the integer form the R plane reads as {1, -2, 3, 3}, since 0.5, -1.5 and 2.5 round half
  // away from zero.
  const GLfloat plane[4] = {0.5f, -1.5f, 2.5f, 3};
  glTexGenfv(GL_R, GL_OBJECT_PLANE, plane);
  Expect(
      {Kind::kFloat, {0.5, -1.5, 2.5, 3}},
      [](GLfloat *p) { glGetTexGenfv(GL_R, GL_OBJECT_PLANE, p); },
      [](GLint *p) { glGetTexGeniv(GL_R, GL_OBJECT_PLANE, p); }, "r object");
  // The double form must give the set values exactly.
  ExpectWritten<GLdouble>(
      {0.5, -1.5, 2.5, 3}, [](GLdouble *p) { glGetTexGendv(GL_R, GL_OBJECT_PLANE, p); }, "double");
  // A coordinate past GL_Q and a texture-environment pname are both refused.
  ExpectRefused<GLint>(
      GL_INVALID_ENUM, [](GLint *p) { glGetTexGeniv(GL_Q + 1, GL_EYE_PLANE, p); }, "coord");
  ExpectRefused<GLdouble>(
      GL_INVALID_ENUM, [](GLdouble *p) { glGetTexGendv(GL_S, GL_TEXTURE_ENV_MODE, p); }, "pname");
}

TEST_F(ObjectQuery, TextureParameters) {
  // Default filters and wraps of the 1-D target, read as enum numbers.
  const std::pair<GLenum, GLenum> enums[] = {{GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR},
                                             {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                             {GL_TEXTURE_WRAP_S, GL_REPEAT},
                                             {GL_TEXTURE_WRAP_T, GL_REPEAT}};
  for (auto [pname, value] : enums)
    Expect(
        {Kind::kInt, {(long double)value}},
        [p = pname](GLfloat *v) { glGetTexParameterfv(GL_TEXTURE_1D, p, v); },
        [p = pname](GLint *v) { glGetTexParameteriv(GL_TEXTURE_1D, p, v); },
        "parameter " + std::to_string(pname));
  // The border colour is normalized, so 0.25 reads as 536870624 in the integer form.
  const GLfloat border[4] = {1, 0.5f, 0, 0.25f};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  Expect(
      {Kind::kNormalized, {1, 0.5, 0, 0.25}},
      [](GLfloat *p) { glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, p); },
      [](GLint *p) { glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, p); }, "border");
  // The default priority, 1, spread over the integer range: floor(1 × 2147482496).
  ExpectWritten<GLint>(
      {2147482496}, [](GLint *p) { glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, p); },
      "default priority");
  // Binding name 5 makes its object the one the 2-D queries read, so prioritizing that name to 0.5
  // shows up in the query.
  glBindTexture(GL_TEXTURE_2D, 5);
  const GLuint name = 5;
  const GLclampf half = 0.5f;
  glPrioritizeTextures(1, &name, &half);
  Expect(
      {Kind::kNormalized, {0.5}},
      [](GLfloat *p) { glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, p); },
      [](GLint *p) { glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, p); }, "priority");
  // The resident flag is set directly on the bound object, so both of its values can be read back.
  GlTextureObject *tex = gc->texture.bound[__GL_TEXTURE_2D_INDEX];
  tex->resident = 0;
  Expect(
      {Kind::kInt, {0}},
      [](GLfloat *p) { glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_RESIDENT, p); },
      [](GLint *p) { glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_RESIDENT, p); }, "absent");
  tex->resident = 1;
  Expect(
      {Kind::kInt, {1}},
      [](GLfloat *p) { glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_RESIDENT, p); },
      [](GLint *p) { glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_RESIDENT, p); }, "resident");
  // The proxy target is refused for texture parameters, and a level parameter such as the width is
  // refused as a texture parameter.
  ExpectRefused<GLint>(
      GL_INVALID_ENUM,
      [](GLint *p) { glGetTexParameteriv(GL_PROXY_TEXTURE_2D, GL_TEXTURE_WRAP_S, p); }, "proxy");
  ExpectRefused<GLint>(
      GL_INVALID_ENUM, [](GLint *p) { glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WIDTH, p); },
      "pname");
}

TEST_F(ObjectQuery, TextureLevelParameters) {
  // Levels are empty until images are defined.
  const std::pair<GLenum, long double> empty[] = {
      {GL_TEXTURE_WIDTH, 0},      {GL_TEXTURE_HEIGHT, 0},   {GL_TEXTURE_BORDER, 0},
      {GL_TEXTURE_COMPONENTS, 1}, {GL_TEXTURE_RED_SIZE, 0}, {GL_TEXTURE_INTENSITY_SIZE, 0}};
  // Level 10 of every target, proxies included, has no image. It reads 0 for every size but 1 for
  // the components.
  for (GLenum target : {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_PROXY_TEXTURE_1D, GL_PROXY_TEXTURE_2D})
    for (auto [pname, value] : empty)
      Expect(
          {Kind::kInt, {value}},
          [t = target, p = pname](GLfloat *v) { glGetTexLevelParameterfv(t, 10, p, v); },
          [t = target, p = pname](GLint *v) { glGetTexLevelParameteriv(t, 10, p, v); },
          "empty " + std::to_string(target) + " " + std::to_string(pname));
  // A 1-D level with a border is kept 2 x border + 1 rows high, and its
  // height reads 1; the components are the internal format as asked for and
  // the sizes those of the storage format it chose.
  struct LevelCase {
    // The target and the arguments passed to define the level.
    GLenum target;
    GLint level, width, height, border;
    GLenum internal;
    long double sizes[6];  // red, green, blue, alpha, luminance, intensity
  };
  // Each width or height is a power of two plus twice the border: for example, 18 = 16 + 2 and 34
  // = 32 + 2.
  const LevelCase cases[] = {
      {GL_TEXTURE_1D, 2, 10, 1, 1, GL_RGB4, {8, 8, 8, 0, 0, 0}},
      {GL_TEXTURE_2D, 0, 18, 10, 1, GL_RGBA16, {8, 8, 8, 8, 0, 0}},
      {GL_TEXTURE_2D, 1, 4, 2, 0, GL_LUMINANCE4_ALPHA4, {0, 0, 0, 8, 8, 0}},
      {GL_TEXTURE_1D, 0, 8, 1, 0, GL_INTENSITY4, {0, 0, 0, 0, 0, 8}},
      {GL_PROXY_TEXTURE_2D, 3, 34, 18, 1, GL_ALPHA16, {0, 0, 0, 8, 0, 0}},
  };
  const GLenum sizes[6] = {GL_TEXTURE_RED_SIZE,   GL_TEXTURE_GREEN_SIZE,
                           GL_TEXTURE_BLUE_SIZE,  GL_TEXTURE_ALPHA_SIZE,
                           GL_TEXTURE_LUMINANCE_SIZE, GL_TEXTURE_INTENSITY_SIZE};
  for (const LevelCase &c : cases) {
    // Only GL_TEXTURE_1D goes through glTexImage1D, so the proxy 2-D case is defined with
    // glTexImage2D.
    const bool oneD = c.target == GL_TEXTURE_1D;
    if (oneD)
      glTexImage1D(c.target, c.level, GLint(c.internal), c.width, c.border, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    else
      glTexImage2D(c.target, c.level, GLint(c.internal), c.width, c.height, c.border, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    // A failed definition would make every read below meaningless, so the case stops here.
    ASSERT_EQ(TakeError(), GLenum(GL_NO_ERROR));
    // The components read back as the internal format's own enum number.
    std::vector<std::pair<GLenum, long double>> want = {{GL_TEXTURE_WIDTH, c.width},
                                                        {GL_TEXTURE_HEIGHT, c.height},
                                                        {GL_TEXTURE_BORDER, c.border},
                                                        {GL_TEXTURE_COMPONENTS, c.internal}};
    // The six sizes are appended in the order of `sizes`, matching LevelCase::sizes.
    for (int i = 0; i < 6; ++i) want.push_back({sizes[i], c.sizes[i]});
    for (auto [pname, value] : want)
      Expect(
          {Kind::kInt, {value}},
          [&c, p = pname](GLfloat *v) { glGetTexLevelParameterfv(c.target, c.level, p, v); },
          [&c, p = pname](GLint *v) { glGetTexLevelParameteriv(c.target, c.level, p, v); },
          std::to_string(c.target) + " level " + std::to_string(c.level) + " " +
              std::to_string(pname));
  }
}

// One query with a bad argument, and the error it must record.
struct LevelRefusal {
  GLenum target;
  GLint level;
  GLenum pname;
  GLenum error;
};

// Each row has more than one bad argument, so the error it expects shows which argument is checked
// first. Level 10 was accepted above, so 11 is out of range.
TEST_F(ObjectQuery, TextureLevelRefusalsInTheirOrder) {
  const LevelRefusal rows[] = {
      {GL_TEXTURE_ENV, 11, 0, GL_INVALID_ENUM},  // the target before the level
      {GL_TEXTURE_2D, -1, 0, GL_INVALID_VALUE},  // the level before the pname
      {GL_TEXTURE_1D, 11, GL_TEXTURE_WIDTH, GL_INVALID_VALUE},
      {GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_PRIORITY, GL_INVALID_ENUM},
  };
  // The integer and float forms must refuse in the same way.
  for (const LevelRefusal &r : rows) {
    ExpectRefused<GLint>(
        r.error, [&](GLint *p) { glGetTexLevelParameteriv(r.target, r.level, r.pname, p); },
        "level " + std::to_string(r.level));
    ExpectRefused<GLfloat>(
        r.error, [&](GLfloat *p) { glGetTexLevelParameterfv(r.target, r.level, r.pname, p); },
        "level " + std::to_string(r.level));
  }
}

TEST_F(ObjectQuery, EvaluatorMaps) {
  const GLfloat points[6] = {0.5f, -1.5f, 2.25f, 3, 4.5f, -5.5f};
  // Domain 0.5 to 2.5, stride 3 and order 2, so the six points are two vertices of three
  // coordinates.
  glMap1f(GL_MAP1_VERTEX_3, 0.5f, 2.5f, 3, 2, points);
  Expect(
      {Kind::kFloat, {0.5, -1.5, 2.25, 3, 4.5, -5.5}},
      [](GLfloat *v) { glGetMapfv(GL_MAP1_VERTEX_3, GL_COEFF, v); },
      [](GLint *v) { glGetMapiv(GL_MAP1_VERTEX_3, GL_COEFF, v); }, "map1 coefficients");
  // The order reads as a count, and the domain as the two floats given.
  Expect(
      {Kind::kInt, {2}}, [](GLfloat *v) { glGetMapfv(GL_MAP1_VERTEX_3, GL_ORDER, v); },
      [](GLint *v) { glGetMapiv(GL_MAP1_VERTEX_3, GL_ORDER, v); }, "map1 order");
  Expect(
      {Kind::kFloat, {0.5, 2.5}}, [](GLfloat *v) { glGetMapfv(GL_MAP1_VERTEX_3, GL_DOMAIN, v); },
      [](GLint *v) { glGetMapiv(GL_MAP1_VERTEX_3, GL_DOMAIN, v); }, "map1 domain");
  ExpectWritten<GLdouble>(
      {0.5, 2.5}, [](GLdouble *v) { glGetMapdv(GL_MAP1_VERTEX_3, GL_DOMAIN, v); }, "dv");

  // Two u by three v points of one component: six values, u fastest apart.
  GLfloat grid[6];
  Values want;
  // The grid runs -0.5, -0.25, 0, 0.25, 0.5, 0.75.
  for (int i = 0; i < 6; ++i) grid[i] = 0.25f * GLfloat(i) - 0.5f;
  // u runs from -1 to 1 with stride 3 and order 2, and v from 2 to 4 with stride 1 and order 3. So
  // the point (u, v) is grid[u × 3 + v].
  glMap2f(GL_MAP2_INDEX, -1, 1, 3, 2, 2, 4, 1, 3, grid);
  // Built u outer and v inner, which matches the grid's packing here.
  for (int u = 0; u < 2; ++u)
    for (int v = 0; v < 3; ++v) want.push_back(grid[u * 3 + v]);
  Expect(
      {Kind::kFloat, want}, [](GLfloat *v) { glGetMapfv(GL_MAP2_INDEX, GL_COEFF, v); },
      [](GLint *v) { glGetMapiv(GL_MAP2_INDEX, GL_COEFF, v); }, "map2 coefficients");
  // The order reads u then v, and the domain reads u1, u2, v1, v2.
  Expect(
      {Kind::kInt, {2, 3}}, [](GLfloat *v) { glGetMapfv(GL_MAP2_INDEX, GL_ORDER, v); },
      [](GLint *v) { glGetMapiv(GL_MAP2_INDEX, GL_ORDER, v); }, "map2 order");
  Expect(
      {Kind::kFloat, {-1, 1, 2, 4}}, [](GLfloat *v) { glGetMapfv(GL_MAP2_INDEX, GL_DOMAIN, v); },
      [](GLint *v) { glGetMapiv(GL_MAP2_INDEX, GL_DOMAIN, v); }, "map2 domain");
  // An untouched map: order 1 over [0, 1] with its default value.
  Expect(
      {Kind::kFloat, {0, 0, 0, 1}},
      [](GLfloat *v) { glGetMapfv(GL_MAP1_TEXTURE_COORD_4, GL_COEFF, v); },
      [](GLint *v) { glGetMapiv(GL_MAP1_TEXTURE_COORD_4, GL_COEFF, v); }, "default");
  // The target after GL_MAP1_VERTEX_4 and the pname after GL_DOMAIN are both refused.
  ExpectRefused<GLfloat>(
      GL_INVALID_ENUM, [](GLfloat *v) { glGetMapfv(GL_MAP1_VERTEX_4 + 1, GL_ORDER, v); }, "target");
  ExpectRefused<GLint>(
      GL_INVALID_ENUM, [](GLint *v) { glGetMapiv(GL_MAP2_VERTEX_4, GL_DOMAIN + 1, v); }, "query");
}

// GL_PIXEL_MAP_I_TO_R is a colour map: the float form gives the values as set, while the integer
// forms truncate.
TEST_F(ObjectQuery, PixelMapsConvertByTheirKind) {
  const GLfloat toRed[4] = {0, 0.75f, 1, 0.5f};
  glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 4, toRed);
  ExpectWritten<GLfloat>(
      {0, 0.75f, 1, 0.5f}, [](GLfloat *v) { glGetPixelMapfv(GL_PIXEL_MAP_I_TO_R, v); }, "fv");
  // Truncated, not scaled: 0.75 gives 0.
  ExpectWritten<GLuint>(
      {0, 0, 1, 0}, [](GLuint *v) { glGetPixelMapuiv(GL_PIXEL_MAP_I_TO_R, v); }, "uiv");
  ExpectWritten<GLushort>(
      {0, 0, 1, 0}, [](GLushort *v) { glGetPixelMapusv(GL_PIXEL_MAP_I_TO_R, v); }, "usv");
  // 70000 does not fit in an unsigned short, so the usv form keeps only its low 16 bits, 4464.
  const GLuint toIndex[2] = {7, 70000};
  glPixelMapuiv(GL_PIXEL_MAP_I_TO_I, 2, toIndex);
  ExpectWritten<GLfloat>(
      {7, 70000}, [](GLfloat *v) { glGetPixelMapfv(GL_PIXEL_MAP_I_TO_I, v); }, "fv");
  ExpectWritten<GLuint>(
      {7, 70000}, [](GLuint *v) { glGetPixelMapuiv(GL_PIXEL_MAP_I_TO_I, v); }, "uiv");
  ExpectWritten<GLushort>(
      {7, 70000 & 0xFFFF}, [](GLushort *v) { glGetPixelMapusv(GL_PIXEL_MAP_I_TO_I, v); }, "usv");
  // The default maps: one entry, 0.
  ExpectWritten<GLfloat>(
      {0}, [](GLfloat *v) { glGetPixelMapfv(GL_PIXEL_MAP_A_TO_A, v); }, "default");
  // ExpectWritten takes no error, so the queries above are checked for errors here.
  EXPECT_EQ(TakeError(), GLenum(GL_NO_ERROR));
  // The maps just outside GL_PIXEL_MAP_I_TO_I through GL_PIXEL_MAP_A_TO_A are refused.
  ExpectRefused<GLfloat>(
      GL_INVALID_ENUM, [](GLfloat *v) { glGetPixelMapfv(GL_PIXEL_MAP_A_TO_A + 1, v); }, "map");
  ExpectRefused<GLuint>(
      GL_INVALID_ENUM, [](GLuint *v) { glGetPixelMapuiv(GL_PIXEL_MAP_I_TO_I - 1, v); }, "map");
}

// With the identity model-view, the plane reads back exactly as passed.
TEST_F(ObjectQuery, ClipPlanesInEyeSpace) {
  const GLdouble equation[4] = {1, -2.5, 3, 4.25};
  glClipPlane(GL_CLIP_PLANE3, equation);
  ExpectWritten<GLdouble>(
      {1, -2.5, 3, 4.25}, [](GLdouble *v) { glGetClipPlane(GL_CLIP_PLANE3, v); }, "plane 3");
  // The plane is transformed when it is set, so the scale must come before glClipPlane.
  glMatrixMode(GL_MODELVIEW);
  glScalef(2, 2, 2);
  glClipPlane(GL_CLIP_PLANE5, equation);
  // By the inverse of the model-view: halved x, y and z terms.
  ExpectWritten<GLdouble>(
      {0.5, -1.25, 1.5, 4.25}, [](GLdouble *v) { glGetClipPlane(GL_CLIP_PLANE5, v); }, "plane 5");
  EXPECT_EQ(TakeError(), GLenum(GL_NO_ERROR));
  // Plane 6 is one past GL_CLIP_PLANE5 and is refused.
  ExpectRefused<GLdouble>(
      GL_INVALID_ENUM, [](GLdouble *v) { glGetClipPlane(GL_CLIP_PLANE0 + 6, v); }, "plane 6");
}

}  // namespace
}  // namespace query_test

namespace query_test {
namespace {

// glPixelMapfv then glGetPixelMapfv gives the values back, in every map
// (the index maps hold whole numbers).
TEST_F(ObjectQuery, PixelMapsRoundTrip) {
  // Steps through every map as consecutive enum values, the same range whose ends are refused
  // above.
  for (GLenum map = GL_PIXEL_MAP_I_TO_I; map <= GL_PIXEL_MAP_A_TO_A; ++map) {
    // The index maps get the whole numbers 1, 4, …, 46, and the others get i / 15, running from 0
    // to 1.
    const bool index = map == GL_PIXEL_MAP_I_TO_I || map == GL_PIXEL_MAP_S_TO_S;
    std::vector<GLfloat> values;
    for (int i = 0; i < 16; ++i) values.push_back(index ? GLfloat(i * 3 + 1) : GLfloat(i) / 15);
    // Sixteen entries replace each map's one-entry default.
    glPixelMapfv(map, 16, values.data());
    ExpectWritten<GLfloat>(
        values, [map](GLfloat *v) { glGetPixelMapfv(map, v); }, "map " + std::to_string(map));
    EXPECT_EQ(TakeError(), GLenum(GL_NO_ERROR));
  }
}

}  // namespace
}  // namespace query_test
