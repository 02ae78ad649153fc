/*
 * Defines the raster state space the key check draws from. Each dimension is a table row: a list
 * of named choices, each with a GL value and a weight. A state stores one choice index per
 * dimension. A seeded generator picks choices by weight to draw whole states or vary parts of one,
 * and helpers name states and their differences for findings. StateSetter turns a state into GL
 * calls on the current context. Per texture name it remembers the image last uploaded, so an image
 * is sent again only when the state asks for a different one.
 */
#include "tests/codegen/keys_raster/raster_state.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/gl_api.h"
#include "pixels/px_texformat.h"
#include "tests/codegen/keys_common.h"

// Values of the standard the driver's headers do not name.
#ifndef GL_AND
#define GL_AND 0x1501
#define GL_AND_REVERSE 0x1502
#define GL_AND_INVERTED 0x1504
#define GL_NOOP 0x1505
#define GL_XOR 0x1506
#define GL_OR 0x1507
#define GL_NOR 0x1508
#define GL_EQUIV 0x1509
#define GL_OR_REVERSE 0x150B
#define GL_COPY_INVERTED 0x150C
#define GL_OR_INVERTED 0x150D
#define GL_NAND 0x150E
#endif
#ifndef GL_RGB5
#define GL_RGB5 0x8050
#endif
#ifndef GL_RGBA4
#define GL_RGBA4 0x8056
#endif

