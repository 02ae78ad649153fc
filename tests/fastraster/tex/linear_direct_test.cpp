// The bilinear filter's quick ways against its plain ones: the quotient and
// remainder by 65535^2 without a divide against the 64-bit divide, the
// channel sum from the bytes against the full sum of byte-to-float values,
// texels read straight from a plain RGBA8 image against the same texels
// through the level's extract procedure (and the scalar model), and the
// extraction spanlets with the bilinear filter called inline, summing only
// the bytes they store, against the filter and the model through the slot.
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
  for (uint64_t w : wholes) {
    const FrLinearQuotient q = FrDivideWithRemainder(w);
    ASSERT_EQ(q.quotient, uint32_t(w / d)) << w;
    ASSERT_EQ(q.remainder, uint32_t(w % d)) << w;
  }
}

// The sum as it was taken before, from the byte-to-float values times 2^31
// and the four weight products: 16 multiplications of 32 by 32 bits.
uint8_t FullSum(const uint32_t k[4], uint32_t fs, uint32_t ft) {
  const uint32_t gs = 65535 - fs, gt = 65535 - ft;
  const uint32_t weight[4] = {gs * gt, fs * gt, gs * ft, fs * ft};
  uint64_t sum = 0;
  for (int i = 0; i < 4; i++) sum += uint64_t(kFrByteToFloat31[k[i]]) * weight[i];
  const uint64_t whole =
      uint64_t(uint32_t(sum >> 31)) * 255u + ((uint64_t(uint32_t(sum) & 0x7FFFFFFFu) * 255u) >> 31);
  const uint64_t value = whole / kFrLinearDivisor;
  return uint8_t(value > 255 ? 255 : value);
}

struct ChannelCase {
  uint32_t k[4], fs, ft;
};

// Taps and fractions whose byte sum lands in the gap below a whole value
// and on both sides of its edge: for rows a fraction apart, every t
// fraction that brings the sum within a few steps of a whole value.
std::vector<ChannelCase> NearWholeCases() {
  std::vector<ChannelCase> cases;
  const uint64_t d = kFrLinearDivisor;
  uint32_t x = 4242;
  for (int trial = 0; trial < 400; trial++) {
    ChannelCase c{};
    for (uint32_t &k : c.k) k = Next(x) % 256;
    c.k[2] = (c.k[0] + Next(x) % 3) % 256, c.k[3] = (c.k[1] + Next(x) % 3) % 256;
    c.fs = Next(x) % 65536;
    const uint64_t row0 = uint64_t(c.k[0]) * (65535 - c.fs) + uint64_t(c.k[1]) * c.fs;
    const uint64_t row1 = uint64_t(c.k[2]) * (65535 - c.fs) + uint64_t(c.k[3]) * c.fs;
    if (row1 <= row0) continue;
    // n(ft) = 65535 row0 + ft (row1 - row0) grows in steps of row1 - row0.
    const uint64_t step = row1 - row0, base = 65535 * row0;
    for (uint64_t m = base / d + 1; m * d <= base + 65535 * step; m++)
      for (int64_t off : {-2, -1, 0, 1}) {
        const int64_t ft = int64_t((m * d - base) / step) + off;
        if (ft < 0 || ft > 65535) continue;
        cases.push_back({{c.k[0], c.k[1], c.k[2], c.k[3]}, c.fs, uint32_t(ft)});
      }
  }
  return cases;
}

