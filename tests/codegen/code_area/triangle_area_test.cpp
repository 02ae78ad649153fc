// The triangle set-up, the raster routines and the depth-test spanlets of
// the largest states fit their code areas: the states that grow them most
// (found by the search below, which walks every subset of the features
// that grow a routine) on every pixel format, depth width, texture and
// processor choice, and every depth-test key. None may run out of room,
// which would cost the state its generated path. Each listed feature is
// also checked to grow a routine, so the list names what it claims to.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "codegen/og_cache.h"
#include "codegen/raster/og_fr.h"
#include "codegen/raster/og_ras.h"
#include "core/gl_api.h"
#include "fastraster/fr_setup.h"
#include "raster/s_shader.h"
#include "raster/s_triangle.h"
#include "tests/codegen/code_area/og_fail_count.h"
#include "tests/raster/color/color_fixture.h"
#include "tests/raster/scene/scene_fixture.h"

namespace {

struct Feature {
  const char *name;
  std::function<void()> set;
};

void Texture(GLenum internal, GLenum env) {
  GLubyte texels[16 * 16 * 4];
  for (size_t i = 0; i < sizeof texels; i++) texels[i] = GLubyte(i * 29 + 3);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(env));
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
  glEnable(GL_TEXTURE_2D);
}

// What grows the triangle routines beside the texture, one bit each in the
// search's subsets. (A partial colour mask or a logic op grows none: their
// stores are pre-built spanlets.)
enum : uint32_t {
  kSmooth = 1u << 0, kDepth = 1u << 1, kStencil = 1u << 2, kAlphaTest = 1u << 3,
  kBlend = 1u << 4, kFog = 1u << 5, kPerspective = 1u << 6, kLevelOfDetail = 1u << 7,
  kStipple = 1u << 8, kOffset = 1u << 9, kBothBuffers = 1u << 10,
};

const std::vector<Feature> &TriangleFeatures() {
  static const std::vector<Feature> features = {
      {"smooth shading", [] { glShadeModel(GL_SMOOTH); }},
      {"depth test", [] {
         glEnable(GL_DEPTH_TEST);
         glDepthFunc(GL_LEQUAL);
       }},
      {"stencil test", [] {
         glEnable(GL_STENCIL_TEST);
         glStencilFunc(GL_EQUAL, 1, 0xFF);
         glStencilOp(GL_KEEP, GL_INCR, GL_DECR);
       }},
      {"alpha test", [] {
         glEnable(GL_ALPHA_TEST);
         glAlphaFunc(GL_GREATER, 0.25f);
       }},
      {"blending", [] {
         glEnable(GL_BLEND);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
       }},
      {"fog", [] { glEnable(GL_FOG); }},
      {"perspective", [] { glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST); }},
      {"level of detail", [] {
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
       }},
      {"polygon stipple", [] {
         GLubyte pattern[128];
         memset(pattern, 0x5A, sizeof pattern);
         glPolygonStipple(pattern);
         glEnable(GL_POLYGON_STIPPLE);
       }},
      {"polygon offset", [] {
         glEnable(GL_DEPTH_TEST);
         glPolygonOffset(1, 1);
         glEnable(GL_POLYGON_OFFSET_FILL);
       }},
      {"front and back buffers", [] { glDrawBuffer(GL_FRONT_AND_BACK); }},
  };
  return features;
}

struct Tex {
  GLenum internal, env;  // internal 0: no texture
};
const Tex kTextures[] = {{0, 0},
                         {GL_RGBA, GL_MODULATE},
                         {GL_RGBA, GL_DECAL},
                         {GL_RGB, GL_BLEND},
                         {GL_LUMINANCE_ALPHA, GL_REPLACE},
                         {GL_ALPHA, GL_MODULATE},
                         {GL_INTENSITY, GL_BLEND}};

std::vector<ColorFormat> EveryFormat() {
  std::vector<ColorFormat> formats = kRgbFormats;
  formats.insert(formats.end(), kIndexFormats.begin(), kIndexFormats.end());
  return formats;
}