namespace keys_test {
namespace {

using keys_common::Enable;
using keys_common::Mix;

// Each enumerator is the index of its row in kDimensions and of its entry in RasterState::v.
// DrawState checks only that the counts agree, so a row moved in one and not the other misnames
// every later dimension.
enum Dim : size_t {
  kShade, kLighting, kTwoSided, kDepthTest, kDepthFunc, kDepthMask, kDepthRange,
  kStencilTest, kStencilFunc, kStencilFail, kStencilDepthFail, kStencilPass, kStencilRef,
  kStencilWriteMask,
  kAlphaTest, kAlphaFunc, kAlphaRef,
  kBlend, kBlendSrc, kBlendDst,
  kLogicOpEnable, kLogicOp, kDither, kColorMask, kIndexMask,
  kFog, kFogHint, kFogMode, kFogColor,
  kTexture, kTexName, kTexFormat, kTexPalette, kTexWidthLog2, kTexHeightLog2, kTexMipmaps,
  kTexelCopy, kMinFilter, kMagFilter, kWrapS, kWrapT, kTexEnv, kEnvColor, kPerspectiveHint,
  kDrawBuffer, kStipple, kOffset, kOffsetAmount, kFrontMode, kBackMode, kCull, kCullFace,
  kFrontFace, kViewport, kPolygonSmooth, kScissor,
  kDimCount
};

// C names a choice by its enumerant's own spelling, so StateOf matches "GL_LESS", not "less", and
// gives it weight 1. W sets the weight explicitly.
#define C(e) {#e, e, 1}
#define W(e, w) {#e, e, w}

const std::vector<Choice> kOnOff = {{"off", 0, 1}, {"on", 1, 1}};
// Weights are relative: here off is drawn three times in four.
const std::vector<Choice> kMostlyOff = {{"off", 0, 3}, {"on", 1, 1}};
// For what sends a state to the spanlet chain: most states should still
// reach the generated span code.
const std::vector<Choice> kRarelyOn = {{"off", 0, 6}, {"on", 1, 1}};
const std::vector<Choice> kFuncs = {C(GL_NEVER),   C(GL_LESS),   C(GL_EQUAL),  C(GL_LEQUAL),
                                    C(GL_GREATER), C(GL_NOTEQUAL), C(GL_GEQUAL), C(GL_ALWAYS)};
const std::vector<Choice> kStencilOps = {C(GL_KEEP), C(GL_ZERO), C(GL_REPLACE),
                                         C(GL_INCR), C(GL_DECR), C(GL_INVERT)};
const std::vector<Choice> kFourLevels = {{"0", 0, 1}, {"1", 1, 1}, {"2", 2, 1}, {"3", 3, 1}};
const std::vector<Choice> kLog2 = {{"0", 0, 1}, {"1", 1, 2}, {"2", 2, 2}, {"3", 3, 2},
                                   {"4", 4, 2}, {"5", 5, 1}, {"6", 6, 1}};
const std::vector<Choice> kWraps = {C(GL_REPEAT), C(GL_CLAMP)};

// Each row gives the name and the choices, then whether the value is only read while drawing,
// which must not change the procedures picked. The optional last flag marks rows whose later
// choices keep a state away from the generated span code. DrawState holds such rows at their first
// choice when span code is wanted, so that first choice must be the one that reaches it.
const std::vector<Dimension> kDimensions = {
    {"shade", {C(GL_FLAT), C(GL_SMOOTH)}, false},
    {"lighting", kMostlyOff, false},
    {"two-sided lighting", kMostlyOff, false},
    {"depth test", {{"off", 0, 1}, {"on", 1, 2}}, false},
    {"depth func", kFuncs, false},
    {"depth mask", kOnOff, false},
    {"depth range", kFourLevels, true},
    {"stencil test", kRarelyOn, false, true},
    {"stencil func", kFuncs, false},
    {"stencil fail", kStencilOps, false},
    {"stencil depth fail", kStencilOps, false},
    {"stencil pass", kStencilOps, false},
    {"stencil ref", kFourLevels, true},
    {"stencil write mask", {{"0xFF", 0xFF, 3}, {"0x0F", 0x0F, 1}, {"0", 0, 1}}, false},
    {"alpha test", kRarelyOn, false, true},
    {"alpha func", kFuncs, false},
    {"alpha ref", kFourLevels, true},
    {"blend", kMostlyOff, false},
    // Weighted towards the pairs the MMX body blends itself.
    {"blend src",
     {C(GL_ZERO), C(GL_ONE), C(GL_DST_COLOR), C(GL_ONE_MINUS_DST_COLOR), W(GL_SRC_ALPHA, 6),
      W(GL_ONE_MINUS_SRC_ALPHA, 3), C(GL_DST_ALPHA), C(GL_ONE_MINUS_DST_ALPHA),
      W(GL_SRC_ALPHA_SATURATE, 3)},
     false},
    {"blend dst",
     {W(GL_ZERO, 3), W(GL_ONE, 3), C(GL_SRC_COLOR), C(GL_ONE_MINUS_SRC_COLOR), W(GL_SRC_ALPHA, 3),
      W(GL_ONE_MINUS_SRC_ALPHA, 5), C(GL_DST_ALPHA), C(GL_ONE_MINUS_DST_ALPHA)},
     false},
    {"logic op", kRarelyOn, false, true},
    {"logic op func",
     {C(GL_CLEAR), C(GL_AND), C(GL_AND_REVERSE), C(GL_COPY), C(GL_AND_INVERTED), C(GL_NOOP),
      C(GL_XOR), C(GL_OR), C(GL_NOR), C(GL_EQUIV), C(GL_INVERT), C(GL_OR_REVERSE),
      C(GL_COPY_INVERTED), C(GL_OR_INVERTED), C(GL_NAND), C(GL_SET)},
     false},
    {"dither", kOnOff, false},
    {"colour mask", {{"rgba", 15, 16}, {"none", 0, 1}, {"rgb", 7, 1}, {"r", 1, 1}, {"ga", 10, 1}},
     false, true},
    {"index mask", {{"all", -1, 6}, {"none", 0, 1}, {"0x0F", 0x0F, 1}}, false, true},
    {"fog", kMostlyOff, false},
    {"fog hint", {W(GL_FASTEST, 3), C(GL_NICEST)}, false},
    {"fog mode", {C(GL_LINEAR), C(GL_EXP), C(GL_EXP2)}, true},
    {"fog colour", kFourLevels, true},
    {"texture", {{"off", 0, 3}, {"2D", 2, 2}, {"1D", 1, 1}}, false},
    {"texture name", {{"1", 1, 1}, {"2", 2, 1}, {"3", 3, 1}}, true},
    {"texture format",
     {C(GL_LUMINANCE), C(GL_LUMINANCE_ALPHA), W(GL_RGB, 2), W(GL_RGBA, 2), C(GL_INTENSITY),
      C(GL_ALPHA), C(GL_RGB5), C(GL_RGBA4), C(GL_COLOR_INDEX8_EXT)},
     false},
    {"palette format",
     {C(GL_RGBA), C(GL_RGB), C(GL_ALPHA), C(GL_LUMINANCE), C(GL_LUMINANCE_ALPHA),
      C(GL_INTENSITY)},
     false},
    {"texture width log2", kLog2, false},
    {"texture height log2", kLog2, false},
    {"mipmaps", {{"complete", 1, 4}, {"level 0 only", 0, 1}}, false},
    // Level 0 copied in the frame buffer's format, which the generated span
    // code copies as pixels (set by the check: no entry makes it).
    {"texel copy", {{"none", 0, 3}, {"frame-buffer format", 1, 1}}, false},
    {"min filter",
     {W(GL_NEAREST, 2), W(GL_LINEAR, 2), C(GL_NEAREST_MIPMAP_NEAREST), C(GL_LINEAR_MIPMAP_NEAREST),
      C(GL_NEAREST_MIPMAP_LINEAR), C(GL_LINEAR_MIPMAP_LINEAR)},
     false},
    {"mag filter", {C(GL_NEAREST), C(GL_LINEAR)}, false},
    {"wrap s", kWraps, false},
    {"wrap t", kWraps, false},
    {"texture env", {C(GL_MODULATE), C(GL_DECAL), C(GL_BLEND), C(GL_REPLACE), C(GL_ADD)}, false},
    {"env colour", kFourLevels, true},
    {"perspective hint", {C(GL_FASTEST), C(GL_NICEST)}, false},
    {"draw buffer", {W(GL_BACK, 10), W(GL_FRONT, 2), W(GL_FRONT_AND_BACK, 2), C(GL_NONE)}, false,
     true},
    {"polygon stipple", kRarelyOn, false, true},
    {"polygon offset", kRarelyOn, false, true},
    {"offset amount", kFourLevels, true},
    {"front mode", {W(GL_FILL, 6), C(GL_LINE), C(GL_POINT)}, false},
    {"back mode", {W(GL_FILL, 6), C(GL_LINE), C(GL_POINT)}, false},
    {"cull", kMostlyOff, false},
    {"cull face", {C(GL_FRONT), C(GL_BACK), C(GL_FRONT_AND_BACK)}, false},
    {"front face", {C(GL_CCW), C(GL_CW)}, false},
    {"viewport", {{"window", 0, 8}, {"part outside", 1, 1}, {"far outside", 2, 1}}, false, true},
    {"polygon smooth", {{"off", 0, 8}, {"on", 1, 1}}, false, true},
    {"scissor", kMostlyOff, false},
};

#undef C
#undef W

// A weighted pick: r falls in [0, total), and each choice takes a run of weight values in table
// order. For kMostlyOff (weights 3, 1), r of 0 to 2 gives off and r of 3 gives on.
uint8_t DrawChoice(const Dimension &d, Rng &rng) {
  uint32_t total = 0;
  for (const Choice &c : d.choices) total += c.weight;
  uint32_t r = rng.Below(total);
  for (size_t i = 0; i < d.choices.size(); i++) {
    if (r < d.choices[i].weight) return uint8_t(i);
    r -= d.choices[i].weight;
  }
  // Reached only if the runs end before r, which a nonzero total rules out.
  return 0;
}

// Deterministic texels: the image's content is not what the routines are
// chosen by.
const GLubyte *Texels() {
  // Large enough for the largest image drawn, 64 by 64 RGBA texels (log2 sizes go up to 6), and
  // for a 256-entry RGBA palette.
  static GLubyte texels[64 * 64 * 4];
  static bool made = false;
  if (!made) {
    // Filled on the first call only, so every upload in a run reads the same bytes.
    for (size_t i = 0; i < sizeof texels; i++) texels[i] = GLubyte(i * 37 + (i >> 8) * 11);
    made = true;
  }
  return texels;
}

}  // namespace

// splitmix64, its start mixed so that neighbouring seeds do not give the
// same sequence one step apart.
Rng::Rng(uint64_t seed) : s_(Mix(seed + 0x632BE59BD9B4E019ull)) {}

// Advances the state by a fixed odd step and returns the top 32 bits of its mix.
uint32_t Rng::Next() { return uint32_t(Mix(s_ += 0x9E3779B97F4A7C15ull) >> 32); }

const std::vector<Dimension> &Dimensions() { return kDimensions; }

// A linear search by name that returns -1 when nothing matches; StateOf turns that into an abort.
int DimensionNamed(const char *name) {
  for (size_t d = 0; d < kDimCount; d++)
    if (strcmp(kDimensions[d].name, name) == 0) return int(d);
  return -1;
}

// v holds choice indexes, not GL values; this maps the index to the choice's value. Index 1 of
// depth func, for example, gives GL_LESS.
int32_t RasterState::Value(size_t dimension) const {
  return kDimensions[dimension].choices[v[dimension]].value;
}

RasterState DrawState(Rng &rng, bool spanCode) {
  if (kDimensions.size() != kDimCount) {
    fprintf(stderr, "the table of dimensions and their names disagree\n");
    abort();
  }
  RasterState s;
  s.v.resize(kDimCount);
  // With spanCode set, rows that leave the span code keep their first choice and draw nothing from
  // rng. The same seed therefore gives a different sequence of states with and without it.
  for (size_t d = 0; d < kDimCount; d++)
    s.v[d] = spanCode && kDimensions[d].awayFromSpanCode ? 0 : DrawChoice(kDimensions[d], rng);
  return s;
}

// Every dimension not named keeps its first choice, and a dimension named twice takes the last
// one. An unknown dimension (d of -1 skips the loop) or an unknown choice aborts with both names
// printed.
RasterState StateOf(const std::vector<std::pair<const char *, const char *>> &choices) {
  RasterState s;
  s.v.assign(kDimCount, 0);
  for (const auto &[dimension, choice] : choices) {
    const int d = DimensionNamed(dimension);
    bool found = false;
    for (size_t c = 0; d >= 0 && c < kDimensions[size_t(d)].choices.size(); c++)
      if (strcmp(kDimensions[size_t(d)].choices[c].name, choice) == 0) {
        s.v[size_t(d)] = uint8_t(c);
        found = true;
      }
    if (!found) {
      fprintf(stderr, "no choice %s of %s\n", choice, dimension);
      abort();
    }
  }
  return s;
}

// Moves to a different choice, chosen evenly among the others. With 3 choices and the current one
// at 2, Below(2) gives 0 or 1, so the index becomes (2+1+0)%3 = 0 or (2+1+1)%3 = 1, never 2. A
// dimension with one choice comes back unchanged.
RasterState VaryOne(const RasterState &s, size_t dimension, Rng &rng) {
  RasterState out = s;
  const size_t choices = kDimensions[dimension].choices.size();
  if (choices > 1)
    out.v[dimension] =
        uint8_t((s.v[dimension] + 1 + rng.Below(uint32_t(choices - 1))) % choices);
  return out;
}

// Draws one to three dimensions again by weight. A dimension can be drawn twice or land on the
// choice it had, so the result may equal s. Rows away from span code are drawn here too, whatever
// DrawState held them to.
RasterState VaryState(const RasterState &s, Rng &rng) {
  RasterState out = s;
  const uint32_t changes = 1 + rng.Below(3);
  for (uint32_t i = 0; i < changes; i++) {
    const size_t d = rng.Below(kDimCount);
    out.v[d] = DrawChoice(kDimensions[d], rng);
  }
  return out;
}

// Redraws every read-while-drawing dimension and no other. Any difference from s is then only in
// values the procedures read while drawing.
RasterState VaryValuesReadWhileDrawing(const RasterState &s, Rng &rng) {
  RasterState out = s;
  for (size_t d = 0; d < kDimCount; d++)
    if (kDimensions[d].readWhileDrawing) out.v[d] = DrawChoice(kDimensions[d], rng);
  return out;
}

// Sets the read-while-drawing dimensions to their first choice, so two states that differ only
// there give equal results. What remains is the part of a state that can choose code.
RasterState ChoosingPart(const RasterState &s) {
  RasterState out = s;
  for (size_t d = 0; d < kDimCount; d++)
    if (kDimensions[d].readWhileDrawing) out.v[d] = 0;
  return out;
}

std::string Describe(const RasterState &s) {
  std::string out;
  for (size_t d = 0; d < kDimCount; d++) {
    if (!out.empty()) out += ", ";
    out += std::string(kDimensions[d].name) + "=" + kDimensions[d].choices[s.v[d]].name;
  }
  return out;
}

// Lists only dimensions whose choice indexes differ, as "name first / second", and gives "none"
// when the states are equal.
std::string Differences(const RasterState &a, const RasterState &b) {
  std::string out;
  for (size_t d = 0; d < kDimCount; d++) {
    if (a.v[d] == b.v[d]) continue;
    if (!out.empty()) out += ", ";
    out += std::string(kDimensions[d].name) + " " + kDimensions[d].choices[a.v[d]].name + " / " +
           kDimensions[d].choices[b.v[d]].name;
  }
  return out.empty() ? "none" : out;
}

void StateSetter::Texture(const RasterState &s) {
  // A 1D texture under names of its own: a name keeps the target it was
  // first bound to.
  const bool oneD = s.Value(kTexture) == 1;
  const GLenum target = oneD ? GL_TEXTURE_1D : GL_TEXTURE_2D;
  // 2D images use names 1 to 3 and 1D ones names 5 to 7, so no name is ever bound to both targets.
  const GLuint name = GLuint(s.Value(kTexName)) + (oneD ? 4 : 0);
  glBindTexture(target, name);
  const int32_t internal = s.Value(kTexFormat);
  const bool paletted = internal == GL_COLOR_INDEX8_EXT;
  const GLenum minFilter = GLenum(s.Value(kMinFilter));
  // A chain is built only when complete mipmaps are chosen and the min filter is a mipmapped one.
  // Under GL_NEAREST or GL_LINEAR the else branch below runs instead.
  const bool mipmaps = s.Value(kTexMipmaps) && minFilter != GL_NEAREST && minFilter != GL_LINEAR;
  Image want;
  want.internal = internal;
  want.widthLog2 = s.Value(kTexWidthLog2);
  // A 1D image has height 1 whatever the height row says, and the palette counts only for paletted
  // images. Changes in rows the image does not use therefore cause no upload.
  want.heightLog2 = oneD ? 0 : s.Value(kTexHeightLog2);
  want.palette = paletted ? s.Value(kTexPalette) : 0;
  want.mipmaps = mipmaps;
  // images_ remembers what was last uploaded under each name. A name seen for the first time gets
  // a default Image, and the upload runs only when want differs from it.
  Image &have = images_[name];
  if (have != want) {
    if (paletted)
      glColorTableEXT(target, GLenum(want.palette), 256, GL_RGBA, GL_UNSIGNED_BYTE, Texels());
    const GLenum format = paletted ? GL_COLOR_INDEX : GL_RGBA;
    const auto level = [&](GLint l, int32_t widthLog2, int32_t heightLog2) {
      if (oneD)
        glTexImage1D(target, l, internal, 1 << widthLog2, 0, format, GL_UNSIGNED_BYTE, Texels());
      else
        glTexImage2D(target, l, internal, 1 << widthLog2, 1 << heightLog2, 0, format,
                     GL_UNSIGNED_BYTE, Texels());
    };
    level(0, want.widthLog2, want.heightLog2);
    // Width log2 5 and height log2 2 give top 5 and levels 32x4, 16x2, 8x1, 4x1, 2x1 and 1x1, each
    // side stopping at 1.
    const int32_t top = want.widthLog2 > want.heightLog2 ? want.widthLog2 : want.heightLog2;
    if (mipmaps) {
      for (int32_t l = 1; l <= top; l++)
        level(l, want.widthLog2 > l ? want.widthLog2 - l : 0,
              want.heightLog2 > l ? want.heightLog2 - l : 0);
    } else if (top > 0) {
      // Level 1 as large as level 0: a mipmapped filter finds the texture
      // incomplete, whatever an earlier image left below.
      level(1, want.widthLog2, want.heightLog2);
    }
    have = want;
  }
  // Parameters are sent on every call, uploaded or not, since Image does not hold them.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, s.Value(kMagFilter));
  glTexParameteri(target, GL_TEXTURE_WRAP_S, s.Value(kWrapS));
  glTexParameteri(target, GL_TEXTURE_WRAP_T, s.Value(kWrapT));
}

// Sends every value on each call, enabled or not, so nothing set under one state carries over to
// the next. Enable flags are set apart from the values they govern.
void StateSetter::Apply(const RasterState &s, bool indexMode, int32_t width, int32_t height) {
  const auto on = [&s](size_t d) { return s.Value(d) != 0; };
  // Maps the four-level rows to 0, 1/3, 2/3 and 1.
  const auto level = [&s](size_t d) { return GLfloat(s.Value(d)) / 3.0f; };
  glShadeModel(GLenum(s.Value(kShade)));
  Enable(GL_LIGHTING, on(kLighting));
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, s.Value(kTwoSided));
  Enable(GL_DEPTH_TEST, on(kDepthTest));
  glDepthFunc(GLenum(s.Value(kDepthFunc)));
  glDepthMask(on(kDepthMask) ? GL_TRUE : GL_FALSE);
  // Near runs from 0 to 1/2 and far from 1 down to 3/4, so near stays below far at every level.
  glDepthRange(level(kDepthRange) / 2, 1.0 - level(kDepthRange) / 4);
  Enable(GL_STENCIL_TEST, on(kStencilTest));
  glStencilFunc(GLenum(s.Value(kStencilFunc)), s.Value(kStencilRef), 0xFF);
  glStencilOp(GLenum(s.Value(kStencilFail)), GLenum(s.Value(kStencilDepthFail)),
              GLenum(s.Value(kStencilPass)));
  glStencilMask(GLuint(s.Value(kStencilWriteMask)));
  Enable(GL_ALPHA_TEST, on(kAlphaTest));
  glAlphaFunc(GLenum(s.Value(kAlphaFunc)), level(kAlphaRef));
  Enable(GL_BLEND, on(kBlend));
  glBlendFunc(GLenum(s.Value(kBlendSrc)), GLenum(s.Value(kBlendDst)));
  // Logic op is enabled on the target that fits the context: index or colour.
  Enable(indexMode ? GL_INDEX_LOGIC_OP : GL_COLOR_LOGIC_OP, on(kLogicOpEnable));
  glLogicOp(GLenum(s.Value(kLogicOp)));
  Enable(GL_DITHER, on(kDither));
  const int32_t mask = s.Value(kColorMask);
  // Bits 0 to 3 are red, green, blue and alpha. "ga" is 10, binary 1010, so green and alpha are
  // written.
  glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
  glIndexMask(GLuint(s.Value(kIndexMask)));
  Enable(GL_FOG, on(kFog));
  glHint(GL_FOG_HINT, GLenum(s.Value(kFogHint)));
  glFogi(GL_FOG_MODE, s.Value(kFogMode));
  // One level drives fog colour and density, with density running from 0.25 to 1.25.
  const GLfloat fog[4] = {level(kFogColor), 0.5f, 1.0f - level(kFogColor), 1.0f};
  glFogfv(GL_FOG_COLOR, fog);
  glFogf(GL_FOG_DENSITY, 0.25f + level(kFogColor));

