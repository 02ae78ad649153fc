// The per-fragment texturing procedures picked for the current texture:
// fragment procedure, level of detail and switch-over by the filters, the
// environment by mode and base format, the filters by dimension, the
// context's fragment-texturing slots and the residency request.
#include <gtest/gtest.h>

#include <vector>

#include "core/s_context_steps.h"
#include "core/s_nop.h"
#include "core/s_pick.h"
#include "pixels/px_rho.h"
#include "pixels/px_sampler.h"
#include "pixels/px_texenv_procs.h"
#include "tests/core/texture_pickers/tex_fixture.h"
#include "tests/pixels/tex_filters/filter_fixture.h"

namespace {

// Values the picker must leave alone where a row says so.
void KeptEnv(GlContext *, GlColor *, const GlTexel *) {}
// Each Kept procedure has an address of its own that the picker never installs. The tests compare
// slots by address, so finding one of these after validation proves the picker left that slot as
// the fixture set it.
void KeptFilter(GlTextureObject *, GlTexel *, GLfloat, GLfloat, GLfloat) {}
void KeptLevelFilter(GlTextureObject *, GlTextureLevel *, GLfloat, GLfloat, GlTexel *) {}
// These rho procedures return zero just as __glNopLineRho and __glNopPolygonRho do, but their
// addresses differ, so EXPECT_EQ on procs.texRho or procs.calcPolygonRho still tells them apart.
GLfloat KeptLineRho(GlContext *, GLfloat, GLfloat, GLfloat) { return 0.0f; }
GLfloat KeptPolygonRho(GlContext *, const GlEdgeWalker *, GLfloat, GLfloat, GLfloat) {
  return 0.0f;
}
// The picker writes only 1.0 or 2.0 into switchover. A row that expects 7 therefore shows the
// field was not touched, which is the case for the fast, non-mipmapped pairs.
constexpr GLfloat kKeptSwitchover = 7.0f;

// The picker as validation runs it: after the flags it reads.
void PickAsValidation(GlContext *gc) {
  // The flags go in first so that the picker reads them for the present state rather than whatever
  // flags the context held before. The tests that call __glGenericPickTextureProcs directly skip
  // this step on purpose.
  gc->polygon.shader.modeFlags = __glComputeRasterModeFlags(gc);
  __glGenericPickTextureProcs(gc);
}

// A context with a complete current texture of level 0 only.
struct Current {
  PickerContext ctx;
  TestTexture tex;
  // The dimension is passed to TestTexture. For a one-dimensional texture, level 0 is defined with
  // 1 in place of the second 4, so dim 3 still gets the same sizes as dim 2.
  explicit Current(GLenum format = GL_RGBA, int32_t dim = 2) : tex(dim) {
    tex.Define(0, 4, dim == 1 ? 1 : 4, 0, format);
    GlTextureObject *t = tex.get();
    // The texture is resident from the start, so the residency request stays out of the tests that
    // do not look at it. The residency tests clear this field again.
    t->resident = 1;
    GlTexturePicks &picked = ctx.gc()->texture.picked;
    // Every slot the picker may write is preset to a Kept value first. A row expecting Kept then
    // checks that the slot was left alone, and any other row checks that it was overwritten.
    picked.switchover = kKeptSwitchover;
    picked.env = KeptEnv;
    picked.minify = picked.magnify = KeptFilter;
    t->nearest = t->linear = KeptLevelFilter;
    ctx.gc()->texture.current = t;
    // The picker is exercised only with both current and active set. The no-texture test clears
    // both together.
    ctx.gc()->texture.active = 1;
    ctx.gc()->procs.texRho = KeptLineRho;
    ctx.gc()->procs.calcPolygonRho = KeptPolygonRho;
  }
  GlContext *gc() { return ctx.gc(); }
  void Validate() { PickAsValidation(gc()); }
};

TEST(TexturePicker, FiltersChooseFragmentLevelOfDetailAndSwitchOver) {
  typedef GlTextureFragmentProc Fragment;
  typedef GlTextureFilterProc Filter;
  const GLenum N = GL_NEAREST, L = GL_LINEAR;
  // The rows follow one rule. When both filters are the same, the fast fragment runs with the
  // empty rho procedures and switch-over keeps 7. When min and mag filters differ, rho is computed
  // and switch-over is 1. Switch-over becomes 2 only when magnification is GL_LINEAR and
  // minification is GL_NEAREST_MIPMAP_NEAREST or GL_LINEAR_MIPMAP_NEAREST.
  struct Case {
    GLenum minFilter, magFilter;
    Fragment fragment;
    bool rho;  // the computing rho procedures, else the empty ones
    GLfloat switchover;
    Filter minify, magnify;
  } cases[] = {
      {N, N, __glFastTextureFragment, false, kKeptSwitchover, __glNearestFilter,
       __glNearestFilter},
      {L, L, __glFastTextureFragment, false, kKeptSwitchover, __glLinearFilter, __glLinearFilter},
      {L, N, __glTextureFragment, true, 1.0f, __glLinearFilter, __glNearestFilter},
      {N, L, __glTextureFragment, true, 1.0f, __glNearestFilter, __glLinearFilter},
      {GL_NEAREST_MIPMAP_NEAREST, L, __glMipMapFragment, true, 2.0f, __glNMNFilter,
       __glLinearFilter},
      {GL_LINEAR_MIPMAP_NEAREST, L, __glMipMapFragment, true, 2.0f, __glLMNFilter,
       __glLinearFilter},
      {GL_NEAREST_MIPMAP_LINEAR, L, __glMipMapFragment, true, 1.0f, __glNMLFilter,
       __glLinearFilter},
      {GL_LINEAR_MIPMAP_LINEAR, L, __glMipMapFragment, true, 1.0f, __glLMLFilter,
       __glLinearFilter},
      {GL_NEAREST_MIPMAP_NEAREST, N, __glMipMapFragment, true, 1.0f, __glNMNFilter,
       __glNearestFilter},
      {GL_LINEAR_MIPMAP_NEAREST, N, __glMipMapFragment, true, 1.0f, __glLMNFilter,
       __glNearestFilter},
      {GL_NEAREST_MIPMAP_LINEAR, N, __glMipMapFragment, true, 1.0f, __glNMLFilter,
       __glNearestFilter},
      {GL_LINEAR_MIPMAP_LINEAR, N, __glMipMapFragment, true, 1.0f, __glLMLFilter,
       __glNearestFilter},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.minFilter << " / " << c.magFilter);
    // Each row gets a fresh Current, so no pick from an earlier row can pass for this row's
    // result.
    Current cur;
    GlTextureObject *tex = cur.tex.get();
    tex->minFilter = c.minFilter;
    tex->magFilter = c.magFilter;
    cur.Validate();
    const GlProcs &p = cur.gc()->procs;
    const GlTexturePicks &picked = cur.gc()->texture.picked;
    // The line and polygon rho slots switch together: either both get the computing procedures or
    // both get the empty ones.
    EXPECT_EQ(p.texRho, c.rho ? __glComputeLineRho : __glNopLineRho);
    EXPECT_EQ(p.calcPolygonRho, c.rho ? __glComputePolygonRho : __glNopPolygonRho);
    EXPECT_EQ(picked.switchover, c.switchover);
    EXPECT_EQ(picked.minify, c.minify);
    EXPECT_EQ(picked.magnify, c.magnify);
    // In every row the same fragment procedure goes into both texture and textureRaster.
    EXPECT_EQ(p.texture, c.fragment);
    EXPECT_EQ(p.textureRaster, c.fragment);
  }
}

