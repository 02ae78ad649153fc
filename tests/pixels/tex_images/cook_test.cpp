// Cooked copies: each texel of the five byte formats as a pixel of the
// draw buffer, for 1-, 2- and 4-byte buffers; bordered levels kept up to
// date by the sub-image commands; none where no pixel could be written; a
// copy kept in the format it was made for when the buffer's changes.
#include <string.h>

#include "codegen/raster/og_ras.h"
#include "core/s_names.h"
#include "pixels/px_texture_cook.h"
#include "raster/s_buffers.h"
#include "tests/pixels/tex_images/tex_image_fixture.h"

namespace tex_image_test {
namespace {

using Bytes = std::vector<uint8_t>;

class Cook : public TexImageTest {
 protected:
  // The bound 2D object as the current texture, cooked.
  GlTextureLevel *CookBound() {
    gc->texture.current = Bound(1);
    __glCookTexture(gc);
    return Level(1, 0);
  }
  uint32_t ElementSize() const { return gc->drawBuffer->buf.drawableBuf->elementSize; }
  uint32_t CookedPixel(const GlTextureLevel *l, size_t index) const {
    uint32_t v = 0;
    memcpy(&v, l->auxImage + index * ElementSize(), ElementSize());
    return v;
  }
  // The pixel the draw buffer holds for these 8-bit components.
  uint32_t Pixel(uint32_t r, uint32_t g, uint32_t b, uint32_t a) const {
    const GlColorBuffer *cfb = gc->drawBuffer;
    const GlModes &m = gc->modes;
    auto place = [](uint32_t v, uint32_t bits, uint32_t shift) {
      return bits == 0 ? 0 : (v >> (8 - bits)) << shift;
    };
    return place(r, m.redBits, cfb->redShift) | place(g, m.greenBits, cfb->greenShift) |
           place(b, m.blueBits, cfb->blueShift) | place(a, m.alphaBits, cfb->alphaShift);
  }
};

struct FormatCase {
  GLint internal;
  int r, g, b, a;  // byte of the RGBA source each takes; -1 for 0
};

// Luminance and intensity come from red, as OpenGL defines them from RGBA.
const FormatCase kFormats[] = {
    {GL_LUMINANCE, 0, 0, 0, -1}, {GL_LUMINANCE_ALPHA, 0, 0, 0, 3}, {GL_RGB, 0, 1, 2, -1},
    {GL_RGBA, 0, 1, 2, 3},       {GL_INTENSITY, 0, 0, 0, 0},
};

TEST_F(Cook, EachFormatBecomesTheDrawBuffersPixel) {
  for (int bits : {32, 16, 8}) {
    Reopen(true, false, bits);
    SCOPED_TRACE(bits);
    const Bytes p = Pattern(4, 2, 5);
    for (const FormatCase &f : kFormats) {
      SCOPED_TRACE(f.internal);
      glTexImage2D(GL_TEXTURE_2D, 0, f.internal, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
      const GlTextureLevel *l = CookBound();
      ASSERT_NE(l->auxImage, nullptr);
      for (size_t i = 0; i < 8; ++i) {
        auto c = [&](int k) { return k < 0 ? 0u : uint32_t(p[i * 4 + size_t(k)]); };
        EXPECT_EQ(CookedPixel(l, i), Pixel(c(f.r), c(f.g), c(f.b), c(f.a))) << "texel " << i;
      }
    }
  }
}

TEST_F(Cook, NoCopyForOtherFormatsOrThreeBytePixels) {
  const Bytes p = Pattern(4, 4, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  EXPECT_EQ(CookBound()->auxImage, nullptr);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 4, 4, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE,
               p.data());
  EXPECT_EQ(CookBound()->auxImage, nullptr);
  Reopen(true, false, 24);
  ASSERT_EQ(ElementSize(), 3u);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  EXPECT_EQ(CookBound()->auxImage, nullptr);
  // Nothing current: nothing to cook.
  gc->texture.current = nullptr;
  __glCookTexture(gc);
}

TEST_F(Cook, BorderedLevelsFollowBothSubImageCommands) {
  Reopen(true, false, 16);
  FillPattern();
  const Bytes base = Pattern(6, 6, 2);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 6, 6, 1, GL_RGBA, GL_UNSIGNED_BYTE, base.data());
  GlTextureLevel *l = CookBound();
  ASSERT_NE(l->auxImage, nullptr);
  auto expectCooked = [&](const char *when) {
    SCOPED_TRACE(when);
    const Bytes level = GetRgba(GL_TEXTURE_2D, 0);
    for (size_t i = 0; i < 36; ++i) {
      const uint8_t *t = &level[i * 4];
      ASSERT_EQ(CookedPixel(l, i), Pixel(t[0], t[1], t[2], t[3])) << "texel " << i;
    }
  };
  expectCooked("defined");
  const Bytes sub = Pattern(2, 3, 9);
  glTexSubImage2D(GL_TEXTURE_2D, 0, -1, -1, 2, 3, GL_RGBA, GL_UNSIGNED_BYTE, sub.data());
  expectCooked("after glTexSubImage2D at -1, -1");
  glTexSubImage2D(GL_TEXTURE_2D, 0, 3, 2, 2, 3, GL_RGBA, GL_UNSIGNED_BYTE, sub.data());
  expectCooked("after glTexSubImage2D at the far corner");
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, -1, -1, 10, 10, 3, 2);
  expectCooked("after glCopyTexSubImage2D at -1, -1");
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 20, 3, 4, 4);
  expectCooked("after glCopyTexSubImage2D at the far corner");
  // Redefinition drops it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 6, 6, 1, GL_RGBA, GL_UNSIGNED_BYTE, base.data());
  EXPECT_EQ(l->auxImage, nullptr);
}

