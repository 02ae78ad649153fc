// Every span word the generated setup writes, bit for bit, over triangles of
// many shapes, sizes and orientations (sub-pixel, off the 1/16 grid as the
// clipper leaves them, flat-topped, slivers, collinear) in the states the
// setup serves, under both the double and the extended x87 precision. The
// expected digests were taken from the routine as it stood before its code
// was tightened, and again when its edges and area came to follow the
// generic fill's arithmetic, for the level of detail when its plane came
// to carry the texel step times q squared, for alpha when it came to be
// rounded as the colours are, for dithered alpha when it came to be
// rounded to its nearest step all the same, and for depth when it came to be
// the depth plane every rasterizer shares (whose words no longer depend on
// the caller's precision), and when the edges came to walk their exact
// crossings and the area to be the exact one rounded once: any change of
// the emitted sequence must keep them.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "codegen/raster/og_ras.h"
#include "fastraster/fr_setup_fixed.h"
#include "fastraster/fr_tables.h"
#include "tests/codegen/setup/setup_fixture.h"

namespace setup_test {
namespace {

// Inputs are built from integers by exact steps, so that every build (x87
// or SSE arithmetic, any optimisation) feeds the routine the same floats.
struct Lcg {
  uint32_t s;
  uint32_t Next() { return s = s * 1664525u + 1013904223u; }
  int32_t In(int32_t lo, int32_t hi) { return lo + int32_t(Next() % uint32_t(hi - lo)); }
  float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  // [-4, 4) in steps of 2^-20.
  float Coordinate() { return float(int32_t(Next() >> 9) - (1 << 22)) * (1.0f / 1048576.0f); }
};

struct Tri {
  float x[3], y[3];
};

// Positions in units of 1/4096 pixel.
constexpr int32_t kPx = 4096;

// One triangle of shape `kind` (window units, offset included).
Tri MakeTri(Lcg &r, int kind) {
  int32_t x[3], y[3];
  const int32_t cx = r.In(2 * kPx, 60 * kPx), cy = r.In(2 * kPx, 44 * kPx);
  switch (kind) {
    case 0: {  // a right triangle with 10-pixel legs, any of its 8 orientations
      const int32_t sx = (r.Next() & 1) ? 10 * kPx : -10 * kPx;
      const int32_t sy = (r.Next() & 2) ? 10 * kPx : -10 * kPx;
      const int k = (r.Next() & 4) ? 1 : 2;
      x[0] = cx, y[0] = cy, x[k] = cx + sx, y[k] = cy, x[3 - k] = cx, y[3 - k] = cy + sy;
      break;
    }
    case 1:  // sub-pixel
      for (int i = 0; i < 3; i++) {
        x[i] = cx + r.In(-kPx * 6 / 10, kPx * 6 / 10);
        y[i] = cy + r.In(-kPx * 6 / 10, kPx * 6 / 10);
      }
      break;
    case 2:  // large, anywhere
      for (int i = 0; i < 3; i++) {
        x[i] = r.In(-kPx * 4 / 10, 64 * kPx - kPx / 10);
        y[i] = r.In(-kPx * 4 / 10, 48 * kPx - kPx / 10);
      }
      break;
    case 3: {  // a sliver
      const int32_t dx = r.In(-40 * kPx, 40 * kPx), dy = r.In(-30 * kPx, 30 * kPx);
      const int32_t w = r.In(kPx / 100, kPx * 3 / 10);
      x[0] = cx, y[0] = cy, x[1] = cx + dx, y[1] = cy + dy;
      x[2] = cx + dx / 2 + w, y[2] = cy + dy / 2 - w;
      break;
    }
    case 4:  // on the 1/16 grid
      for (int i = 0; i < 3; i++) {
        x[i] = r.In(0, 1000) * (kPx / 16);
        y[i] = r.In(0, 750) * (kPx / 16);
      }
      break;
    case 5: {  // two vertices on one height: flat top or flat bottom
      x[0] = cx, y[0] = cy, x[1] = cx + r.In(-25 * kPx, 25 * kPx), y[1] = cy;
      x[2] = cx + r.In(-25 * kPx, 25 * kPx), y[2] = cy + r.In(-20 * kPx, 20 * kPx);
      break;
    }
    case 6: {  // collinear, or one unit off
      const int32_t sx = r.In(-2 * kPx, 2 * kPx), sy = r.In(-2 * kPx, 2 * kPx);
      const int32_t k = r.In(1, 8), off = r.In(-1, 2);
      x[0] = cx, y[0] = cy, x[1] = cx + 8 * sx, y[1] = cy + 8 * sy;
      x[2] = cx + k * sx + off, y[2] = cy + k * sy;
      break;
    }
    default:  // at the ends of the coordinate range
      for (int i = 0; i < 3; i++) {
        const bool high = (r.Next() & 1) != 0;
        const int32_t lo = high ? 2040 * kPx : -2048 * kPx - kPx / 2;
        const int32_t hi = high ? 2047 * kPx + kPx * 4 / 10 : -2040 * kPx;
        x[i] = r.In(lo, hi);
        y[i] = r.In(lo, hi);
      }
      break;
  }
  // The scaling is exact, the offset's addition the one rounding step.
  Tri t;
  for (int i = 0; i < 3; i++) {
    t.x[i] = O + float(x[i]) * (1.0f / kPx);
    t.y[i] = O + float(y[i]) * (1.0f / kPx);
  }
  return t;
}

struct Row {
  const char *what;
  uint32_t flags;
  GLbool8 spanlet;
  uint32_t pixelBytes;
  int texture;  // 0 none, 1 GL_LINEAR both, 2 filters differ
  bool colorIndex;
  int provoking;  // -1 none, else a vertex index
  uint32_t digest[2];  // control words 0x027F and 0x037F
};

constexpr uint32_t kRgb = __GL_SHADE_RGB, kSmooth = __GL_SHADE_ITERATE_COLOR,
                   kDepth = __GL_SHADE_DEPTH_TEST, kAlpha = __GL_SHADE_ALPHA,
                   kDither = __GL_SHADE_DITHER, kTex = __GL_SHADE_TEXTURE,
                   kPersp = __GL_SHADE_PERSPECTIVE, kStencil = __GL_SHADE_STENCIL_TEST,
                   kBlend = __GL_SHADE_BLEND, kMipmapLod = __GL_SHADE_MIPMAP | __GL_SHADE_LOD;

const Row kRows[] = {
    {"smooth, depth, 5-6-5", kRgb | kSmooth | kDepth, 0, 2, 0, false, 2, {0x4D1456F9, 0xF6EA2164}},
    {"smooth, depth, 8-8-8-8", kRgb | kSmooth | kDepth, 0, 4, 0, false, 2,
     {0x65FE80BF, 0x5128D562}},
    {"smooth, no provoking vertex", kRgb | kSmooth | kDepth, 0, 2, 0, false, -1,
     {0x4D1456F9, 0xF6EA2164}},
    {"smooth, alpha, dither, stencil, spanlet",
     kRgb | kSmooth | kDepth | kAlpha | kDither | kStencil | kBlend, 1, 2, 0, false, 0,
     {0x127BCE1B, 0x7879324F}},
    {"smooth, alpha, blend", kRgb | kSmooth | kDepth | kAlpha | kBlend, 0, 4, 0, false, 1,
     {0x47926D81, 0x9CE1A6C4}},
    {"flat, depth, packed pixel", kRgb | kDepth, 0, 2, 0, false, 1, {0x1EAD5318, 0x1EAD5318}},
    {"flat, alpha, packed pixel", kRgb | kAlpha | kBlend, 0, 4, 0, false, 0,
     {0x67E9EAE1, 0x67E9EAE1}},
    {"flat, alpha, dither, spanlet", kRgb | kAlpha | kDither | kBlend, 1, 2, 0, false, 2,
     {0x0A6CF480, 0x0A6CF480}},
    {"colour index, smooth", kSmooth | kDepth, 0, 1, 0, true, 0, {0xB6730C54, 0x48F57A2C}},
    {"colour index, flat", kDepth, 0, 1, 0, true, 1, {0x46D0C6A8, 0x46D0C6A8}},
    {"affine texture, smooth", kRgb | kSmooth | kDepth | kTex, 0, 2, 1, false, 2,
     {0xBBC0232B, 0x9E682F0A}},
    {"perspective texture, MMX q", kRgb | kSmooth | kDepth | kTex | kPersp, 0, 4, 1, false, 2,
     {0xFBD6FA0D, 0x4CF6656C}},
    {"perspective texture, level of detail, spanlet",
     kRgb | kSmooth | kDepth | kTex | kPersp | kMipmapLod | kDither, 1, 2, 2, false, 2,
     {0x7D7580FC, 0x6693BB0D}},
};

constexpr int kKinds = 8;
constexpr int kPerKind = 100;

class SetupExact : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    level.width = 66, level.height = 34, level.border = 1;
    level.widthLog2 = 6, level.heightLog2 = 5;
    level.width2f = 64.0f, level.height2f = 32.0f;
    level.image = reinterpret_cast<GLubyte *>(0x1000);
    levels[0] = &level;
    tex.levels = levels;
    tex.baseFormat = GL_RGBA;
    env.mode = GL_MODULATE;
  }
  void TearDown() override {
    gc->texture.current = nullptr;
    gc->texture.env = nullptr;
    gc->vertexBuffer.provoking = nullptr;
    SetupTest::TearDown();
  }