TEST(TexturePicker, EnvironmentByModeAndBaseFormat) {
  // The picker installs nop for GL_DECAL on alpha, luminance and intensity formats. kept marks the
  // combinations it leaves unset: GL_BLEND and GL_DECAL on indices, GL_ADD in RGBA, and the
  // unknown mode 0x1234.
  const GlTextureEnvProc nop = __glNopProc<GlTextureEnvProc>();
  const GlTextureEnvProc kept = KeptEnv;
  struct Case {
    bool colorIndex;
    // level is the format level 0 is defined with. table is written into the colour table's base
    // format, and it decides the result only when indices meet an RGBA context.
    GLenum mode, level, table;
    GlTextureEnvProc env;
    // This is the object's base format after validation. It matches level unless an RGBA context
    // meets indices, in which case it takes table. For example, GL_COLOR_INDEX with an GL_RGB
    // table becomes GL_RGB and picks __glTextureModulateRGB.
    GLenum baseFormat;
  } cases[] = {
      {false, GL_MODULATE, GL_ALPHA, 0, __glTextureModulateA, GL_ALPHA},
      {false, GL_MODULATE, GL_RGB, 0, __glTextureModulateRGB, GL_RGB},
      {false, GL_MODULATE, GL_RGBA, 0, __glTextureModulateRGBA, GL_RGBA},
      {false, GL_MODULATE, GL_LUMINANCE, 0, __glTextureModulateL, GL_LUMINANCE},
      {false, GL_MODULATE, GL_LUMINANCE_ALPHA, 0, __glTextureModulateLA, GL_LUMINANCE_ALPHA},
      {false, GL_MODULATE, GL_INTENSITY, 0, __glTextureModulateI, GL_INTENSITY},
      {true, GL_MODULATE, GL_COLOR_INDEX, 0, __glTextureModulateCI, GL_COLOR_INDEX},
      {false, GL_REPLACE, GL_ALPHA, 0, __glTextureReplaceA, GL_ALPHA},
      {false, GL_REPLACE, GL_RGB, 0, __glTextureReplaceRGB, GL_RGB},
      {false, GL_REPLACE, GL_RGBA, 0, __glTextureReplaceRGBA, GL_RGBA},
      {false, GL_REPLACE, GL_LUMINANCE, 0, __glTextureReplaceL, GL_LUMINANCE},
      {false, GL_REPLACE, GL_LUMINANCE_ALPHA, 0, __glTextureReplaceLA, GL_LUMINANCE_ALPHA},
      {false, GL_REPLACE, GL_INTENSITY, 0, __glTextureReplaceI, GL_INTENSITY},
      {true, GL_REPLACE, GL_COLOR_INDEX, 0, __glTextureReplaceCI, GL_COLOR_INDEX},
      {false, GL_BLEND, GL_ALPHA, 0, __glTextureBlendA, GL_ALPHA},
      {false, GL_BLEND, GL_RGB, 0, __glTextureBlendRGB, GL_RGB},
      {false, GL_BLEND, GL_RGBA, 0, __glTextureBlendRGBA, GL_RGBA},
      {false, GL_BLEND, GL_LUMINANCE, 0, __glTextureBlendL, GL_LUMINANCE},
      {false, GL_BLEND, GL_LUMINANCE_ALPHA, 0, __glTextureBlendLA, GL_LUMINANCE_ALPHA},
      {false, GL_BLEND, GL_INTENSITY, 0, __glTextureBlendI, GL_INTENSITY},
      {true, GL_BLEND, GL_COLOR_INDEX, 0, kept, GL_COLOR_INDEX},
      {false, GL_DECAL, GL_RGB, 0, __glTextureDecalRGB, GL_RGB},
      {false, GL_DECAL, GL_RGBA, 0, __glTextureDecalRGBA, GL_RGBA},
      {false, GL_DECAL, GL_ALPHA, 0, nop, GL_ALPHA},
      {false, GL_DECAL, GL_LUMINANCE, 0, nop, GL_LUMINANCE},
      {false, GL_DECAL, GL_LUMINANCE_ALPHA, 0, nop, GL_LUMINANCE_ALPHA},
      {false, GL_DECAL, GL_INTENSITY, 0, nop, GL_INTENSITY},
      {true, GL_DECAL, GL_COLOR_INDEX, 0, kept, GL_COLOR_INDEX},
      {true, GL_ADD, GL_COLOR_INDEX, 0, __glTextureAddCI, GL_COLOR_INDEX},
      {false, GL_ADD, GL_RGB, 0, kept, GL_RGB},
      {false, 0x1234, GL_RGB, 0, kept, GL_RGB},
      // In an RGBA context indices take the colour table's format.
      {false, GL_MODULATE, GL_COLOR_INDEX, GL_RGB, __glTextureModulateRGB, GL_RGB},
      {false, GL_REPLACE, GL_COLOR_INDEX, GL_LUMINANCE_ALPHA, __glTextureReplaceLA,
       GL_LUMINANCE_ALPHA},
      {false, GL_DECAL, GL_COLOR_INDEX, GL_RGBA, __glTextureDecalRGBA, GL_RGBA},
      {false, GL_ADD, GL_COLOR_INDEX, GL_RGB, kept, GL_RGB},
      // A colour-index context keeps the indices.
      {true, GL_REPLACE, GL_COLOR_INDEX, GL_RGB, __glTextureReplaceCI, GL_COLOR_INDEX},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.colorIndex ? "CI " : "RGBA ") << std::hex << c.mode
                                    << " " << c.level << " " << c.table);
    Current cur(c.level);
    // The mode is set before Validate because the last row differs from the RGB table rows only in
    // being a colour-index context, which keeps GL_COLOR_INDEX.
    if (c.colorIndex) cur.ctx.SetColorIndex();
    cur.ctx.env().mode = c.mode;
    cur.tex.get()->colorTable.baseFormat = c.table;
    cur.Validate();
    EXPECT_EQ(cur.gc()->texture.picked.env, c.env);
    EXPECT_EQ(cur.tex.get()->baseFormat, c.baseFormat);
  }
}