class TriangleArea : public scene_test::SceneTest {
 protected:
  // Validates `features` (over the texture) with every code cache empty and
  // the processor's MMX bit as asked; the generators' failures in the pass.
  uint32_t Generate(uint32_t features, const Tex &t, bool mmx) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glShadeModel(GL_FLAT);
    if (t.internal) Texture(t.internal, t.env);
    const std::vector<Feature> &all = TriangleFeatures();
    for (size_t i = 0; i < all.size(); i++)
      if (features & (1u << i)) all[i].set();
    if (mmx)
      gc->constants.cpuFlags |= __GL_CPU_MMX;
    else
      gc->constants.cpuFlags &= ~__GL_CPU_MMX;
    __glInvalidateCodeCache(gc);
    const uint32_t before = OgFailures();
    Validate();
    const uint32_t failures = OgFailures() - before;
    glPopAttrib();
    return failures;
  }

  // Generates each state on every format, depth width, texture and
  // processor choice; prints the largest routine of each kind against its
  // area.
  void EveryChoice(const std::vector<uint32_t> &states) {
    RoutineSizes sizes;
    std::map<std::string, uint32_t> largest;
    std::map<std::string, std::string> where;
    for (const ColorFormat &format : EveryFormat())
      for (uint32_t depthBits : {16u, 32u}) {
        if (!Open(format, depthBits)) continue;
        for (bool mmx : {false, true})
          for (const Tex &t : kTextures)
            for (uint32_t state : states) {
              char what[160];
              snprintf(what, sizeof what, "%s, %u-bit depth%s, texture 0x%x/0x%x, features 0x%x",
                       format.name, depthBits, mmx ? ", MMX" : "", t.internal, t.env, state);
              EXPECT_EQ(Generate(state, t, mmx), 0u) << what << ": " << OgLastFailure();
              for (const auto &kind : sizes.Take())
                if (kind.second > largest[kind.first]) {
                  largest[kind.first] = kind.second;
                  where[kind.first] = what;
                }
            }
      }
    const GlConstants &c = gc->constants;
    const std::map<std::string, uint32_t> areas = {
        {"setup", OG_SETUP_CODE_LIMIT},
        {"raster", c.triRasterCacheSize},
        {"raster_spanlet", c.triRasterCacheSize},
        {"depth_test", c.depthTestCacheSize}};
    for (const auto &kind : largest)
      printf("[ largest  ] %s: %u of %u bytes (%s)\n", kind.first.c_str(), kind.second,
             areas.count(kind.first) ? areas.at(kind.first) : 0u, where[kind.first].c_str());
  }
};

// The subsets the search found largest: the set-up's (the three tests over
// a perspective texture), the MMX raster routine's (smooth shading, depth
// and blending), the chain's (the set-up's into both buffers), the depth
// spanlet's (polygon offset), and everything at once.
TEST_F(TriangleArea, TheLargestStatesFitOnEveryChoice) {
  const uint32_t setup = kSmooth | kDepth | kStencil | kAlphaTest | kPerspective;
  EveryChoice({setup, kSmooth | kDepth | kBlend, setup | kBothBuffers, kOffset,
               kSmooth | kDepth | kStencil | kAlphaTest | kBlend | kFog | kPerspective |
                   kLevelOfDetail | kStipple | kOffset | kBothBuffers});
}

// Each feature makes some routine larger than the state without it, or
// adds a generated spanlet.
TEST_F(TriangleArea, EveryListedFeatureGrowsARoutine) {
  RoutineSizes sizes;
  ASSERT_TRUE(Open(kRgbFormats[2], 16));  // 5-6-5
  const Tex texture = {GL_RGBA, GL_MODULATE};
  const auto made = [&](uint32_t features, bool mmx) {
    sizes.Take();
    EXPECT_EQ(Generate(features, texture, mmx), 0u) << OgLastFailure();
    return sizes.Take();
  };
  // Some kind of routine is new or larger.
  const auto larger = [](const std::map<std::string, uint32_t> &with,
                         const std::map<std::string, uint32_t> &without) {
    for (const auto &kind : with)
      if (!without.count(kind.first) || kind.second > without.at(kind.first)) return true;
    return false;
  };
  const std::vector<Feature> &all = TriangleFeatures();
  for (size_t i = 0; i < all.size(); i++) {
    SCOPED_TRACE(all[i].name);
    const uint32_t bit = 1u << i;
    // Features that put the state in spanlet mode are measured against
    // another state in that mode, with the depth test, whose spanlet then
    // joins the chain.
    const uint32_t spanletMode = kStencil | kAlphaTest | kStipple | kBothBuffers | kOffset;
    const uint32_t base =
        (bit & spanletMode) ? kDepth | (bit == kAlphaTest ? kStipple : kAlphaTest) : 0;
    bool grows = false;
    for (bool mmx : {false, true}) grows = grows || larger(made(base | bit, mmx), made(base, mmx));
    EXPECT_TRUE(grows);
  }
}