  void UseRow(const Row &row) {
    gc->polygon.shader.modeFlags = row.flags;
    spanlet = row.spanlet;
    gc->modes.rgbMode = row.colorIndex ? 0 : 1;
    gc->modes.alphaMask = (row.flags & kAlpha) ? 0xFF : 0;
    color.Make(64, 48, row.pixelBytes);
    if (row.pixelBytes == 4) {
      gc->frontBuffer.redShift = 16, gc->frontBuffer.greenShift = 8;
      gc->frontBuffer.blueShift = 0, gc->frontBuffer.alphaShift = 24;
    } else {
      gc->frontBuffer.redShift = 11, gc->frontBuffer.greenShift = 5;
      gc->frontBuffer.blueShift = 0, gc->frontBuffer.alphaShift = 0;
    }
    gc->texture.current = row.texture ? &tex : nullptr;
    gc->texture.env = row.texture ? &env : nullptr;
    tex.minFilter = row.texture == 2 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    tex.magFilter = GL_LINEAR;
    __glInvalidateCodeCache(gc);
  }

  // Span words the routine wrote: the same under two stack paints.
  // Addresses are kept relative to what they point into.
  void Digest(const Row &row, uint16_t cw, uint32_t *hash, uint32_t *words) {
    Lcg r = {12345u};
    std::vector<uint32_t> first(sizeof gFrame / 4);
    for (int kind = 0; kind < kKinds; kind++) {
      for (int n = 0; n < kPerKind; n++) {
        const Tri t = MakeTri(r, kind);
        GlVertex *v[3];
        for (int i = 0; i < 3; i++) {
          v[i] = Vertex(i, t.x[i], t.y[i], r.Unit());
          colors[i] = {r.Unit(), r.Unit(), r.Unit(), r.Unit()};
          vertices[i].colors[0] = colors[i];
          vertices[i].texture = {r.Coordinate(), r.Coordinate(), 0.0f, 1.0f + r.Unit()};
          vertices[i].window.w = 0.25f + r.Unit();
        }
        // Flat rows share the provoking colour, as the front end points them.
        const bool flat = !(row.flags & kSmooth);
        gc->vertexBuffer.provoking = row.provoking < 0 ? nullptr : v[row.provoking];
        if (flat && row.provoking >= 0)
          for (int i = 0; i < 3; i++) vertices[i].color = &colors[row.provoking];
        else
          for (int i = 0; i < 3; i++) vertices[i].color = &colors[i];
        GlVertex before[3];
        GlColor colorsBefore[3];
        memcpy(before, vertices, sizeof before);
        memcpy(colorsBefore, colors, sizeof colorsBefore);
        uint32_t result[2];
        for (int pass = 0; pass < 2; pass++) {
          paint = pass ? 0x5A : 0xCD;
          result[pass] = Run(v[0], v[1], v[2], cw);
          if (pass == 0) memcpy(first.data(), gFrame, sizeof gFrame);
        }
        paint = 0xCD;
        ASSERT_EQ(result[0], result[1]);
        ASSERT_EQ(memcmp(before, vertices, sizeof before), 0) << "vertices restored";
        ASSERT_EQ(memcmp(colorsBefore, colors, sizeof colorsBefore), 0) << "colours restored";
        Mix(hash, uint32_t(kind * 1000 + n));
        Mix(hash, result[0]);
        if (result[0] == 0) continue;
        for (size_t w = 0; w < first.size(); w++) {
          if (first[w] != gFrame[w]) continue;
          Mix(hash, uint32_t(w));
          Mix(hash, Portable(4 * w, first[w]));
          ++*words;
        }
      }
    }
  }

