// Every span word the generated setup writes, bit for bit, over triangles of
// many shapes, sizes and orientations (sub-pixel, off the 1/16 grid as the
// clipper leaves them, flat-topped, slivers, collinear) in the states the
// setup serves, under both the double and the extended x87 precision. The
// expected digests were taken from the routine as it stood before its code
// was tightened: any change of the emitted sequence must keep them.
#include <stdio.h>
#include <string.h>

#include <utility>
#include <vector>

#include "codegen/og_ras.h"
#include "fastraster/fr_setup_fixed.h"
#include "fastraster/fr_tables.h"
#include "tests/codegen/setup/setup_fixture.h"

namespace setup_test {
namespace {

constexpr float O = 6144.0f;

struct Lcg {
  uint32_t s;
  uint32_t Next() { return s = s * 1664525u + 1013904223u; }
  float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float In(float lo, float hi) { return lo + (hi - lo) * Unit(); }
};

struct Tri {
  float x[3], y[3];
};

// One triangle of shape `kind` (window units, offset included).
Tri MakeTri(Lcg &r, int kind) {
  Tri t;
  const float cx = r.In(2.0f, 60.0f), cy = r.In(2.0f, 44.0f);
  switch (kind) {
    case 0: {  // a right triangle with 10-pixel legs, any of its 8 orientations
      const float sx = (r.Next() & 1) ? 10.0f : -10.0f, sy = (r.Next() & 2) ? 10.0f : -10.0f;
      const bool swap = (r.Next() & 4) != 0;
      t = {{cx, cx + sx, cx}, {cy, cy, cy + sy}};
      if (swap) std::swap(t.x[1], t.x[2]), std::swap(t.y[1], t.y[2]);
      break;
    }
    case 1:  // sub-pixel
      for (int i = 0; i < 3; i++) t.x[i] = cx + r.In(-0.6f, 0.6f), t.y[i] = cy + r.In(-0.6f, 0.6f);
      break;
    case 2:  // large, anywhere
      for (int i = 0; i < 3; i++) t.x[i] = r.In(-0.4f, 63.9f), t.y[i] = r.In(-0.4f, 47.9f);
      break;
    case 3: {  // a sliver
      const float dx = r.In(-40.0f, 40.0f), dy = r.In(-30.0f, 30.0f), w = r.In(0.01f, 0.3f);
      t = {{cx, cx + dx, cx + dx * 0.5f + w}, {cy, cy + dy, cy + dy * 0.5f - w}};
      break;
    }
    case 4:  // on the 1/16 grid
      for (int i = 0; i < 3; i++)
        t.x[i] = float(int(r.In(0.0f, 1000.0f))) / 16.0f,
        t.y[i] = float(int(r.In(0.0f, 750.0f))) / 16.0f;
      break;
    case 5: {  // two vertices on one height: flat top or flat bottom
      const float y2 = cy + r.In(-20.0f, 20.0f);
      t = {{cx, cx + r.In(-25.0f, 25.0f), cx + r.In(-25.0f, 25.0f)}, {cy, cy, y2}};
      break;
    }
    case 6: {  // collinear, or nearly
      const float dx = r.In(-20.0f, 20.0f), dy = r.In(-20.0f, 20.0f), f = r.In(0.1f, 0.9f);
      t = {{cx, cx + dx, cx + dx * f}, {cy, cy + dy, cy + dy * f}};
      break;
    }
    default:  // at the ends of the coordinate range
      for (int i = 0; i < 3; i++) {
        const bool high = (r.Next() & 1) != 0;
        t.x[i] = high ? r.In(2040.0f, 2047.4f) : r.In(-2048.5f, -2040.0f);
        t.y[i] = high ? r.In(2040.0f, 2047.4f) : r.In(-2048.5f, -2040.0f);
      }
      break;
  }
  for (int i = 0; i < 3; i++) t.x[i] += O, t.y[i] += O;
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
                   kBlend = __GL_SHADE_BLEND;

const Row kRows[] = {
    {"smooth, depth, 5-6-5", kRgb | kSmooth | kDepth, 0, 2, 0, false, 2, {0xA84D4460, 0xC6F892AD}},
    {"smooth, depth, 8-8-8-8", kRgb | kSmooth | kDepth, 0, 4, 0, false, 2,
     {0x54B690AD, 0x683967A4}},
    {"smooth, no provoking vertex", kRgb | kSmooth | kDepth, 0, 2, 0, false, -1,
     {0xA84D4460, 0xC6F892AD}},
    {"smooth, alpha, dither, stencil, spanlet",
     kRgb | kSmooth | kDepth | kAlpha | kDither | kStencil | kBlend, 1, 2, 0, false, 0,
     {0xA416B6EA, 0xE98E777D}},
    {"smooth, alpha, blend", kRgb | kSmooth | kDepth | kAlpha | kBlend, 0, 4, 0, false, 1,
     {0xC4E81959, 0x0DC08238}},
    {"flat, depth, packed pixel", kRgb | kDepth, 0, 2, 0, false, 1, {0xEEB6CE59, 0xEEB6CE59}},
    {"flat, alpha, packed pixel", kRgb | kAlpha | kBlend, 0, 4, 0, false, 0,
     {0x6FB30E3A, 0x6FB30E3A}},
    {"flat, alpha, dither, spanlet", kRgb | kAlpha | kDither | kBlend, 1, 2, 0, false, 2,
     {0xDA5E6F6A, 0xDA5E6F6A}},
    {"colour index, smooth", kSmooth | kDepth, 0, 1, 0, true, 0, {0xCFD5BEB6, 0xCFD5BEB6}},
    {"colour index, flat", kDepth, 0, 1, 0, true, 1, {0xE483F2AF, 0xE483F2AF}},
    {"affine texture, smooth", kRgb | kSmooth | kDepth | kTex, 0, 2, 1, false, 2,
     {0x5EE50DD5, 0x5EF94F2F}},
    {"perspective texture, MMX q", kRgb | kSmooth | kDepth | kTex | kPersp, 0, 4, 1, false, 2,
     {0xC3BF35EB, 0xC0708E2E}},
    {"perspective texture, level of detail, spanlet",
     kRgb | kSmooth | kDepth | kTex | kPersp | kDither, 1, 2, 2, false, 2,
     {0x9EB5221B, 0x54C0ADAE}},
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
          vertices[i].texture = {r.In(-2.0f, 3.0f), r.In(-2.0f, 3.0f), 0.0f, r.In(0.5f, 2.0f)};
          vertices[i].window.w = r.In(0.2f, 2.0f);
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
          Mix(hash, first[w] - Base(4 * w));
          ++*words;
        }
      }
    }
  }

  static void Mix(uint32_t *hash, uint32_t word) {
    for (int i = 0; i < 4; i++) *hash = (*hash ^ ((word >> (8 * i)) & 0xFF)) * 16777619u;
  }

  // What an address word points into; 0 for other words.
  uint32_t Base(size_t id) const {
    const auto at = [](const void *p) { return uint32_t(uintptr_t(p)); };
    if (id == offsetof(FrSpan, pixelEdge)) return at(color.record.base);
    if (id == offsetof(FrSpan, zbufEdge)) return at(depth.record.base);
    if (id == offsetof(FrSpan, sbufEdge)) return at(stencil.record.base);
    if (id == offsetof(FrSpan, gc)) return at(gc);
    if (id == offsetof(FrSpan, ditherTable)) return at(__glFRDitherTables[0]);
    return 0;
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
