// The SSE2 texel-extraction spanlets against the plain ones on the same
// span records: every family and entry variant, with the filters the fast
// path installs, on textures of every storage format the fast path reads,
// 1D and 2D, bordered or not, repeated and clamped each way, at random
// coordinates, at coordinates whose texel fractions lie next to 0 and 1,
// and under masks of every length up to past four pixels at every
// alignment. The entries and the rest of the record must be the same; a
// sum in the near gap is taken by the plain run, and counted.
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "fastraster/fr_tex.h"
#include "fastraster/fr_tex_extract.h"
#include "fastraster/fr_tex_sse2.h"
#include "pixels/px_texformat.h"
#include "tests/pixels/tex_filters/filter_fixture.h"

namespace extract_sse2_test {
namespace {

uint32_t Next(uint32_t &x) {
  x ^= x << 13, x ^= x >> 17, x ^= x << 5;
  return x;
}

struct Pair {
  const char *name;
  FrSpanletProc plain, sse2;
  FrTexFamily family;
  int width;  // bytes an entry takes
};
#define FR_PAIR(family, variant, kind, width)                                           \
  {#family "_" #variant, __glGeneric##family##_##variant, __glSSE2##family##_##variant, \
   FrTexFamily::kind, width},
#define FR_PAIR_FAMILY(family, kind) \
  FR_PAIR(family, A, kind, 1)        \
  FR_PAIR(family, 1, kind, 1) FR_PAIR(family, 3, kind, 3) FR_PAIR(family, 4, kind, 4)
const Pair kPairs[] = {FR_PAIR_FAMILY(ExtractTexels, kAffine) FR_PAIR_FAMILY(ExtractTexelsPC, kPC)
                           FR_PAIR_FAMILY(ExtractTexelsPCRho, kPCRho)
                               FR_PAIR_FAMILY(ExtractTexelsPCMipmap, kPCMipmap)};
#undef FR_PAIR_FAMILY
#undef FR_PAIR

struct Format {
  const char *name;
  const GlTexFormat *format;
  GLenum base;
};
const Format kFormats[] = {
    {"RGBA8", &__glTexFormatRGBA8, GL_RGBA},
    {"RGB8", &__glTexFormatRGB8, GL_RGB},
    {"L8", &__glTexFormatLuminance8, GL_LUMINANCE},
    {"LA8", &__glTexFormatLuminanceAlpha8, GL_LUMINANCE_ALPHA},
    {"A8", &__glTexFormatAlpha8, GL_ALPHA},
    {"I8", &__glTexFormatIntensity8, GL_INTENSITY},
    {"RGB565", &__glTexFormatRGB565, GL_RGB},
    {"RGBA4", &__glTexFormatRGBA4, GL_RGBA},
};

struct Size {
  int32_t w, h, dim;
};
const Size kSizes[] = {{1, 1, 2}, {2, 2, 2}, {8, 4, 2}, {4, 32, 2}, {64, 64, 2}, {16, 1, 1}};

// The filter pairs (minification, magnification) of each family.
struct Filters {
  FrTexelFilterProc minify, magnify;
  float switchover;
};
const Filters kPlainFilters[] = {{__glFRNearestFilter, __glFRNearestFilter, 1.0f},
                                 {__glFRLinearFilter, __glFRLinearFilter, 1.0f},
                                 {__glFRNearestFilter, __glFRLinearFilter, 1.0f},
                                 {__glFRLinearFilter, __glFRNearestFilter, 1.0f}};
const Filters kMipmapFilters[] = {{__glFR_NMNFilter, __glFRLinearFilter, 2.0f},
                                  {__glFR_LMNFilter, __glFRLinearFilter, 2.0f},
                                  {__glFR_NMLFilter, __glFRNearestFilter, 1.0f},
                                  {__glFR_LMLFilter, __glFRLinearFilter, 1.0f}};

void FillRandom(FilterTexture &t, int32_t levels, int32_t bytes, uint32_t seed) {
  uint32_t x = seed * 2654435761u + 7;
  for (int32_t n = 0; n < levels; n++) {
    const GlTextureLevel &l = *t.level(n);
    for (int32_t row = -l.border; row < l.height2 + l.border; row++)
      for (int32_t col = -l.border; col < l.width2 + l.border; col++) {
        uint8_t *p = t.texel(n, row, col);
        const bool run = (Next(x) & 3) == 0;  // equal neighbours, where weights cancel
        for (int32_t b = 0; b < bytes; b++)
          p[b] = run && col > -l.border ? p[b - bytes] : uint8_t(Next(x));
      }
  }
}

class ExtractSse2 : public ::testing::Test {
 protected:
  void SetUp() override {
    gc.reset(new GlContext());
    gc->constants.cpuFlags = __GL_CPU_SSE2;
  }