TEST(TexturePicker, LevelFiltersFollowTheDimension) {
  // Dimension 3 still gets a complete level 0, yet the picker writes neither level filter for it,
  // so both slots keep KeptLevelFilter.
  struct Case {
    int32_t dim;
    GlTextureLevelFilterProc nearest, linear;
  } cases[] = {
      {1, __glNearestFilter1, __glLinearFilter1},
      {2, __glNearestFilter2, __glLinearFilter2},
      {3, KeptLevelFilter, KeptLevelFilter},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dim);
    Current cur(GL_RGB, c.dim);
    cur.Validate();
    EXPECT_EQ(cur.tex.get()->nearest, c.nearest);
    EXPECT_EQ(cur.tex.get()->linear, c.linear);
  }
}

TEST(TexturePicker, WithoutACurrentTextureTheFragmentSlotsAreEmpty) {
  Current cur;
  GlContext *gc = cur.gc();
  // This first pick, made with a current texture, shows that the slot gets filled. The empty
  // procedure found after the second pick is therefore that pick's own result, not a slot that was
  // never written.
  __glGenericPickTextureProcs(gc);
  ASSERT_EQ(gc->procs.texture, __glFastTextureFragment);
  // Both fields are cleared together, matching the state the fixture treats as no texture.
  gc->texture.current = nullptr;
  gc->texture.active = 0;
  __glGenericPickTextureProcs(gc);
  const GlTextureFragmentProc empty = __glNopProc<GlTextureFragmentProc>();
  EXPECT_EQ(gc->procs.texture, empty);
  EXPECT_EQ(gc->procs.textureRaster, empty);
  GlColor color = {1.0f, 0.5f, 0.25f, 1.0f};
  // The empty fragment procedures must leave the colour untouched. Green stays 0.5 only if neither
  // call wrote it.
  gc->procs.texture(gc, &color, 0.5f, 0.5f, 1.0f);
  gc->procs.textureRaster(gc, &color, 0.5f, 0.5f, 1.0f);
  EXPECT_EQ(color.g, 0.5f);
}

