// A filter's result lies within the texels it weights. Where every texel is
// alike, each filter gives that texel back at any position and level of
// detail; a blend of two levels stays between their values. Weights that
// each round on their own can sum to just under one, and the truncated sum
// then drops a step below (green 100 coming back as 99).
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tests/core/services/service_context.h"
#include "tests/pixels/tex_filters/filter_fixture.h"

namespace within_texels_test {
namespace {

// Both ends, a step in from each, and one between.
const uint8_t kValues[] = {0, 1, 100, 254, 255};
constexpr int kValueCount = int(sizeof kValues);

struct Format {
  const char *name;
  const GlTexFormat *format;
  GLenum base;
};

const Format kFormats[] = {
    {"rgba", &__glTexFormatRGBA8, GL_RGBA},
    {"rgb", &__glTexFormatRGB8, GL_RGB},
    {"luminance alpha", &__glTexFormatLuminanceAlpha8, GL_LUMINANCE_ALPHA},
    {"luminance", &__glTexFormatLuminance8, GL_LUMINANCE},
    {"intensity", &__glTexFormatIntensity8, GL_INTENSITY},
    {"alpha", &__glTexFormatAlpha8, GL_ALPHA},
    {"colour index", &__glTexFormatColorIndex8, GL_COLOR_INDEX},
};

// The bytes a filter writes for the base format: an index in the first.
unsigned Produced(GLenum base) {
  switch (base) {
    case GL_ALPHA: return 0x8;
    case GL_LUMINANCE_ALPHA: return 0x9;
    case GL_RGB: return 0x7;
    case GL_RGBA: return 0xF;
    default: return 0x1;  // luminance, intensity, colour index
  }
}

// Texel records as their four bytes.
uint8_t Byte(const GlTexel &t, int c) { return (&t.r)[c]; }

// The environment of these tests keeps the filtered texel.
GlTexel seen;
void Keep(GlContext *, GlColor *, const GlTexel *texel) { seen = *texel; }

// The fragment procedure with the filters the picker installs for one pair
// of minification and magnification filters.
struct FilterCase {
  const char *name;
  GlTextureFragmentProc fragment;
  GlTextureFilterProc magnify, minify;
  float switchover;
};

const FilterCase kFilters[] = {
    {"linear", __glFastTextureFragment, __glLinearFilter, __glLinearFilter, 1.0f},
    {"linear minification, nearest magnification", __glTextureFragment, __glNearestFilter,
     __glLinearFilter, 1.0f},
    {"linear magnification, nearest minification", __glTextureFragment, __glLinearFilter,
     __glNearestFilter, 1.0f},
    {"linear mipmap linear", __glMipMapFragment, __glLinearFilter, __glLMLFilter, 1.0f},
    {"nearest mipmap linear", __glMipMapFragment, __glLinearFilter, __glNMLFilter, 1.0f},
    {"linear mipmap nearest", __glMipMapFragment, __glLinearFilter, __glLMNFilter, 2.0f},
    {"nearest mipmap linear, nearest magnification", __glMipMapFragment, __glNearestFilter,
     __glNMLFilter, 1.0f},
};

// The level layouts: wrapped, and clamped into a border of the same texels.
struct Layout {
  const char *name;
  int32_t dim;
  GLenum wrap;
  int32_t border;
};

const Layout kLayouts[] = {
    {"2D repeat", 2, GL_REPEAT, 0},
    {"2D clamp with border", 2, GL_CLAMP, 1},
    {"1D repeat", 1, GL_REPEAT, 0},
    {"1D clamp with border", 1, GL_CLAMP, 1},
};

// Positions all over a 16-texel level 0 and beyond it: texel centres and
// edges, points a hair from them, thirds, and random ones; near 0 the
// fractions keep all their bits. Scaled to s and t by the level's size.
std::vector<float> TexelPositions() {
  std::vector<float> p;
  const float fractions[] = {0.0f,   0.5f,      0.5f + 1e-6f, 0.5f - 1e-6f, 0.999999f,
                             1e-5f,  1.0f / 3,  2.0f / 3,     0.25f,        0.7071f,
                             0.123f, 0.87654f};
  int32_t texel = -3;
  for (float f : fractions) p.push_back(float(texel++ * 3 % 19) + f);
  for (float f : fractions) p.push_back(0.5f + f / 7);
  std::mt19937 rng(97);
  std::uniform_real_distribution<float> anywhere(-20.0f, 36.0f);
  for (int n = 0; n < 20; n++) p.push_back(anywhere(rng));
  return p;
}

// Squared scale factors from well inside magnification to past the last
// level: powers of two, points between them and beside them. Between 1
// and 2 the level value's fraction keeps all its bits.
const float kRhos[] = {0.25f, 1.0f,   1.0000035f, 1.1f,    1.37f, 1.5f, 2.0f,
                       2.9f,  3.999f, 4.001f,     6.5f,    17.0f, 63.9f, 200.0f,
                       1000.0f, 5e4f, 1e7f};

TEST(UniformTexture, EveryFilterGivesTheTexelBack) {
  ServiceContext ctx;
  GlContext *gc = ctx.gc();
  GlTexturePicks &picked = gc->texture.picked;
  picked.env = Keep;
  const std::vector<float> positions = TexelPositions();
  for (const Format &format : kFormats)
    for (const Layout &layout : kLayouts)
      for (int k = 0; k < kValueCount; k++) {
        // Channel c holds value k + c: every value in every channel.
        std::vector<uint8_t> stored;
        for (int c = 0; c < 4; c++) stored.push_back(kValues[(k + c) % kValueCount]);
        FilterTexture t(16, 16, *format.format, format.base, layout.dim, layout.border);
        for (int32_t n = 0; n <= t.tex()->maxLog2; n++) t.Fill(n, stored);
        t.tex()->wrapS = t.tex()->wrapT = layout.wrap;
        gc->texture.current = t.tex();
        GlTexel want = {};
        __glNearestFilter2(t.tex(), t.level(0), 0.5f, 0.5f, &want);
        const unsigned bytes = Produced(format.base);
        int wrong = 0;
        for (const FilterCase &f : kFilters) {
          picked.magnify = f.magnify, picked.minify = f.minify;
          picked.switchover = f.switchover;
          for (float rho : kRhos)
            for (size_t i = 0; i < positions.size(); i++) {
              const float s = positions[i] / 16, tc = positions[positions.size() - 1 - i] / 16;
              seen = {0xAA, 0xAA, 0xAA, 0xAA};
              GlColor color = {};
              f.fragment(gc, &color, s, tc, rho);
              for (int c = 0; c < 4; c++)
                if ((bytes & (1u << c)) && Byte(seen, c) != Byte(want, c) && wrong++ < 4)
                  ADD_FAILURE() << format.name << ", " << layout.name << ", " << f.name
                                << ": byte " << c << " " << int(Byte(seen, c)) << " for "
                                << int(Byte(want, c)) << " at s " << s << ", t " << tc
                                << ", rho " << rho;
            }
        }
        EXPECT_EQ(wrong, 0) << format.name << ", " << layout.name << ", value " << int(kValues[k]);
      }
  gc->texture.current = nullptr;
}

// Value pairs of neighbouring levels, one pair a channel: a step or three
// apart, and the ends.
struct Pair {
  uint8_t even, odd;  // levels 0, 2, .. and 1, 3, ..
};

const Pair kPairs[][4] = {
    {{100, 103}, {103, 100}, {0, 1}, {254, 255}},
    {{0, 255}, {255, 0}, {1, 254}, {254, 1}},
    {{1, 100}, {255, 254}, {100, 100}, {0, 0}},
};

// Level values with fractions near 0, a half and 1 in each pair of levels,
// and random ones.
std::vector<float> Lambdas() {
  std::vector<float> l;
  const float fractions[] = {0.0f, 1e-6f, 0.001f, 0.1f, 1.0f / 3, 0.5f, 0.75f, 0.999f, 0.99999994f};
  for (int d = 0; d < 3; d++)
    for (float f : fractions) l.push_back(float(d) + f);
  std::mt19937 rng(103);
  std::uniform_real_distribution<float> any(0.0f, 3.0f);
  for (int n = 0; n < 40; n++) l.push_back(any(rng));
  return l;
}

TEST(TwoLevels, BlendStaysBetweenTheirValues) {
  const std::vector<float> lambdas = Lambdas();
  const std::vector<float> positions = TexelPositions();
  for (int32_t dim : {1, 2})
    for (const auto &pairs : kPairs) {
      FilterTexture t(8, 8, __glTexFormatRGBA8, GL_RGBA, dim);  // levels 0 .. 3
      for (int32_t n = 0; n <= t.tex()->maxLog2; n++) {
        std::vector<uint8_t> stored;
        for (const Pair &p : pairs) stored.push_back(n % 2 ? p.odd : p.even);
        t.Fill(n, stored);
      }
      int wrong = 0;
      for (GlTextureFilterProc filter : {__glNMLFilter, __glLMLFilter, __glLMNFilter})
        for (float lambda : lambdas)
          for (float p : positions) {
            GlTexel r = {};
            filter(t.tex(), &r, lambda, p / 8, (p + 0.37f) / 8);
            for (int c = 0; c < 4; c++) {
              const int low = std::min(pairs[c].even, pairs[c].odd);
              const int high = std::max(pairs[c].even, pairs[c].odd);
              if ((Byte(r, c) < low || Byte(r, c) > high) && wrong++ < 4)
                ADD_FAILURE() << "dim " << dim << ", lambda " << lambda << ", at " << p
                              << ": byte " << c << " " << int(Byte(r, c)) << " outside "
                              << low << " .. " << high;
            }
          }
      EXPECT_EQ(wrong, 0) << "dim " << dim << ", channel 0 levels " << int(pairs[0].even)
                          << " and " << int(pairs[0].odd);
    }
}

}  // namespace
}  // namespace within_texels_test