  // Runs both spanlets of the pair on copies of the record; false (with a
  // failure) where they differ.
  bool Same(const Pair &p, const FrSpan &base, uint32_t mask, const std::string &what) {
    FrSpan a = base, b = base;
    memset(a.texels, 0xEE, sizeof a.texels);
    memset(b.texels, 0xEE, sizeof b.texels);
    p.plain(mask, &a);
    p.sse2(mask, &b);
    const int live = __builtin_popcount(mask);
    const uint8_t *ta = reinterpret_cast<const uint8_t *>(a.texels);
    const uint8_t *tb = reinterpret_cast<const uint8_t *>(b.texels);
    for (int i = 0; i < live * p.width; i++)
      if (ta[i] != tb[i]) {
        ADD_FAILURE() << p.name << " " << what << " mask " << std::hex << mask << std::dec
                      << ": entry " << i / p.width << " byte " << i % p.width << " is "
                      << int(tb[i]) << ", plain " << int(ta[i]);
        return false;
      }
    // The rest of the record: the perspective families leave their last
    // steps in dsdx and dtdx.
    memcpy(a.texels, b.texels, sizeof a.texels);
    if (memcmp(&a, &b, sizeof a) != 0) {
      ADD_FAILURE() << p.name << " " << what << ": the records differ outside the entries";
      return false;
    }
    return true;
  }

  // A record for the family at normalised coordinates (s, t) stepping
  // (ds, dt) a pixel, q from q0 stepping dq, and the level-of-detail term.
  FrSpan Record(float s, float t, float ds, float dt, float q0, float dq, float term, float dterm) {
    FrSpan span{};
    span.gc = gc.get();
    span.s = int32_t(lrintf(s * 65536.0f)), span.t = int32_t(lrintf(t * 65536.0f));
    span.dsdx = int32_t(lrintf(ds * 65536.0f)), span.dtdx = int32_t(lrintf(dt * 65536.0f));
    span.sf = s * q0, span.tf = t * q0, span.qf = q0;
    span.dsfdxHalf = 16 * ds * q0, span.dtfdxHalf = 16 * dt * q0;
    span.dqfdx = dq, span.dqfdxHalf = 16 * dq;
    span.rho = term, span.drhodx = dterm, span.drhodxHalf = 16 * dterm;
    return span;
  }