TEST(TexturePicker, TheEmptyLevelOfDetailIsZero) {
  // The empty rho procedures return 0 whatever they are given, even a null context and null edge
  // walker.
  EXPECT_EQ(__glNopLineRho(nullptr, 3.0f, 4.0f, 0.5f), 0.0f);
  EXPECT_EQ(__glNopPolygonRho(nullptr, nullptr, 3.0f, 4.0f, 0.5f), 0.0f);
}

// Records the calls of a texture's make-resident procedure.
struct ResidencyCall {
  GlContext *gc;
  GlTextureObject *tex;
  uint32_t flag;
};
// The recorder is global because RecordMakeResident is a plain function pointer with no room for a
// closure. Each case clears it first.
std::vector<ResidencyCall> residencyCalls;
GLbool8 RecordMakeResident(GlContext *gc, GlTextureObject *tex, uint32_t flag) {
  residencyCalls.push_back({gc, tex, flag});
  return 1;
}

TEST(TexturePicker, ATextureNotResidentIsMadeResidentAtEveryValidation) {
  // RecordMakeResident never sets resident. So {0, 2} shows that a non-resident texture is asked
  // again at the second validation, while {1, 0} shows that a resident one is never asked.
  struct Case {
    uint32_t resident;
    size_t calls;  // over two validations
  } cases[] = {{0, 2}, {1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.resident);
    residencyCalls.clear();
    Current cur;
    GlTextureObject *tex = cur.tex.get();
    tex->resident = c.resident;
    // residencyArg must come back as the third argument. A distinctive value makes a zero or
    // mixed-up argument visible.
    tex->residencyArg = 0xC0FFEEu;
    tex->makeResident = RecordMakeResident;
    cur.Validate();
    cur.Validate();
    ASSERT_EQ(residencyCalls.size(), c.calls);
    for (const ResidencyCall &call : residencyCalls) {
      EXPECT_EQ(call.gc, cur.gc());
      EXPECT_EQ(call.tex, tex);
      EXPECT_EQ(call.flag, 0xC0FFEEu);
    }
  }
}

