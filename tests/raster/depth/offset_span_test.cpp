// The polygon-offset depth stages against a per-pixel model: pixel k's
// plain depth is z + k dzdx (the words wrap; a plain depth a little below 0
// counts as 0, one past the far end as the scale), moved by the polygon's
// offset and held to 0 .. scale, then through the depth buffer's own store.
#include <gtest/gtest.h>

#include <math.h>

#include <string>

#include "tests/raster/fragment_stages/stage_fixture.h"

namespace fragment_stages {
namespace {

struct OffsetCase {
  const char *name;
  double z;       // plain depth of pixel 0, as a fraction of the scale ...
  double past;    // ... and depth units beyond that
  double step;    // per pixel, fraction of the scale
  double offset;  // the polygon's offset, fraction of the scale
  int32_t x, length;
};

// Plain depths stay within the range, or as near outside it as a plane's
// rounding leaves them, as a fill gives them.
const OffsetCase kCases[] = {
    {"inside, moved nearer", 0.3, 0, 0.002, -0.1, 5, 40},
    {"inside, moved farther", 0.3, 0, 0.002, 0.1, 0, 20},
    {"moved below 0 for the first pixels", 0.02, 0, 0.005, -0.05, 2, 40},
    {"moved past the far end for the last pixels", 0.7, 0, 0.004, 0.15, 4, 64},
    {"rising across the range, moved nearer", 0.05, 0, 0.015, -0.2, 0, 64},
    {"falling, moved below 0", 0.6, 0, -0.01, -0.1, 6, 60},
    {"falling and steep across the range", 0.99, 0, -0.1, 0.05, 0, 10},
    {"plain a little below 0, held there, then moved", 0.0, -1000, 0.001, 0.1, 1, 50},
    {"plain a little past the far end, held there, then moved", 1.0, 1000, -0.001, -0.1, 0, 45},
    {"no move", 0.4, 0, 0.003, 0.0, 0, 66},
    {"flat, moved in", 0.5, 0, 0.0, 0.01, 1, 37},
    {"flat at 0, moved out", 0.0, 0, 0.0, -0.01, 0, 10},
    {"flat at the far end, moved out", 1.0, 0, 0.0, 0.01, 3, 33},
};

struct Width {
  uint32_t bits;
  bool descending;
  double unit;
};
const Width kWidths[] = {{16, false, 67108864.0},
                         {24, false, 16777216.0},
                         {24, true, 16777216.0},
                         {32, false, 16777216.0}};

// The span's depth fields as a fill leaves them: the plain word of its
// first pixel, the wrapping step and the offset.
void SetOffsetFields(GlShader &sh, int64_t z, int64_t dzdx, double offset) {
  const uint32_t word = uint32_t(uint64_t(dzdx));
  sh.z = uint32_t(uint64_t(z));
  sh.dzdx = int32_t(word);
  sh.dzdxBig = int32_t(word << 5);
  sh.offsetZ = offset;
}

void Model(SpanContext &ctx, int64_t z, int64_t dzdx, double offset, bool stippled, bool stencil,
           const std::vector<uint32_t> &in, Outcome *out) {
  GlShader &sh = ctx.sh();
  GlStencilBuffer *sfb = &ctx.gc()->stencilBuffer;
  const double scale = ctx.depth().dfb()->scale;
  const auto held = [scale](double d) { return d < 0 ? 0.0 : d > scale ? scale : d; };
  Outcome &o = *out;
  o.bits.clear();
  int32_t rejected = 0;
  for (int32_t k = 0; k < sh.length; k++) {
    bool pass = false;
    if (!stippled || Alive(in, k)) {
      const double depth = held(held(double(z) + double(k) * double(dzdx)) + offset);
      pass = ctx.depth().Store(sh.x - kBias + k, sh.y - kBias, uint32_t(depth));
      if (stencil)
        (pass ? sfb->depthPassOp : sfb->passDepthFailOp)(sfb, sh.x + k, sh.y);
    }
    o.bits.push_back(pass);
    rejected += !pass;
  }
  o.result = stippled ? rejected == sh.length : rejected > 0;
  o.done = !stippled && rejected == sh.length;
  ctx.Snapshot(&o.memory);
}

void BySpan(SpanContext &ctx, bool stippled, bool stencil, Outcome *o) {
  GlSpanProc proc = stencil ? (stippled ? __glDepthTestStencilStippledOffsetSpan
                                        : __glDepthTestStencilOffsetSpan)
                            : (stippled ? __glDepthTestStippledOffsetSpan
                                        : __glDepthTestOffsetSpan);
  RunSpan(ctx, proc, o);
}

TEST(OffsetSpans, RunsAgreeWithThePerPixelModel) {
  std::mt19937 rng(17);
  for (const Width &w : kWidths)
    for (const OffsetCase &c : kCases)
      for (GLenum func : kFunctions)
        for (bool write : {true, false}) {
          SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(w.bits) + " bits" +
                       (w.descending ? " descending" : "") + ", function " +
                       std::to_string(func) + (write ? ", writing" : ", masked"));
          SpanContext ctx(w.bits);
          ctx.SetDepth(func, write, w.descending);
          ctx.SetStencil(GL_ALWAYS, 0x21, 0xFF, GL_KEEP, GL_INCR, GL_INVERT);
          const double scale = ctx.depth().dfb()->scale;
          const int64_t z = llround(c.z * scale + c.past);
          const int64_t dzdx = llround(c.step * scale);
          const double offset = double(llround(c.offset * scale));
          for (bool stencil : {false, true})
            for (bool stippled : {false, true}) {
              SCOPED_TRACE(std::string(stencil ? "stencil " : "") + (stippled ? "stippled" : ""));
              ctx.Scramble(rng);
              ctx.SetSpan(c.x, 1, c.length);
              SetOffsetFields(ctx.sh(), z, dzdx, offset);
              SpanContext::Scratch &s = ctx.scratch();
              s.in.resize(GL_SPAN_STIPPLE_WORDS);
              for (uint32_t &word : s.in) word = rng() | rng();
              ctx.Snapshot(&s.before);
              Model(ctx, z, dzdx, offset, stippled, stencil, s.in, &s.expected);
              ctx.Restore(s.before);
              ctx.words() = s.in;
              ctx.sh().stipplePat = ctx.words().data();
              BySpan(ctx, stippled, stencil, &s.got);
              ASSERT_EQ(s.got, s.expected);
            }
        }
}

// A 16-bit buffer's depths reach 2^32, so a steep span's step per pixel may
// pass 2^31, beyond what the step's word says when read as signed.
TEST(OffsetSpans, SixteenBitStepsBeyondHalfTheRange) {
  struct Case {
    const char *name;
    double z, dzdx, offset;
    int32_t x, length;
  };
  const Case kSteep[] = {
      {"rising from inside", 1.0e8, 3.0e9, 131072.0, 0, 2},
      {"rising, moved below 0", 1.0e8, 3.0e9, -2.0e8, 0, 2},
      {"falling from inside", 4.2e9, -3.0e9, -65536.0, 1, 2},
      {"falling, moved past the far end", 4.2e9, -3.0e9, 1.0e8, 0, 2},
  };
  std::mt19937 rng(29);
  for (const Case &c : kSteep)
    for (GLenum func : kFunctions)
      for (bool stippled : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + ", function " + std::to_string(func) +
                     (stippled ? ", stippled" : ""));
        SpanContext ctx(16);
        ctx.SetDepth(func, true, false);
        ctx.Scramble(rng);
        ctx.SetSpan(c.x, 1, c.length);
        SetOffsetFields(ctx.sh(), int64_t(c.z), int64_t(c.dzdx), c.offset);
        SpanContext::Scratch &s = ctx.scratch();
        s.in.resize(GL_SPAN_STIPPLE_WORDS);
        for (uint32_t &word : s.in) word = rng() | rng();
        ctx.Snapshot(&s.before);
        Model(ctx, int64_t(c.z), int64_t(c.dzdx), c.offset, stippled, false, s.in, &s.expected);
        ctx.Restore(s.before);
        ctx.words() = s.in;
        ctx.sh().stipplePat = ctx.words().data();
        BySpan(ctx, stippled, false, &s.got);
        ASSERT_EQ(s.got, s.expected);
      }
}