TEST_F(Cook, OneDimensionalCopiesFollowSubImages) {
  const Bytes base = Pattern(6, 1, 3), sub = Pattern(2, 1, 7);
  glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 6, 1, GL_RGBA, GL_UNSIGNED_BYTE, base.data());
  gc->texture.current = Bound(0);
  __glCookTexture(gc);
  GlTextureLevel *l = Level(0, 0);
  ASSERT_NE(l->auxImage, nullptr);
  glTexSubImage1D(GL_TEXTURE_1D, 0, -1, 2, GL_RGBA, GL_UNSIGNED_BYTE, sub.data());
  const Bytes level = GetRgba(GL_TEXTURE_1D, 0);
  // The texel row is the one past the border.
  for (size_t i = 0; i < 6; ++i) {
    const uint8_t *t = &level[i * 4];
    EXPECT_EQ(CookedPixel(l, 6 + i), Pixel(t[0], t[1], t[2], 0)) << "texel " << i;
  }
}

// The window's buffers take 4 bytes a pixel where they took 2, as after a
// display change: the copy made for 2 is refreshed in its own format, not
// copied from in the new one, left alone while another context holds the
// texture, and made again for the new format once none does.
TEST_F(Cook, ACopyKeepsTheFormatItWasMadeForUntilItIsMadeAgain) {
  Reopen(true, false, 16);
  glBindTexture(GL_TEXTURE_2D, 7);
  const Bytes base = Pattern(4, 4, 3), sub = Pattern(2, 2, 8);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, base.data());
  GlTextureLevel *l = CookBound();
  ASSERT_NE(l->auxImage, nullptr);
  ASSERT_EQ(ElementSize(), 2u);
  // The copy's pixels as they would be for the 2-byte buffer.
  std::vector<uint32_t> narrow;
  auto expectNarrow = [&](const char *when) {
    SCOPED_TRACE(when);
    for (size_t i = 0; i < 16; ++i) {
      uint16_t v;
      memcpy(&v, l->auxImage + 2 * i, 2);
      EXPECT_EQ(v, narrow[i]) << "texel " << i;
    }
  };
  auto recordNarrow = [&]() {
    narrow.clear();
    const Bytes level = GetRgba(GL_TEXTURE_2D, 0);
    for (size_t i = 0; i < 16; ++i)
      narrow.push_back(Pixel(level[4 * i], level[4 * i + 1], level[4 * i + 2], level[4 * i + 3]));
  };
  recordNarrow();
  expectNarrow("made");

  ASSERT_TRUE(life_test::Release(gc));
  window->AttachMemory(&GlDrawable::front, 32, 4);
  colorMemory = window->AttachMemory(&GlDrawable::back, 32, 4);
  ASSERT_TRUE(life_test::Bind(gc));
  Validate();
  ASSERT_EQ(ElementSize(), 4u);
  // Texturing under GL_REPLACE, as the span copies texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  Validate();
  ASSERT_EQ(gc->texture.current, Bound(1));
  EXPECT_EQ(__glSetupStateBits(gc, 0).auxImage, 0u) << "the span copies no copy of another format";

  // Refreshed as 2-byte pixels (a refresh at 4 bytes would run past it).
  glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, sub.data());
  recordNarrow();
  expectNarrow("refreshed after the change");

  // Another context holds the texture (a reference through the names, as
  // its binding would be): it may be copying from this copy.
  void *held = __glNamesLockData(gc, gc->texture.shared, 7);
  ASSERT_NE(held, nullptr);
  __glCookTexture(gc);
  EXPECT_EQ(__glSetupStateBits(gc, 0).auxImage, 0u);
  expectNarrow("held elsewhere");
  __glNamesUnlockData(gc, gc->texture.shared, held);

  __glCookTexture(gc);
  EXPECT_NE(__glSetupStateBits(gc, 0).auxImage, 0u);
  const Bytes level = GetRgba(GL_TEXTURE_2D, 0);
  for (size_t i = 0; i < 16; ++i)
    EXPECT_EQ(CookedPixel(l, i), Pixel(level[4 * i], level[4 * i + 1], level[4 * i + 2],
                                       level[4 * i + 3]))
        << "texel " << i;
}

}  // namespace
}  // namespace tex_image_test