TEST(TexturePicker, ATextureWithoutMakeResidentIsLeftAsItIs) {
  Current cur;
  // Nothing in this test installs makeResident. After the pick, resident is still 0 and the fast
  // fragment is picked anyway, so the request being skipped does not stop the picking.
  cur.tex.get()->resident = 0;
  __glGenericPickTextureProcs(cur.gc());
  EXPECT_EQ(cur.tex.get()->resident, 0u);
  EXPECT_EQ(cur.gc()->procs.texture, __glFastTextureFragment);
}

// Contexts of a share group pick for the texture object they share, one
// after the other, each under its own environment and its own copy of the
// filters (a copy can differ from another context's once glPopAttrib has
// restored it). Each then samples and applies what it picked itself, as if
// it drew alone, whichever context picked last.
class SharedPicks {
 public:
  struct Side {
    GLenum mode, minFilter, magFilter;
  };

  // One 8 by 8 RGBA8 object is shared by both contexts, which is the sharing these tests are
  // about.
  SharedPicks() : texture_(8, 8, __glTexFormatRGBA8, GL_RGBA) {
    // Four levels of 8 >> i texels a side (8, 4, 2 and 1) give the mipmapped filters a complete
    // chain to descend.
    for (int32_t i = 0; i < 4; ++i) {
      const int32_t size = 8 >> i;
      for (int32_t row = 0; row < size; ++row)
        for (int32_t col = 0; col < size; ++col) {
          uint8_t *texel = texture_.texel(i, row, col);
          // Each channel varies with level, column or row, so a wrong filter or level changes the
          // sample. For example, level 1, row 2, column 3 gives red 30+60+75=165, green
          // 240-60=180, blue 19*37%256=191 and alpha 255-60=195.
          texel[0] = uint8_t(30 + 60 * i + 25 * col);
          texel[1] = uint8_t(240 - 30 * row);
          texel[2] = uint8_t((row * 8 + col) * 37 % 256);
          texel[3] = uint8_t(255 - 20 * col);
        }
    }
    for (PickerContext &ctx : contexts_) {
      GlContext *gc = ctx.gc();
      __glResetConstants(gc);
      // Each context has its own environment colour, but both use the same value. That way
      // GL_BLEND results differ only because of what was picked.
      ctx.env().color = {40.0f, 200.0f, 120.0f, 255.0f};
      // Both contexts point at the very same object, so each Pick overwrites the filters the other
      // context wrote into it.
      gc->texture.current = texture_.tex();
      gc->texture.active = 1;
    }
  }