// A fragment moved past the far end stores the far end itself: GL_LESS
// passes it nowhere, GL_LEQUAL where the far end is stored; one moved below
// 0 stores 0.
TEST(OffsetSpans, AFragmentMovedPastAnEndStoresThatEnd) {
  struct Case {
    const char *name;
    double offset;  // in scales
    GLenum func;
    bool passes;
  } cases[] = {{"past the far end, less", 2.0, GL_LESS, false},
               {"past the far end, less or equal", 2.0, GL_LEQUAL, true},
               {"below 0, greater", -2.0, GL_GREATER, false},
               {"below 0, greater or equal", -2.0, GL_GEQUAL, true}};
  for (const DepthKind &kind : kDepthKinds)
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
      SpanContext ctx(kind.bits);
      ctx.SetDepth(c.func, true, kind.descending);
      // Cleared to the end the fragments are held at.
      ctx.gc()->state.depth.clear = c.offset > 0 ? 1.0 : 0.0;
      ctx.depth().Clear();
      ctx.depth().ValidateIfAsked();
      const uint32_t scale = ctx.depth().dfb()->scale;
      ctx.SetSpan(0, 0, 40);
      SetOffsetFields(ctx.sh(), scale / 2, 1000, c.offset * scale);
      EXPECT_EQ(__glDepthTestOffsetSpan(ctx.gc()) == 0, c.passes);
      EXPECT_EQ(ctx.sh().done, c.passes ? 0 : 1);
    }
}

