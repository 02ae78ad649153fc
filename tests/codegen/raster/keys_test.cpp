// The raster cache's keys: a state seen before finds its routine, states
// that need different code get different routines, the flags guard traps
// under other flags, and generation fits every routine into its cell.
#include <signal.h>

#include <gtest/gtest.h>

#include "codegen/raster/og_ras_walk.h"
#include "tests/codegen/emitter/og_support.h"
#include "tests/codegen/raster/raster_fixture.h"
#include "tests/codegen/raster/raster_texture.h"

namespace raster_test {
namespace {

TEST(RasterKeys, ARepeatedStateFindsItsRoutineAndNameSpace) {
  RasterContext rc;
  GlContext *gc = rc.gc();
  rc.SetFlags(kSmooth | __GL_SHADE_DEPTH_TEST);
  for (bool spanlet : {true, false}) {
    void *first = rc.Raster(spanlet);
    OgNameSpace *ns = gc->rasterNameSpace;
    ASSERT_NE(ns, nullptr);
    EXPECT_EQ(ns->direct_map, spanlet ? 1 : 0);
    EXPECT_EQ(ns->open, 0) << "closed after generation";
    gc->rasterNameSpace = nullptr;
    EXPECT_EQ(rc.Raster(spanlet), first);
    EXPECT_EQ(gc->rasterNameSpace, ns) << "a hit points the context at the routine's space";
  }
  EXPECT_NE(rc.Raster(true), rc.Raster(false));
}

TEST(RasterKeys, FlagsTheRoutineIgnoresShareIt) {
  RasterContext rc;
  rc.SetFlags(kSmooth);
  void *plain = rc.Raster(true);
  rc.SetFlags(kSmooth | __GL_SHADE_STIPPLE | __GL_SHADE_TWOSIDED | __GL_SHADE_CULL_FACE);
  EXPECT_EQ(rc.Raster(true), plain);
  rc.SetFlags(kSmooth | __GL_SHADE_ALPHA_TEST);
  EXPECT_NE(rc.Raster(true), plain);
}

// Outside spanlet mode the depth state is in the key; in spanlet mode only
// whether depth is walked at all.
TEST(RasterKeys, DepthStateInBothModes) {
  RasterContext rc;
  GlContext *gc = rc.gc();
  rc.SetFlags(kSmooth | __GL_SHADE_DEPTH_TEST);
  using og_raster::RasterKey2;
  struct Case {
    GLenum func;
    GLbool8 write;
    RasterKey2 spanletKey, key;
  };
  const Case cases[] = {
      {GL_ALWAYS, 0, {.spanlet = 1}, {.depthFunc = 7, .deepDepth = 1}},
      {GL_ALWAYS, 1, {.spanlet = 1, .effectiveDepth = 1},
       {.depthFunc = 7, .deepDepth = 1, .depthWrite = 1, .effectiveDepth = 1}},
      {GL_LESS, 0, {.spanlet = 1, .effectiveDepth = 1},
       {.depthFunc = 1, .deepDepth = 1, .effectiveDepth = 1}},
      {GL_NEVER, 1, {.spanlet = 1, .effectiveDepth = 1},
       {.deepDepth = 1, .depthWrite = 1, .effectiveDepth = 1}},
  };
  for (const Case &c : cases) {
    gc->state.depth.testFunc = c.func;
    gc->state.depth.writeEnable = c.write;
    EXPECT_EQ(__glRasterKey2(gc, 1), c.spanletKey.Word()) << std::hex << c.func;
    EXPECT_EQ(__glRasterKey2(gc, 0), c.key.Word()) << std::hex << c.func;
  }
  gc->modes.depthBits = 16;
  EXPECT_EQ(RasterKey2::Of(__glRasterKey2(gc, 0)).deepDepth, 0u);
}

TEST(RasterKeys, TextureFactsOutsideSpanletMode) {
  RasterContext rc;
  GlContext *gc = rc.gc();
  rc.SetFlags(__GL_SHADE_RGB | __GL_SHADE_TEXTURE);
  TestTexture tex(gc, 5, 3, GL_RGBA, GL_DECAL);
  using og_raster::RasterKey2;
  auto key = [gc](GLbool8 spanlet) { return RasterKey2::Of(__glRasterKey2(gc, spanlet)); };
  RasterKey2 decal{.env = 1, .baseFormat = 3};
  decal.SetTextureSize(5, 3);
  EXPECT_EQ(key(0), decal);
  EXPECT_EQ(key(0).widthLog2(), 5u);
  EXPECT_EQ(key(0).heightLog2(), 3u);
  // Spanlet mode keeps the texture's facts out, and of the environment only
  // whether it replaces the colour, which takes the colour words out of the walk.
  EXPECT_EQ(key(1), RasterKey2{.spanlet = 1});
  tex.object.baseFormat = GL_RGB;  // decal on RGB counts as replace
  EXPECT_EQ(key(0).env, 3u);
  EXPECT_EQ(key(1).env, 3u);
  // Whether the level of detail is walked is validation's decision.
  EXPECT_FALSE(key(1).levelOfDetail);
  rc.SetFlags(__GL_SHADE_RGB | __GL_SHADE_TEXTURE | __GL_SHADE_LOD);
  EXPECT_TRUE(key(1).levelOfDetail);
  EXPECT_TRUE(key(0).levelOfDetail);
  tex.level.baseFormat = GL_COLOR_INDEX;
  EXPECT_TRUE(key(0).colorIndexTexture);
}

// Every environment has a code of its own that leaves the texture's size
// alone: GL_ADD's once spilled into the width, so textures of widths 1 and 2
// shared one routine, which addresses texels by the width it was made for.
TEST(RasterKeys, EnvironmentsKeepTheTextureSize) {
  RasterContext rc;
  GlContext *gc = rc.gc();
  rc.SetFlags(__GL_SHADE_RGB | __GL_SHADE_TEXTURE);
  using og_raster::RasterKey2;
  for (GLenum mode : {GL_MODULATE, GL_DECAL, GL_BLEND, GL_REPLACE, GL_ADD}) {
    SCOPED_TRACE(mode);
    TestTexture narrow(gc, 0, 3, GL_RGBA, mode);
    const RasterKey2 a = RasterKey2::Of(__glRasterKey2(gc, 0));
    TestTexture wide(gc, 1, 3, GL_RGBA, mode);
    const RasterKey2 b = RasterKey2::Of(__glRasterKey2(gc, 0));
    EXPECT_EQ(a.widthLog2(), 0u);
    EXPECT_EQ(b.widthLog2(), 1u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.env, b.env);
  }
}

// In spanlet mode the chain applies the texture, but a replacing one (or a
// decal on RGB) leaves the colour words out of the routine's walk: a routine
// made for it must not serve a texture that modulates the colour, whose
// colours would then never move from their first values.
TEST(RasterKeys, AReplacingTextureGetsItsOwnSpanletRoutine) {
  RasterContext rc;
  GlContext *gc = rc.gc();
  rc.SetFlags(kSmooth | __GL_SHADE_TEXTURE | __GL_SHADE_DEPTH_TEST);
  TestTexture tex(gc, 4, 4, GL_RGB, GL_REPLACE);
  void *replacing = rc.Raster(true);
  for (GLenum mode : {GL_MODULATE, GL_BLEND, GL_DECAL}) {
    tex.env.mode = mode;
    tex.object.baseFormat = GL_RGBA;
    EXPECT_NE(rc.Raster(true), replacing) << std::hex << mode;
  }
  tex.env.mode = GL_DECAL;
  tex.object.baseFormat = GL_RGB;
  EXPECT_EQ(rc.Raster(true), replacing) << "decal on RGB replaces";
}

// The span copies texels as pixels only from the level's frame-buffer copy:
// a routine made with the copy must not serve a texture without one.
TEST(RasterKeys, AuxiliaryImageGetsItsOwnRoutine) {
  RasterContext rc;
  GlContext *gc = rc.gc();
  rc.SetFlags(__GL_SHADE_RGB | __GL_SHADE_TEXTURE);
  TestTexture tex(gc, 4, 4, GL_RGB, GL_REPLACE);
  tex.WithCopy(true);
  void *withCopy = rc.Raster(false);
  tex.WithCopy(false);
  void *without = rc.Raster(false);
  EXPECT_NE(withCopy, without);
  tex.WithCopy(true);
  EXPECT_EQ(rc.Raster(false), withCopy);
  // Dither rules the copy out, as it does in the setup.
  rc.SetFlags(__GL_SHADE_RGB | __GL_SHADE_TEXTURE | __GL_SHADE_DITHER);
  EXPECT_FALSE(og_raster::RasterKey2::Of(__glRasterKey2(gc, 0)).auxImage);
}

// The cache compares the word, so each field keeps the bits it has always had.
TEST(RasterKeys, EachFieldKeepsItsBits) {
  using og_raster::RasterKey2;
  struct Case {
    RasterKey2 key;
    uint32_t word;
  };
  const Case cases[] = {
      {{.spanlet = 1}, 0x1u},
      {{.env = 7}, 0xEu},
      {{.pairLow = 15}, 0xF0u},
      {{.pairHigh = 15}, 0xF00u},
      {{.colorIndexTexture = 1}, 0x1000u},
      {{.baseFormat = 7}, 0xE000u},
      {{.auxImage = 1}, 0x10000u},
      {{.depthFunc = 7}, 0x7000000u},
      {{.deepDepth = 1}, 0x8000000u},
      {{.depthWrite = 1}, 0x10000000u},
      {{.doubleStore = 1}, 0x20000000u},
      {{.levelOfDetail = 1}, 0x40000000u},
      {{.effectiveDepth = 1}, 0x80000000u},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.key.Word(), c.word) << std::hex << c.word;
    EXPECT_EQ(RasterKey2::Of(c.word), c.key) << std::hex << c.word;
  }
}

TEST(RasterKeys, BlendFactorsWithMmx) {
  RasterContext rc(16, nullptr);
  GlContext *gc = rc.gc();
  gc->modes.colorBits = 16;
  gc->constants.cpuFlags |= __GL_CPU_MMX;
  rc.SetFlags(__GL_SHADE_RGB | __GL_SHADE_BLEND);
  gc->state.raster.blendSrc = GL_SRC_ALPHA;
  gc->state.raster.blendDst = GL_ONE_MINUS_DST_COLOR;
  EXPECT_EQ(__glRasterKey2(gc, 0), (4u << 4) | (9u << 8));
  const og_raster::RasterKey2 key = og_raster::RasterKey2::Of(__glRasterKey2(gc, 0));
  EXPECT_EQ(key.blendSrc(), 4u);
  EXPECT_EQ(key.blendDst(), 9u);
  gc->constants.cpuFlags &= ~__GL_CPU_MMX;
  EXPECT_EQ(__glRasterKey2(gc, 0), 0u);
}

TEST(RasterKeys, BlendFactorIndices) {
  const GLenum factors[] = {GL_ZERO,          GL_ONE,       GL_SRC_COLOR,
                            GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                            GL_DST_ALPHA,     GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
                            GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
  for (uint32_t i = 0; i < 11; i++) EXPECT_EQ(og_raster::bf_to_index(factors[i]), i);
  EXPECT_DEATH(og_raster::bf_to_index(GLenum(GL_SRC_ALPHA_SATURATE + 1)), "");
}

TEST(RasterKeys, Log2) {
  const uint32_t cases[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {31, 4}, {32, 5}, {255, 7},
                               {256, 8}, {0x80000000u, 31}, {0xFFFFFFFFu, 31}};
  for (const auto &c : cases) EXPECT_EQ(og_raster::log2(c[0]), int32_t(c[1])) << c[0];
}

// Entered under flags whose first key differs, the routine stops at its
// guard instead of drawing with the wrong layout.
TEST(RasterKeysDeathTest, GuardTrapsUnderOtherFlags) {
  RasterContext rc;
  GlContext *gc = rc.gc();
  rc.SetFlags(kSmooth);
  GlVertex v[3] = {RasterContext::Vertex(1, 1), RasterContext::Vertex(40, 9),
                   RasterContext::Vertex(20, 30)};
  rc.Generated(&v[0], &v[1], &v[2]);
  const void *setup = reinterpret_cast<const void *>(gc->procs.fillTriangle);
  gc->polygon.shader.modeFlags = kSmooth | __GL_SHADE_DEPTH_TEST;
  EXPECT_EXIT(RunFastChecked(setup, uint32_t(uintptr_t(gc)), uint32_t(uintptr_t(&v[0])),
                             {uint32_t(uintptr_t(&v[1])), uint32_t(uintptr_t(&v[2]))}),
              testing::KilledBySignal(SIGTRAP), "");
  // Ignored flags do not trap.
  gc->polygon.shader.modeFlags = kSmooth | __GL_SHADE_STIPPLE;
  rc.chunks.clear();
  RunFastChecked(setup, uint32_t(uintptr_t(gc)), uint32_t(uintptr_t(&v[0])),
                 {uint32_t(uintptr_t(&v[1])), uint32_t(uintptr_t(&v[2]))});
  EXPECT_FALSE(rc.chunks.empty());
}

// Generation asserts when code would pass the cell's end, so making every
// combination shows that each fits.
TEST(RasterKeys, EveryRoutineFitsItsCell) {
  const uint32_t options[] = {__GL_SHADE_ITERATE_COLOR, __GL_SHADE_DEPTH_TEST,
                              __GL_SHADE_STENCIL_TEST,  __GL_SHADE_DITHER,
                              __GL_SHADE_ALPHA,         __GL_SHADE_MASK,
                              __GL_SHADE_TEXTURE,       __GL_SHADE_PERSPECTIVE};
  for (uint32_t bits : {16u, 32u}) {
    RasterContext rc(bits, nullptr);
    GlContext *gc = rc.gc();
    gc->modes.colorBits = bits;
    gc->constants.cpuFlags |= __GL_CPU_MMX;  // the MMX body below 17 bits
    TestTexture tex(gc, 8, 8, GL_RGBA, GL_MODULATE);
    tex.object.minFilter = GL_LINEAR_MIPMAP_LINEAR;
    for (uint32_t mask = 0; mask < (1u << 8); mask++) {
      uint32_t flags = __GL_SHADE_RGB;
      for (int i = 0; i < 8; i++)
        if (mask & (1u << i)) flags |= options[i];
      if ((flags & __GL_SHADE_PERSPECTIVE) && !(flags & __GL_SHADE_TEXTURE)) continue;
      // The texture's filters differ, as validation finds them.
      if (flags & __GL_SHADE_TEXTURE) flags |= __GL_SHADE_MIPMAP | __GL_SHADE_LOD;
      rc.SetFlags(flags);
      for (bool spanlet : {true, false}) {
        ASSERT_NE(rc.Raster(spanlet), nullptr) << std::hex << flags;
        ASSERT_EQ(gc->ogs.failure, nullptr) << std::hex << flags;
      }
    }
  }
}

}  // namespace
}  // namespace raster_test
