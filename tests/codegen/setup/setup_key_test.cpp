// The set-up cache's second key word: each field keeps the bit it has
// always had (recorded keys stay valid), the state decides each field as
// the generator needs it, and the word the cache is asked for carries the
// raster routine's layout hash above the fields.
#include <gtest/gtest.h>

#include "codegen/og_cache.h"
#include "raster/s_shader.h"
#include "tests/codegen/raster/raster_texture.h"
#include "tests/codegen/setup/setup_fixture.h"

namespace setup_test {
namespace {

using og_setup::SetupKey2;

// Each field on its own must map to one fixed bit and back again: spanlet through levelOfDetail
// take bits 0 to 5, and layoutHash starts at bit 6, so its full 26-bit value 0x3FFFFFF shifted up
// by 6 fills 0xFFFFFFC0.
TEST(SetupKeyWord, EachFieldKeepsItsBits) {
  struct Case {
    SetupKey2 key;
    uint32_t word;
  };
  const Case cases[] = {
      {{.spanlet = 1}, 0x01u},
      {{.auxImage = 1}, 0x02u},
      {{.replacingTexture = 1}, 0x04u},
      {{.effectiveDepth = 1}, 0x08u},
      {{.doubleStore = 1}, 0x10u},
      {{.levelOfDetail = 1}, 0x20u},
      {{.layoutHash = 1}, 0x40u},
      {{.layoutHash = 0x3FFFFFFu}, 0xFFFFFFC0u},
  };
  // Word packs and Of unpacks. Comparing whole keys also checks that unpacking sets no other
  // field.
  for (const Case &c : cases) {
    EXPECT_EQ(c.key.Word(), c.word) << std::hex << c.word;
    EXPECT_EQ(SetupKey2::Of(c.word), c.key) << std::hex << c.word;
  }
}

// Uses SetupTest's context as it is; the key cases below set the state themselves.
class SetupKeyFromState : public SetupTest {};

// What each field follows, and what it must ignore.
TEST_F(SetupKeyFromState, EachFieldFollowsItsState) {
  constexpr uint32_t kRgb = __GL_SHADE_RGB, kDepth = __GL_SHADE_DEPTH_TEST,
                     kTex = __GL_SHADE_TEXTURE, kDither = __GL_SHADE_DITHER,
                     kBlend = __GL_SHADE_BLEND, kLod = __GL_SHADE_LOD;
  // The defaults are depth GL_LESS with writes on, one buffer, no texture object, an RGBA
  // nearest-filtered texture, no copy and no spanlet mode. `key` is the expected result.
  struct Case {
    const char *name;
    uint32_t flags;
    GLenum depthFunc = GL_LESS;
    GLbool8 depthWrite = 1;
    GLbool8 drawBoth = 0;
    GLenum env = 0;  // 0: no texture object
    GLenum format = GL_RGBA;
    GLenum minFilter = GL_NEAREST;
    bool copy = false;  // level 0 has a copy in the frame buffer's format
    GLbool8 spanlet = 0;
    SetupKey2 key;
  };
  // As the cases show, effectiveDepth drops only when the test always passes and nothing is
  // written. Texture fields need the texture flag. levelOfDetail follows the LOD flag, not the
  // filter. auxImage needs a copy of a replacing texture with no spanlet mode, dither or blending.
  const Case cases[] = {
      {.name = "plain", .flags = kRgb, .key = {}},
      {.name = "spanlet mode", .flags = kRgb, .spanlet = 1, .key = {.spanlet = 1}},
      {.name = "depth tested and written", .flags = kRgb | kDepth, .key = {.effectiveDepth = 1}},
      {.name = "depth never passes, nothing written", .flags = kRgb | kDepth,
       .depthFunc = GL_NEVER, .depthWrite = 0, .key = {.effectiveDepth = 1}},
      {.name = "depth always passes, written", .flags = kRgb | kDepth, .depthFunc = GL_ALWAYS,
       .key = {.effectiveDepth = 1}},
      {.name = "depth always passes, nothing written: no depth at all", .flags = kRgb | kDepth,
       .depthFunc = GL_ALWAYS, .depthWrite = 0, .key = {}},
      {.name = "depth state without the test", .flags = kRgb, .key = {}},
      {.name = "both buffers", .flags = kRgb, .drawBoth = 1, .key = {.doubleStore = 1}},
      {.name = "replacing texture", .flags = kRgb | kTex, .env = GL_REPLACE,
       .key = {.replacingTexture = 1}},
      {.name = "decal on RGB replaces", .flags = kRgb | kTex, .env = GL_DECAL, .format = GL_RGB,
       .key = {.replacingTexture = 1}},
      {.name = "decal on RGBA does not", .flags = kRgb | kTex, .env = GL_DECAL, .key = {}},
      {.name = "modulating texture", .flags = kRgb | kTex, .env = GL_MODULATE, .key = {}},
      {.name = "a replacing object while texturing is off", .flags = kRgb, .env = GL_REPLACE,
       .key = {}},
      {.name = "a level of detail needed", .flags = kRgb | kTex | kLod, .env = GL_MODULATE,
       .minFilter = GL_LINEAR, .key = {.levelOfDetail = 1}},
      {.name = "a level of detail while texturing is off", .flags = kRgb | kLod,
       .env = GL_MODULATE, .minFilter = GL_LINEAR, .key = {}},
      {.name = "filters that differ, validation decided none", .flags = kRgb | kTex,
       .env = GL_MODULATE, .minFilter = GL_LINEAR, .key = {}},
      {.name = "copy of a replacing texture", .flags = kRgb | kTex, .env = GL_REPLACE,
       .copy = true, .key = {.auxImage = 1, .replacingTexture = 1}},
      {.name = "copy in spanlet mode: the chain reads texels", .flags = kRgb | kTex,
       .env = GL_REPLACE, .copy = true, .spanlet = 1,
       .key = {.spanlet = 1, .replacingTexture = 1}},
      {.name = "copy under dither", .flags = kRgb | kTex | kDither, .env = GL_REPLACE,
       .copy = true, .key = {.replacingTexture = 1}},
      {.name = "copy under blending", .flags = kRgb | kTex | kBlend, .env = GL_REPLACE,
       .copy = true, .key = {.replacingTexture = 1}},
      {.name = "copy of a modulating texture", .flags = kRgb | kTex, .env = GL_MODULATE,
       .copy = true, .key = {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    gc->polygon.shader.modeFlags = c.flags;
    gc->state.depth.testFunc = c.depthFunc;
    gc->state.depth.writeEnable = c.depthWrite;
    gc->drawBoth = c.drawBoth;
    // A texture is built for every case. With env 0 it is then detached, so the state has no
    // current object.
    raster_test::TestTexture tex(gc, 3, 2, c.format, c.env ? c.env : GLenum(GL_MODULATE));
    if (!c.env) gc->texture.current = nullptr;
    tex.object.minFilter = c.minFilter;
    tex.WithCopy(c.copy);
    // On failure, both words are printed in hex so the differing bits can be read off.
    EXPECT_EQ(__glSetupStateBits(gc, c.spanlet), c.key)
        << std::hex << __glSetupStateBits(gc, c.spanlet).Word() << " for " << c.key.Word();
    // `tex` is local to this iteration. Clearing the pointers keeps later cases and TearDown from
    // reaching it after it is destroyed.
    gc->texture.current = nullptr;
    gc->texture.env = nullptr;
  }
}

// The cache is asked under the state's fields with the layout hash of the
// raster routine now installed above them.
TEST_F(SetupKeyFromState, TheCacheKeyCarriesTheLayoutHash) {
  gc->polygon.shader.modeFlags = __GL_SHADE_RGB | __GL_SHADE_DEPTH_TEST;
  for (bool compacted : {false, true}) {
    SCOPED_TRACE(compacted ? "compacted layout" : "direct layout");
    // The compacted space stays installed after this. The direct layout must therefore come first.
    if (compacted) UseCompactedSpace();
    ASSERT_NE(Generate(), nullptr);
    // The test reads the head of codeList as the cell that Generate just filled.
    const OgCacheCell *cell = gc->triSetupCache.codeList;
    SetupKey2 expected = __glSetupStateBits(gc, 0);
    // Only the hash's low 26 bits fit in the field above bit 6.
    expected.layoutHash = gc->rasterNameSpace->hash & 0x3FFFFFFu;
    EXPECT_EQ(cell->key1, gc->polygon.shader.modeFlags);
    EXPECT_EQ(cell->key2, expected.Word());
    // The word as it was always made: the fields XOR the hash moved up.
    EXPECT_EQ(cell->key2, __glSetupStateBits(gc, 0).Word() ^ (gc->rasterNameSpace->hash << 6));
  }
}

}  // namespace
}  // namespace setup_test