// NaN and infinite set-up values: nothing outside the span is touched.
TEST(OffsetSpans, NonFiniteSetUpValuesStayInsideTheSpan) {
  const float inf = INFINITY, nan = NAN;
  struct Case {
    float offsetZ;
  } cases[] = {{nan}, {inf}, {-inf}, {1.0e30f}, {-1.0e30f}};
  std::mt19937 rng(23);
  for (const DepthKind &kind : kDepthKinds)
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(c.offsetZ));
      SpanContext ctx(kind.bits);
      ctx.SetDepth(GL_ALWAYS, true, kind.descending);
      ctx.Scramble(rng);
      const std::vector<uint8_t> before = ctx.Snapshot();
      ctx.SetSpan(5, 1, 50);
      GlShader &sh = ctx.sh();
      SetOffsetFields(sh, 5000, 1000, c.offsetZ);
      __glDepthTestStencilOffsetSpan(ctx.gc());
      const std::vector<uint8_t> after = ctx.Snapshot();
      PixelMemory &depth = ctx.depth().memory();
      for (int32_t y = 0; y < kHeight; y++)
        for (int32_t x = 0; x < kWidth; x++) {
          if (y == 1 && x >= 5 && x < 55) continue;
          const size_t at = size_t(depth.At(x, y) - depth.At(0, 0));
          ASSERT_EQ(after[at], before[at]) << x << ", " << y;
        }
      EXPECT_TRUE(depth.GuardsIntact());
    }
}

// Before the first depth pick there is no compare: the stages test and
// write nothing, even where a run would compare at a clamp with NEVER and
// the next run with the missing compare.
TEST(OffsetSpans, WithoutAPickedCompareNothingIsTested) {
  const GlSpanProc procs[] = {__glDepthTestOffsetSpan, __glDepthTestStippledOffsetSpan,
                              __glDepthTestStencilOffsetSpan,
                              __glDepthTestStencilStippledOffsetSpan, __glDepthTestSpan,
                              __glDepthTestStencilSpan};
  std::mt19937 rng(43);
  for (const Width &w : kWidths)
    for (GlSpanProc proc : procs) {
      SCOPED_TRACE(std::to_string(w.bits) + " bits" + (w.descending ? " descending" : ""));
      SpanContext ctx(w.bits);
      ctx.SetDepth(GL_LESS, true, w.descending);
      ctx.Scramble(rng);
      ctx.SetSpan(0, 1, 30);
      // Moved past the far end for the first pixels, then inside.
      const uint32_t scale = ctx.depth().dfb()->scale;
      SetOffsetFields(ctx.sh(), scale, -int64_t(w.unit), 2.5 * w.unit);
      std::fill(ctx.words().begin(), ctx.words().end(), ~0u);
      const std::vector<uint8_t> before = ctx.Snapshot();
      ctx.gc()->procs.depthTestPixel = nullptr;
      const Outcome got = RunSpan(ctx, proc);
      EXPECT_FALSE(got.result);
      EXPECT_EQ(got.done, 0);
      EXPECT_EQ(got.memory, before);
    }
}

}  // namespace
}  // namespace fragment_stages