// The channel from the bytes gives the full sum's byte for every taps and
// fractions: equal taps, the extremes, random ones, and sums just below a
// whole value, where the byte-to-float values' excess decides.
TEST(LinearChannel, MatchesTheFullSum) {
  std::vector<ChannelCase> cases = NearWholeCases();
  // The gap matters: some of those cases are a whole value more than the
  // bytes' own sum gives.
  int raised = 0;
  for (const ChannelCase &c : cases) {
    const uint64_t n = (uint64_t(c.k[0]) * (65535 - c.fs) + uint64_t(c.k[1]) * c.fs) *
                           (65535 - c.ft) +
                       (uint64_t(c.k[2]) * (65535 - c.fs) + uint64_t(c.k[3]) * c.fs) * c.ft;
    raised += FullSum(c.k, c.fs, c.ft) != n / kFrLinearDivisor;
  }
  EXPECT_GT(raised, 0) << "no case reaches past the gap";
  const uint32_t fractions[] = {0, 1, 2, 0x7FFF, 0x8000, 0xFFFD, 0xFFFE, 0xFFFF};
  for (uint32_t k = 0; k < 256; k++)
    for (uint32_t fs : fractions)
      for (uint32_t ft : fractions) {
        cases.push_back({{k, k, k, k}, fs, ft});
        cases.push_back({{k, 255 - k, (k + 1) & 255, 255}, fs, ft});
        cases.push_back({{0, k, 255, k / 2}, fs, ft});
      }
  uint32_t x = 31337;
  for (int i = 0; i < 200000; i++) {
    ChannelCase c{};
    for (uint32_t &k : c.k) k = Next(x) % 256;
    c.fs = Next(x) % 65536, c.ft = Next(x) % 65536;
    cases.push_back(c);
  }
  int wrong = 0;
  for (const ChannelCase &c : cases) {
    const uint8_t got = FrLinearChannel(c.k[0], c.k[1], c.k[2], c.k[3], c.fs, c.ft);
    const uint8_t want = FullSum(c.k, c.fs, c.ft);
    if (got != want && wrong++ < 8)
      ADD_FAILURE() << "taps " << c.k[0] << "," << c.k[1] << "," << c.k[2] << "," << c.k[3]
                    << " fs " << c.fs << " ft " << c.ft << ": " << int(got) << ", want "
                    << int(want);
  }
  EXPECT_EQ(wrong, 0);
}