  // Called whatever the texture row says, so the bound texture, its images and its parameters
  // follow the state even with texturing off.
  Texture(s);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s.Value(kTexEnv));
  const GLfloat env[4] = {level(kEnvColor), 1.0f - level(kEnvColor), 0.5f, level(kEnvColor)};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env);
  // Both targets are disabled for "off", and only one is enabled otherwise.
  Enable(GL_TEXTURE_2D, s.Value(kTexture) == 2);
  Enable(GL_TEXTURE_1D, s.Value(kTexture) == 1);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GLenum(s.Value(kPerspectiveHint)));

  glDrawBuffer(GLenum(s.Value(kDrawBuffer)));
  static GLubyte pattern[128];
  // The 128 bytes are the 32 by 32 bit stipple, refilled with the same pattern on each call.
  for (size_t i = 0; i < sizeof pattern; i++) pattern[i] = GLubyte(0x5A ^ i);
  glPolygonStipple(pattern);
  Enable(GL_POLYGON_STIPPLE, on(kStipple));
  Enable(GL_POLYGON_OFFSET_FILL, on(kOffset));
  // As the level rises, the factor runs from -1 to 1 and the units from 0 to 4.
  glPolygonOffset(level(kOffsetAmount) * 2 - 1, level(kOffsetAmount) * 4);
  glPolygonMode(GL_FRONT, GLenum(s.Value(kFrontMode)));
  glPolygonMode(GL_BACK, GLenum(s.Value(kBackMode)));
  Enable(GL_CULL_FACE, on(kCull));
  glCullFace(GLenum(s.Value(kCullFace)));
  glFrontFace(GLenum(s.Value(kFrontFace)));
  switch (s.Value(kViewport)) {
    case 0: glViewport(0, 0, width, height); break;
    // A width of 200 gives x -50 and width 300: a quarter beyond each side of the window.
    case 1: glViewport(-width / 4, -height / 4, width * 3 / 2, height * 3 / 2); break;
    default: glViewport(-12000, -12000, 30000, 30000); break;
  }
  Enable(GL_POLYGON_SMOOTH, on(kPolygonSmooth));
  Enable(GL_SCISSOR_TEST, on(kScissor));
  // A fixed rectangle inset 2 pixels left, 3 right, 3 at the bottom and 4 at the top, so turning
  // scissoring on always cuts some of the window.
  glScissor(2, 3, width - 5, height - 7);
}

}  // namespace keys_test