  static void Mix(uint32_t *hash, uint32_t word) {
    for (int i = 0; i < 4; i++) *hash = (*hash ^ ((word >> (8 * i)) & 0xFF)) * 16777619u;
  }

  // A word as it reads in any build: addresses relative to what they point
  // into, the dither table as its direction.
  uint32_t Portable(size_t id, uint32_t word) const {
    const auto at = [](const void *p) { return uint32_t(uintptr_t(p)); };
    if (id == offsetof(FrSpan, pixelEdge)) return word - at(color.record.base);
    if (id == offsetof(FrSpan, zbufEdge)) return word - at(depth.record.base);
    if (id == offsetof(FrSpan, sbufEdge)) return word - at(stencil.record.base);
    if (id == offsetof(FrSpan, gc)) return word - at(gc);
    if (id == offsetof(FrSpan, ditherTable))
      return word == at(__glFRDitherTables[0]) ? 0 : word == at(__glFRDitherTables[1]) ? 1 : 2;
    return word;
  }

  GlTextureLevel level = {};
  GlTextureLevel *levels[1] = {};
  GlTextureObject tex = {};
  GlTextureEnv env = {};
};

TEST_F(SetupExact, EveryWrittenWordMatchesTheRecordedRoutine) {
  const uint16_t kCws[2] = {0x027F, 0x037F};
  bool all = true;
  for (const Row &row : kRows) {
    for (int k = 0; k < 2; k++) {
      SCOPED_TRACE(testing::Message() << row.what << " cw " << std::hex << kCws[k]);
      UseRow(row);
      uint32_t hash = 2166136261u, words = 0;
      Digest(row, kCws[k], &hash, &words);
      if (HasFatalFailure()) return;
      EXPECT_GT(words, 0u);
      EXPECT_EQ(hash, row.digest[k]) << "digest 0x" << std::hex << hash;
      all &= hash == row.digest[k];
    }
  }
  if (!all) {
    // The table's digests as this build computes them, for a deliberate
    // change of output.
    for (const Row &row : kRows) {
      uint32_t d[2];
      for (int k = 0; k < 2; k++) {
        UseRow(row);
        uint32_t words = 0;
        d[k] = 2166136261u;
        Digest(row, kCws[k], &d[k], &words);
      }
      printf("    %-48s {0x%08X, 0x%08X}\n", row.what, d[0], d[1]);
    }
  }
}

}  // namespace
}  // namespace setup_test