  // Context i validates: its filters go into the object, then its flags
  // and picks are made.
  void Pick(int i, const Side &side) {
    GlContext *gc = contexts_[i].gc();
    GlTextureObject *tex = texture_.tex();
    // The filters are written into the shared object just before this context validates, as
    // glTexParameter or glPopAttrib would leave them. Once the other context has picked, the
    // object holds that context's filters instead.
    tex->minFilter = side.minFilter;
    tex->magFilter = side.magFilter;
    // Resident is set so the residency request plays no part in the picks being compared.
    tex->resident = 1;
    contexts_[i].env().mode = side.mode;
    PickAsValidation(gc);
  }

  // What context i's fragment procedure makes of one colour at points that
  // magnify and minify, between texels.
  std::vector<GLfloat> Sample(int i) {
    GlContext *gc = contexts_[i].gc();
    // The s and t values fall between texel centres, so nearest and linear filtering give
    // different answers. The third value rises from 0.5 to 40.
    const GLfloat points[][3] = {{0.3f, 0.55f, 0.5f},   {0.71f, 0.2f, 1.7f},
                                 {0.13f, 0.87f, 3.0f},  {0.46f, 0.38f, 11.0f},
                                 {0.9f, 0.64f, 40.0f}};
    std::vector<GLfloat> out;
    for (const auto &p : points) {
      // Every point starts from the same colour, so the outputs depend only on the procedures this
      // context picked and the texels.
      GlColor color = {200.0f, 100.0f, 50.0f, 128.0f};
      gc->procs.texture(gc, &color, p[0], p[1], p[2]);
      out.insert(out.end(), {color.r, color.g, color.b, color.a});
    }
    return out;
  }

 private:
  FilterTexture texture_;
  PickerContext contexts_[2];
};

TEST(TexturePicker, ContextsSharingATextureEachDrawWithTheirOwnPicks) {
  const GLenum N = GL_NEAREST, L = GL_LINEAR, LML = GL_LINEAR_MIPMAP_LINEAR;
  const GLenum NMN = GL_NEAREST_MIPMAP_NEAREST;
  struct Case {
    const char *what;
    SharedPicks::Side a, b;
  } cases[] = {
      {"modulate and replace", {GL_MODULATE, N, N}, {GL_REPLACE, N, N}},
      {"replace and modulate, mipmapped", {GL_REPLACE, LML, L}, {GL_MODULATE, LML, L}},
      {"decal and blend, filters differing", {GL_DECAL, L, N}, {GL_BLEND, L, N}},
      {"one filter and a mipmap", {GL_MODULATE, N, N}, {GL_MODULATE, LML, L}},
      {"switch-over 2 and 1", {GL_MODULATE, NMN, L}, {GL_MODULATE, LML, N}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SharedPicks shared;
    shared.Pick(0, c.a);
    const std::vector<GLfloat> aloneA = shared.Sample(0);
    shared.Pick(1, c.b);
    const std::vector<GLfloat> aloneB = shared.Sample(1);
    ASSERT_NE(aloneA, aloneB) << "the two sides draw alike: the case shows nothing";
    // Then the other order: the one that picked first samples last.
    shared.Pick(0, c.a);
    shared.Pick(1, c.b);
    EXPECT_EQ(shared.Sample(0), aloneA) << "the first to pick";
    EXPECT_EQ(shared.Sample(1), aloneB);
    shared.Pick(1, c.b);
    shared.Pick(0, c.a);
    EXPECT_EQ(shared.Sample(1), aloneB) << "the first to pick";
    EXPECT_EQ(shared.Sample(0), aloneA);
  }
}

}  // namespace