  std::unique_ptr<GlContext> gc;
};

// Random records on every format, size, wrap pair and filter pair, each
// family in each variant (the narrow variants on RGBA8 alone: the entries
// are the same bytes of the same samples).
TEST_F(ExtractSse2, EverySpanletMatchesThePlainOne) {
  uint32_t x = 2024;
  const uint32_t before = __glFRSSE2NearGapRuns();
  int compared = 0;
  for (const Format &f : kFormats)
    for (const Size &size : kSizes)
      for (int32_t border = 0; border <= (f.format == &__glTexFormatRGBA8 ? 1 : 0); border++) {
        FilterTexture tex(size.w, size.h, *f.format, f.base, size.dim, border);
        GlTextureObject *t = tex.tex();
        FillRandom(tex, t->maxLog2 + 1, f.format->bitsPerTexel / 8, x);
        t->borderColor[0] = 0.25f, t->borderColor[1] = 1.0f, t->borderColor[3] = 0.5f;
        gc->texture.current = t;
        for (GLenum ws : {GL_REPEAT, GL_CLAMP})
          for (GLenum wt : {GL_REPEAT, GL_CLAMP}) {
            t->wrapS = ws, t->wrapT = wt;
            for (const Pair &p : kPairs) {
              if (p.width != 4 && f.format != &__glTexFormatRGBA8) continue;
              const bool mipmap = p.family == FrTexFamily::kPCMipmap;
              for (const Filters &filters : mipmap ? kMipmapFilters : kPlainFilters) {
                gc->procs.texMinFilter = filters.minify;
                gc->procs.texMagFilter = filters.magnify;
                gc->texture.picked.switchover = filters.switchover;
                const auto rnd = [&](float lo, float hi) {
                  return lo + (hi - lo) * float(Next(x) % 10000) / 10000.0f;
                };
                const float scale = Next(x) % 2 ? 1.0f : 16.0f;
                const float q0 = rnd(0.25f, 2.0f), dq = Next(x) % 2 ? 0.0f : rnd(-0.01f, 0.01f);
                const FrSpan base = Record(rnd(-2, 3), rnd(-2, 3), rnd(-0.1f, 0.1f) * scale / 8,
                                           rnd(-0.1f, 0.1f) * scale / 8, q0, dq, rnd(0, 40),
                                           Next(x) % 2 ? 0.0f : rnd(-1, 1));
                const uint32_t mask = Next(x) % 3 == 0 ? 0xFFFFFFFFu : Next(x) | Next(x);
                const std::string what = std::string(f.name) + " " + std::to_string(size.w) + "x" +
                                         std::to_string(size.h) + (border ? " bordered" : "") +
                                         (ws == GL_REPEAT ? " repeat" : " clamp") +
                                         (wt == GL_REPEAT ? "/repeat" : "/clamp");
                if (!Same(p, base, mask, what)) return;
                compared++;
              }
            }
          }
      }
  EXPECT_GT(compared, 1000);
  // Random sums hardly ever reach the gap: the plain run is the rare case.
  EXPECT_LT(__glFRSSE2NearGapRuns() - before, uint32_t(compared / 20));
}

// Coordinates whose texel fractions lie next to 0 and to 1 (2^-24 from a
// texel centre or edge, in the floats of the perspective families, and one
// 16.16 unit in the affine one), on a repeated and a clamped RGBA8 level,
// bilinear and nearest.
TEST_F(ExtractSse2, FractionsNextToZeroAndOne) {
  FilterTexture tex(16, 8, __glTexFormatRGBA8, GL_RGBA);
  GlTextureObject *t = tex.tex();
  FillRandom(tex, t->maxLog2 + 1, 4, 5);
  gc->texture.current = t;
  gc->texture.picked.switchover = 1.0f;
  const float eps = 0x1p-24f;
  for (GLenum wrap : {GL_REPEAT, GL_CLAMP})
    for (FrTexelFilterProc filter : {__glFRLinearFilter, __glFRNearestFilter}) {
      t->wrapS = t->wrapT = wrap;
      gc->procs.texMinFilter = gc->procs.texMagFilter = filter;
      for (int k = -2; k <= 18; k++)
        for (float off : {-eps, 0.0f, eps, 0.5f / 16 - eps, 0.5f / 16, 0.5f / 16 + eps}) {
          const float s = float(k) / 16 + off, tc = float(k % 8) / 8 + off;
          for (const Pair &p : kPairs) {
            if (p.family == FrTexFamily::kPCMipmap) continue;
            FrSpan base = Record(s, tc, 0.0f, 1.0f / 1024, 1.0f, 0.0f, 0.5f, 0.0f);
            if (p.family == FrTexFamily::kAffine) base.s += (k & 1) ? 1 : -1;
            ASSERT_TRUE(Same(p, base, 0xFFFFFFFFu, "fractions at " + std::to_string(k)));
          }
        }
    }
}

// Masks of every length from 1 to 9 at every alignment in the first 12
// pixels, and every single pixel: on the repeated RGBA8 runs (four pixels'
// taps at once), nearest and bilinear, and on a clamped level.
TEST_F(ExtractSse2, EveryLengthAndAlignment) {
  FilterTexture tex(32, 32, __glTexFormatRGBA8, GL_RGBA);
  GlTextureObject *t = tex.tex();
  FillRandom(tex, t->maxLog2 + 1, 4, 9);
  gc->texture.current = t;
  gc->texture.picked.switchover = 1.0f;
  std::vector<uint32_t> masks;
  for (int length = 1; length <= 9; length++)
    for (int start = 0; start < 12; start++)
      masks.push_back(uint32_t(uint64_t(0xFFFFFFFFu) << (32 - length)) >> start);
  for (int i = 0; i < 32; i++) masks.push_back(0x80000000u >> i);
  for (GLenum wrap : {GL_REPEAT, GL_CLAMP})
    for (FrTexelFilterProc filter : {__glFRLinearFilter, __glFRNearestFilter}) {
      t->wrapS = t->wrapT = wrap;
      gc->procs.texMinFilter = gc->procs.texMagFilter = filter;
      const FrSpan base = Record(0.3f, 0.7f, 0.0371f, -0.0213f, 1.0f, 0.0f, 0.5f, 0.0f);
      for (const Pair &p : kPairs) {
        if (p.family == FrTexFamily::kPCMipmap) continue;
        for (uint32_t mask : masks) ASSERT_TRUE(Same(p, base, mask, "mask sweep"));
      }
    }
}

// A 2 x 2 repeated RGBA8 level whose R channel sums lie at the near gap
// below a whole value, and on either side of it: the SSE2 run hands those
// runs to the plain one (counted), and every entry is the plain one's.
TEST_F(ExtractSse2, SumsAtTheNearGapTakeThePlainRun) {
  FilterTexture tex(2, 2, __glTexFormatRGBA8, GL_RGBA);
  GlTextureObject *t = tex.tex();
  gc->texture.current = t;
  gc->procs.texMinFilter = gc->procs.texMagFilter = __glFRLinearFilter;
  const Pair &affine4 = kPairs[3];
  ASSERT_EQ(affine4.family, FrTexFamily::kAffine);
  ASSERT_EQ(affine4.width, 4);
  const uint64_t d = kFrLinearDivisor;
  uint32_t x = 555, redone = 0;
  const uint32_t before = __glFRSSE2NearGapRuns();
  int cases = 0;
  while (cases < 400) {
    uint32_t k[4];
    for (uint32_t &v : k) v = Next(x) % 256;
    k[2] = (k[0] + Next(x) % 3) % 256, k[3] = (k[1] + Next(x) % 3) % 256;
    // Fractions of this level are even: (s << 1) - 2^15 keeps bit 0 clear.
    const uint32_t fs = (Next(x) % 65536) & ~1u;
    const uint64_t row0 = uint64_t(k[0]) * (65535 - fs) + uint64_t(k[1]) * fs;
    const uint64_t row1 = uint64_t(k[2]) * (65535 - fs) + uint64_t(k[3]) * fs;
    if (row1 <= row0) continue;
    const uint64_t step = row1 - row0, base = 65535 * row0;
    for (uint64_t m = base / d + 1; m * d <= base + 65535 * step && cases < 400; m++)
      for (int64_t off : {-4, -2, 0, 2}) {
        const int64_t ft = (int64_t((m * d - base) / step) & ~int64_t(1)) + off;
        if (ft < 0 || ft > 65534) continue;
        for (int i = 0; i < 4; i++) {
          uint8_t *texel = tex.texel(0, i / 2, i % 2);
          texel[0] = uint8_t(k[i]);
          texel[1] = uint8_t(k[3 - i]), texel[2] = uint8_t(255 - k[i]), texel[3] = uint8_t(i * 60);
        }
        // su = 2 s - 2^15 and tu = 2 t - 2^15 land on column and row 0.
        FrSpan span{};
        span.gc = gc.get();
        span.s = int32_t((fs + 0x8000) / 2), span.t = int32_t((uint32_t(ft) + 0x8000) / 2);
        span.dsdx = 0x10000, span.dtdx = 0;  // every pixel at the same fractions
        ASSERT_TRUE(Same(affine4, span, 0xF0F0000Fu, "near gap"));
        cases++;
      }
  }
  redone = __glFRSSE2NearGapRuns() - before;
  EXPECT_GT(redone, 0u) << "no case reached the gap";
  EXPECT_LT(redone, uint32_t(cases)) << "every case went to the plain run";
}

}  // namespace
}  // namespace extract_sse2_test
