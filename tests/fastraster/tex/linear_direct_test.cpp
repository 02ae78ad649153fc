// The bilinear filter's quick ways against its plain ones: the quotient by
// 65535^2 without a divide against the 64-bit divide, texels read straight
// from a plain RGBA8 image against the same texels through the level's
// extract procedure (and the scalar model), and the extraction spanlets
// with the bilinear filter called inline against the same filter called
// through the slot.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "fastraster/fr_tex.h"
#include "fastraster/fr_tex_extract.h"
#include "fastraster/fr_tex_linear.h"
#include "tests/fastraster/tex/tex_reference.h"

namespace tex_linear_direct_test {
namespace {

uint32_t Next(uint32_t &x) {
  x ^= x << 13, x ^= x >> 17, x ^= x << 5;
  return x;
}

TEST(LinearDivisor, QuotientMatchesTheDivide) {
  const uint64_t d = kFrLinearDivisor;
  std::vector<uint64_t> wholes;
  // Around every multiple the filter can reach (at most 255 x 65535^2) and
  // a little past it, where the high word alone is one short.
  for (uint64_t k = 0; k <= 257; k++)
    for (int64_t off : {-2, -1, 0, 1, 2, 131070, 131071, 131072, -131071})
      if (int64_t(k * d) + off >= 0) wholes.push_back(uint64_t(int64_t(k * d) + off));
  for (uint64_t k = 1; k <= 256; k++) {
    wholes.push_back(k << 32);
    wholes.push_back((k << 32) - 1);
  }
  uint32_t x = 12345;
  for (int i = 0; i < 20000; i++)
    wholes.push_back((uint64_t(Next(x)) << 32 | Next(x)) % (256 * d));
  for (uint64_t w : wholes) ASSERT_EQ(FrDivideByLinearDivisor(w), uint32_t(w / d)) << w;
}

// Forwards to the level's real procedure: a level whose extract is this one
// is read tap by tap, the way every other format is.
GlTexelExtractProc gReal = nullptr;
void Forward(GlTextureLevel *level, GlTextureObject *tex, int32_t unused, GLint row, GLint col,
             GLubyte *texel) {
  gReal(level, tex, unused, row, col, texel);
}

void FillRandom(FilterTexture &t, uint32_t seed) {
  uint32_t x = seed * 2654435761u + 7;
  for (int32_t n = 0; n <= t.tex()->maxLog2; n++) {
    const GlTextureLevel &l = *t.level(n);
    for (int32_t row = 0; row < l.height2; row++)
      for (int32_t col = 0; col < l.width2; col++)
        for (int c = 0; c < 4; c++) t.texel(n, row, col)[c] = uint8_t(Next(x));
  }
  // A few runs of equal texels and the extremes, where weights cancel.
  t.Fill(t.tex()->maxLog2, {0, 255, 128, 1});
}

struct Size {
  int32_t w, h, dim;
};
const Size kSizes[] = {{1, 1, 2}, {2, 2, 2},   {8, 4, 2},  {4, 16, 2},
                       {256, 256, 2}, {1024, 2, 2}, {2, 512, 2}, {64, 1, 1}};

std::vector<int32_t> Coordinates() {
  std::vector<int32_t> v = {0,       1,      0x7FFF,  0x8000,    0x8001,     0xFFFF,
                            0x10000, -1,     -0x8000, -0x10000,  0x7FFFFFFF, INT32_MIN,
                            40 << 16, -(40 << 16), 0x12345678, -0x12345678};
  uint32_t x = 99;
  for (int k = 0; k < 24; k++) v.push_back(int32_t(Next(x) % 0x30000) - 0x8000);
  return v;
}

// The plain and the mipmap bilinear filters read a plain RGBA8 level
// directly; the same texture read through a forwarding extract procedure,
// and the model, give every byte the same.
TEST(LinearDirect, DirectReadsMatchTheExtractProcedureAndTheModel) {
  const std::vector<int32_t> grid = Coordinates();
  for (const Size &size : kSizes)
    for (GLenum ws : {GL_REPEAT, GL_CLAMP})
      for (GLenum wt : {GL_REPEAT, GL_CLAMP}) {
        FilterTexture t(size.w, size.h, __glTexFormatRGBA8, GL_RGBA, size.dim);
        GlTextureObject *tex = t.tex();
        tex->wrapS = ws, tex->wrapT = wt;
        tex->borderColor[0] = 0.25f, tex->borderColor[1] = 1.0f;
        tex->borderColor[2] = 0.0f, tex->borderColor[3] = 0.5f;
        FillRandom(t, uint32_t(size.w * 3 + size.h));
        tex_ref::Model model(t, 0);
        ASSERT_EQ(t.level(0)->extract, __glExtractTexelRGBA8);
        gReal = __glExtractTexelRGBA8;
        const std::string name = std::to_string(size.w) + "x" + std::to_string(size.h) +
                                 (size.dim == 1 ? " 1D" : "") + (ws == GL_REPEAT ? " repeat" : " clamp") +
                                 (wt == GL_REPEAT ? "/repeat" : "/clamp");
        int wrong = 0;
        for (int32_t s : grid)
          for (int32_t tc : grid) {
            const auto sample = [&](bool forwarded, auto filter) {
              for (int32_t n = 0; n <= tex->maxLog2; n++)
                t.level(n)->extract = forwarded ? Forward : __glExtractTexelRGBA8;
              tex_ref::Texel out{};
              filter(out.data());
              return out;
            };
            struct Named {
              const char *what;
              std::function<void(uint8_t *)> filter;
              tex_ref::Texel model;
            };
            const Named filters[] = {
                {"linear", [&](uint8_t *o) { __glFRLinearFilter(tex, 0, s, tc, o); },
                 model.Sample(true, 0, s, tc)},
                {"UVScaled", [&](uint8_t *o) { __glFRLinearFilterUVScaled(tex, 0, s, tc, o); },
                 model.Linear(0, s, tc)},
                {"LML 1.25", [&](uint8_t *o) { __glFR_LMLFilter(tex, 0x14000, s, tc, o); },
                 model.BlendLevels(true, 0x14000, s, tc)},
            };
            for (const Named &f : filters) {
              const tex_ref::Texel direct = sample(false, f.filter);
              const tex_ref::Texel forwarded = sample(true, f.filter);
              if ((direct != forwarded || direct != f.model) && wrong++ < 4)
                ADD_FAILURE() << name << " " << f.what << " at s " << std::hex << s << ", t "
                              << tc << std::dec << ": direct " << int(direct[0]) << ","
                              << int(direct[1]) << "," << int(direct[2]) << "," << int(direct[3])
                              << " forwarded " << int(forwarded[0]) << "," << int(forwarded[1])
                              << "," << int(forwarded[2]) << "," << int(forwarded[3])
                              << " model " << int(f.model[0]) << "," << int(f.model[1]) << ","
                              << int(f.model[2]) << "," << int(f.model[3]);
            }
          }
        EXPECT_EQ(wrong, 0) << name;
      }
}

// The bilinear filter through a slot of its own: not the installed
// procedure, so a run calls it texel by texel.
void SlotLinear(GlTextureObject *tex, uint32_t lod, int32_t s, int32_t t, uint8_t out[4]) {
  __glFRLinearFilter(tex, lod, s, t, out);
}

struct Named {
  const char *name;
  FrSpanletProc proc;
};
#define FR_NAMED(family, variant) {#family "_" #variant, family##_##variant},
const Named kNamed[] = {FR_EXTRACT_FAMILIES(FR_NAMED)};
#undef FR_NAMED

// Every extraction spanlet with the bilinear filter in the slots that run
// inline (minification of the plain families, magnification of the rho
// ones) gives the texels and the span words that calling it through the
// slot gives.
TEST(LinearDirect, InlineRunsMatchSlotCalls) {
  FilterTexture t(256, 64, __glTexFormatRGBA8, GL_RGBA);
  FillRandom(t, 5);
  GlTextureObject *tex = t.tex();
  tex->switchover = 1.0f;
  auto gc = std::make_unique<GlContext>();
  gc->texture.current = tex;
  const uint32_t masks[] = {0xFFFFFFFFu, 0x0000FFFFu, 0x80000001u, 0x5A5AA5A5u, 0, 0x00010000u};
  uint32_t x = 77;
  for (GLenum wrap : {GL_REPEAT, GL_CLAMP}) {
    tex->wrapS = tex->wrapT = wrap;
    for (int trial = 0; trial < 12; trial++) {
      FrSpan base{};
      base.gc = gc.get();
      // Coordinates from well inside to far outside, both signs; q from
      // near the eye to far; rho across the switch-over.
      const float scale = trial < 4 ? 1.0f : trial < 8 ? 8.0f : 300.0f;
      const auto rnd = [&](float lo, float hi) {
        return lo + (hi - lo) * float(Next(x) % 100000) / 100000.0f;
      };
      base.s = int32_t(Next(x)), base.t = int32_t(Next(x));
      base.dsdx = int32_t(Next(x) % 0x8000) - 0x4000, base.dtdx = int32_t(Next(x) % 0x8000) - 0x4000;
      base.qf = rnd(0.2f, 3.0f);
      base.sf = rnd(-scale, scale) * base.qf, base.tf = rnd(-scale, scale) * base.qf;
      base.rho = rnd(0.5f, 2.0f) * base.qf;
      base.dsfdxHalf = rnd(-0.5f, 0.5f) * scale, base.dtfdxHalf = rnd(-0.5f, 0.5f) * scale;
      base.dqfdxHalf = rnd(-0.1f, 0.1f), base.drhodxHalf = rnd(-0.3f, 0.3f);
      for (const Named &n : kNamed)
        for (uint32_t mask : masks) {
          const bool mipmap = strstr(n.name, "Mipmap") != nullptr;
          FrSpan spans[2] = {base, base};
          for (int slot = 0; slot < 2; slot++) {
            memset(spans[slot].texels, 0xEE, sizeof spans[slot].texels);
            const FrTexelFilterProc linear = slot ? SlotLinear : __glFRLinearFilter;
            gc->procs.texMagFilter = linear;
            gc->procs.texMinFilter = mipmap ? __glFR_LMLFilter : linear;
            n.proc(mask, &spans[slot]);
          }
          ASSERT_EQ(memcmp(&spans[0], &spans[1], sizeof(FrSpan)), 0)
              << n.name << " mask " << std::hex << mask << " trial " << std::dec << trial
              << (wrap == GL_REPEAT ? " repeat" : " clamp");
        }
    }
  }
}

}  // namespace
}  // namespace tex_linear_direct_test