// Every key of the depth-test spanlets: function, writes, stencil, width
// and polygon offset.
TEST_F(TriangleArea, DepthTestSpanletsOfEveryKeyFit) {
  RoutineSizes sizes;
  uint32_t largest = 0;
  for (uint32_t depthBits : {16u, 32u}) {
    ASSERT_TRUE(Open(kRgbFormats[2], depthBits));
    for (GLenum func = GL_NEVER; func <= GL_ALWAYS; func++)
      for (int key = 0; key < 8; key++) {
        const bool write = key & 1, stencil = key & 2, offset = key & 4;
        if (func == GL_ALWAYS && !write) continue;  // no test at all
        SCOPED_TRACE(::testing::Message() << "function 0x" << std::hex << func << std::dec
                                          << ", key " << key << ", " << depthBits << " bits");
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(func);
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        if (stencil) glEnable(GL_STENCIL_TEST);
        if (offset) {
          glPolygonOffset(1, 1);
          glEnable(GL_POLYGON_OFFSET_FILL);
        }
        Validate();
        __glInvalidateCodeCache(gc);
        const uint32_t before = OgFailures();
        EXPECT_NE(OGGenerateZT(gc), nullptr) << OgLastFailure();
        EXPECT_EQ(OgFailures(), before) << OgLastFailure();
        glPopAttrib();
        const std::map<std::string, uint32_t> made = sizes.Take();
        if (made.count("depth_test") && made.at("depth_test") > largest)
          largest = made.at("depth_test");
      }
  }
  printf("[ largest  ] depth_test: %u of %u bytes\n", largest,
         unsigned(gc->constants.depthTestCacheSize));
}

// A generator that cannot finish its routine (here: an area made too small
// for it) gives its cell back, and the state is drawn by the pre-built
// set-up and the spanlet chain, or by the generic path when a generated
// spanlet of the chain is missing: the same triangle, and no process ended.
TEST_F(TriangleArea, AGeneratorThatCannotFinishFallsBackToThePrebuiltPath) {
  struct Case {
    const char *name;
    uint32_t GlConstants::*area;
    uint32_t size;
    uint32_t features;
    GlFillTriangleProc fill;
  };
  const Case cases[] = {
      {"raster routine", &GlConstants::triRasterCacheSize, 2100, kSmooth | kDepth,
       __glFRRenderTriangle},
      {"set-up's data area", &GlConstants::triSetupDataSize, 16, kSmooth | kDepth,
       __glFRRenderTriangle},
      {"depth-test spanlet", &GlConstants::depthTestCacheSize, 16, kSmooth | kDepth | kAlphaTest,
       __glFillTriangle},
  };
  const auto draw = [&](uint32_t features) {
    std::vector<uint32_t> pixels;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const std::vector<Feature> &all = TriangleFeatures();
    for (size_t i = 0; i < all.size(); i++)
      if (features & (1u << i)) all[i].set();
    glBegin(GL_TRIANGLES);
    glColor4f(1, 0, 0, 1);
    glVertex3f(2, 3, 0.5f);
    glColor4f(0, 1, 0, 1);
    glVertex3f(60, 9, 0.25f);
    glColor4f(0, 0, 1, 1);
    glVertex3f(20, 44, 0.75f);
    glEnd();
    for (int32_t y = 0; y < scene_test::kHeight; y++)
      for (int32_t x = 0; x < scene_test::kWidth; x++) pixels.push_back(colorMemory->Read(x, y));
    glPopAttrib();
    return pixels;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(kRgbFormats[2], 16));
    gc->constants.cpuFlags &= ~__GL_CPU_MMX;
    const std::vector<uint32_t> generated = draw(c.features);
    const uint32_t kept = gc->constants.*c.area;
    gc->constants.*c.area = c.size;
    __glInvalidateCodeCache(gc);
    __glDoInvalidateCodeCache(gc, &gc->depthTestCache);
    const uint32_t before = OgFailures();
    const std::vector<uint32_t> fallen = draw(c.features);
    EXPECT_GT(OgFailures(), before) << "the generator did not run out of room";
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    const std::vector<Feature> &all = TriangleFeatures();
    for (size_t i = 0; i < all.size(); i++)
      if (c.features & (1u << i)) all[i].set();
    Validate();
    EXPECT_EQ(gc->procs.fillTriangle, c.fill);
    glPopAttrib();
    // The paths may take an edge pixel or two differently.
    int differ = 0, covered = 0;
    for (size_t i = 0; i < fallen.size(); i++) {
      differ += fallen[i] != generated[i];
      covered += fallen[i] != fallen[0];
    }
    EXPECT_GT(covered, 1000);
    EXPECT_LE(differ, 4);
    gc->constants.*c.area = kept;
  }
}

// The search: every subset of the features, on every choice. Long; run it
// with VLX_CODE_AREA_SEARCH set (the "long" label does) after a change to a
// generator, and put what it finds largest in the table above.
TEST_F(TriangleArea, SearchEverySubset) {
  if (getenv("VLX_CODE_AREA_SEARCH") == nullptr) GTEST_SKIP() << "VLX_CODE_AREA_SEARCH unset";
  std::vector<uint32_t> states;
  for (uint32_t set = 0; set < (1u << TriangleFeatures().size()); set++) states.push_back(set);
  EveryChoice(states);
}

}  // namespace