// The sum the runs take, from four tap pointers and shared weights, gives
// the exact replica's byte: every taps of a few byte sets at every 257th
// fraction pair and its neighbours, random taps and fractions, and the
// sums just below a whole value where the rare case decides.
TEST(LinearChannel, WeightedSumMatchesTheExactReplica) {
  int wrong = 0;
  const auto check = [&](const ChannelCase &c) {
    uint8_t taps[4][4] = {};
    for (int i = 0; i < 4; i++) taps[i][2] = uint8_t(c.k[i]);
    const uint8_t got = FrLinearChannelWeighted(taps[0], taps[1], taps[2], taps[3], 2,
                                                FrLinearWeightsOf(c.fs, c.ft));
    const uint8_t want = FrLinearChannel(c.k[0], c.k[1], c.k[2], c.k[3], c.fs, c.ft);
    if (got != want && wrong++ < 8)
      ADD_FAILURE() << "taps " << c.k[0] << "," << c.k[1] << "," << c.k[2] << "," << c.k[3]
                    << " fs " << c.fs << " ft " << c.ft << ": " << int(got) << ", want "
                    << int(want);
  };
  for (const ChannelCase &c : NearWholeCases()) check(c);
  const uint32_t bytes[] = {0, 1, 2, 127, 128, 129, 200, 253, 254, 255};
  for (uint32_t fs = 0; fs < 65536; fs += 257)
    for (uint32_t ft = 0; ft < 65536; ft += 257 * 3)
      for (uint32_t a : bytes)
        for (uint32_t b : bytes) {
          check({{a, b, b, a}, fs, ft});
          check({{a, a, b, 255 - b}, fs + (fs < 65535), ft + (ft < 65535)});
        }
  uint32_t x = 2718;
  for (int i = 0; i < 1000000; i++) {
    ChannelCase c{};
    for (uint32_t &k : c.k) k = Next(x) % 256;
    c.fs = Next(x) % 65536, c.ft = Next(x) % 65536;
    check(c);
  }
  EXPECT_EQ(wrong, 0);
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
// procedure, so a run calls it texel by texel with all four bytes summed.
void SlotLinear(GlTextureObject *tex, uint32_t lod, int32_t s, int32_t t, uint8_t out[4]) {
  __glFRLinearFilter(tex, lod, s, t, out);
}

// The scalar model through the slots.
const tex_ref::Model *gModel = nullptr;
void ModelLinear(GlTextureObject *, uint32_t, int32_t s, int32_t t, uint8_t out[4]) {
  const tex_ref::Texel texel = gModel->Sample(true, 0, s, t);
  memcpy(out, texel.data(), 4);
}
void ModelLML(GlTextureObject *, uint32_t lod, int32_t s, int32_t t, uint8_t out[4]) {
  const tex_ref::Texel texel = gModel->BlendLevels(true, lod, s, t);
  memcpy(out, texel.data(), 4);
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
// ones), summing only the bytes its variant stores, gives the texels and
// the span words that the filter and the scalar model called through the
// slot give: every size, every wrap.
TEST(LinearDirect, InlineRunsMatchSlotCalls) {
  const uint32_t masks[] = {0xFFFFFFFFu, 0x0000FFFFu, 0x80000001u, 0x5A5AA5A5u, 0, 0x00010000u};
  struct Slot {
    const char *what;
    FrTexelFilterProc linear, mipmap;
  };
  const Slot slots[] = {{"inline", __glFRLinearFilter, __glFR_LMLFilter},
                        {"slot", SlotLinear, __glFR_LMLFilter},
                        {"model", ModelLinear, ModelLML}};
  uint32_t x = 77;
  for (const Size &size : kSizes) {
    FilterTexture t(size.w, size.h, __glTexFormatRGBA8, GL_RGBA, size.dim);
    FillRandom(t, uint32_t(size.w + size.h * 7));
    GlTextureObject *tex = t.tex();
    tex->borderColor[0] = 0.75f, tex->borderColor[3] = 0.25f;
    tex_ref::Model model(t, 0);
    gModel = &model;
    auto gc = std::make_unique<GlContext>();
    gc->texture.current = tex;
    gc->texture.picked.switchover = 1.0f;
    for (GLenum ws : {GL_REPEAT, GL_CLAMP})
      for (GLenum wt : {GL_REPEAT, GL_CLAMP}) {
        tex->wrapS = ws, tex->wrapT = wt;
        for (int trial = 0; trial < 6; trial++) {
          FrSpan base{};
          base.gc = gc.get();
          // Coordinates from well inside to far outside, both signs; q from
          // near the eye to far; rho across the switch-over.
          const float scale = trial % 3 == 0 ? 1.0f : trial % 3 == 1 ? 8.0f : 300.0f;
          const auto rnd = [&](float lo, float hi) {
            return lo + (hi - lo) * float(Next(x) % 100000) / 100000.0f;
          };
          base.s = int32_t(Next(x)), base.t = int32_t(Next(x));
          base.dsdx = int32_t(Next(x) % 0x8000) - 0x4000;
          base.dtdx = int32_t(Next(x) % 0x8000) - 0x4000;
          base.qf = rnd(0.2f, 3.0f);
          base.sf = rnd(-scale, scale) * base.qf, base.tf = rnd(-scale, scale) * base.qf;
          base.rho = rnd(0.5f, 2.0f) * base.qf;
          base.dsfdxHalf = rnd(-0.5f, 0.5f) * scale, base.dtfdxHalf = rnd(-0.5f, 0.5f) * scale;
          base.dqfdxHalf = rnd(-0.1f, 0.1f), base.drhodxHalf = rnd(-0.3f, 0.3f);
          for (const Named &n : kNamed)
            for (uint32_t mask : masks) {
              const bool mipmap = strstr(n.name, "Mipmap") != nullptr;
              FrSpan spans[3] = {base, base, base};
              for (int k = 0; k < 3; k++) {
                memset(spans[k].texels, 0xEE, sizeof spans[k].texels);
                gc->procs.texMagFilter = slots[k].linear;
                gc->procs.texMinFilter = mipmap ? slots[k].mipmap : slots[k].linear;
                n.proc(mask, &spans[k]);
              }
              for (int k = 1; k < 3; k++)
                ASSERT_EQ(memcmp(&spans[0], &spans[k], sizeof(FrSpan)), 0)
                    << n.name << " inline against " << slots[k].what << ", " << size.w << "x"
                    << size.h << (ws == GL_REPEAT ? " repeat" : " clamp")
                    << (wt == GL_REPEAT ? "/repeat" : "/clamp") << " mask " << std::hex << mask
                    << " trial " << std::dec << trial;
            }
        }
      }
  }
  gModel = nullptr;
}

}  // namespace
}  // namespace tex_linear_direct_test
