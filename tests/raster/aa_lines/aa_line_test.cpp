// Antialiased lines through their render procedure, each run handed to a
// recorder that runs the coverage stage on it and keeps every pixel's
// coverage, against an independent double-precision evaluation of the
// coverage rule at the pixel's centre.
#include <gtest/gtest.h>
#include <math.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

#include "core/context.h"
#include "raster/s_line_aa.h"
#include "raster/s_line_walk.h"
#include "tests/raster/aa_lines/aa_line_formula.h"
#include "tests/core/services/service_context.h"

namespace {

// Window coordinates and the clip box carry this offset, and the recorder subtracts it again, so
// pixel keys are unbiased: a vertex at x 2.5 sits at window x 4098.5.
constexpr int32_t kBias = 4096;
// Written behind the ends of the span arrays; a run that writes past GL_SPAN_PIXELS colours or
// GL_SPAN_STIPPLE_WORDS words overwrites it, and CanariesIntact reports that.
constexpr uint32_t kCanary = 0xC0FFEE11u;
using Pixel = std::pair<int32_t, int32_t>;

// A context whose line processor is Record, so each run that __glRenderAntiAliasLine places is
// handed to Record, which runs the coverage stage and keeps the result per pixel in the public
// maps.
class AALineContext {
 public:
  // The context keeps `this` in imports.other for the static Record, so the object must stay where
  // it was built for as long as it draws.
  AALineContext() {
    GlContext *g = gc();
    g->imports.other = this;
    GlConstants &k = g->constants;
    k.half = 0.5f, k.one = 1.0f;
    k.viewportXAdjust = k.viewportYAdjust = kBias;
    k.redRescale = k.greenRescale = k.blueRescale = k.alphaRescale = 1.0f;
    k.depthMax = float(0x7FC00000u);
    k.oneOverDepthScale = 1.0f;
    g->state.line.smoothWidth = 1.0f;
    g->state.line.stippleRepeat = 1;
    // Runs go to the recorder instead of the span processors.
    g->procs.line.processLine = Record;
    // Biased, this box reaches from 0 to 8192 on both axes.
    SetClipBox(-4096, -4096, 4096, 4096);
    g->polygon.shader.modeFlags = __GL_SHADE_RGB;
    // The span arrays exactly as large as the context's, canaries behind.
    for (int i = 0; i < 2; i++) {
      // Only the red field of the four trailing entries holds the canary; the rest of each array
      // starts as zeros.
      colors_[i].assign(GL_SPAN_PIXELS + 4, GlColor{0, 0, 0, 0});
      for (int j = 0; j < 4; j++) colors_[i][GL_SPAN_PIXELS + j].r = GLfloat(kCanary);
      g->spanColors[i] = colors_[i].data();
    }
    stipple_.assign(GL_SPAN_STIPPLE_WORDS + 2, kCanary);
    g->spanStipple = stipple_.data();
  }
  GlContext *gc() const { return ctx_.gc(); }
  // Corners are unbiased; the upper corner is exclusive, as the test in Record treats box[2] and
  // box[3].
  void SetClipBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t *box = gc()->transform.clipBox;
    box[0] = x0 + kBias, box[1] = y0 + kBias, box[2] = x1 + kBias, box[3] = y1 + kBias;
  }
  // Vertex leaves color null, and Draw points it at the copy's own colour; eyeZ feeds the fog
  // test.
  static GlVertex Vertex(double x, double y, double eyeZ = 0.0) {
    GlVertex v{};
    v.window = {float(x + kBias), float(y + kBias), 0.5f, 1.0f};
    v.eye.z = float(eyeZ);
    v.colors[0] = {1, 1, 1, 1};
    return v;
  }
  // a and b are copies, so color is set to point into them rather than into the caller's vertices.
  void Draw(GlVertex a, GlVertex b) {
    a.color = &a.colors[0];
    b.color = &b.colors[0];
    __glRenderAntiAliasLine(gc(), &a, &b);
  }
  // True only when the red field of all four trailing entries in both colour arrays and both
  // trailing stipple words still hold kCanary.
  bool CanariesIntact() const {
    for (int i = 0; i < 2; i++)
      for (int j = 0; j < 4; j++)
        if (colors_[i][GL_SPAN_PIXELS + j].r != GLfloat(kCanary)) return false;
    return stipple_[GL_SPAN_STIPPLE_WORDS] == kCanary && stipple_[GL_SPAN_STIPPLE_WORDS + 1] == kCanary;
  }

  std::map<Pixel, double> coverage;  // stored pixels
  // Counts stores to a pixel that an earlier run had already stored.
  int duplicates = 0;
  // Largest sh.length of any run seen, in pixels.
  int32_t longestRun = 0;
  // Runs walked that have no pixel inside the clip box.
  int runsOutside = 0;
  // Per pixel of every run: the fog value the fog stage would read.
  std::map<Pixel, double> fog;

 private:
  // For one run, the entries are filled with white, the coverage stage runs, and the run is walked
  // pixel by pixel with the same DDA state the line left in gc->line.
  static void Record(GlContext *gc) {
    AALineContext *self = static_cast<AALineContext *>(gc->imports.other);
    GlShader &sh = gc->polygon.shader;
    if (sh.length > self->longestRun) self->longestRun = sh.length;
    // With white input the stage's output at k is the coverage alone: alpha 1 times coverage in
    // RGBA, index 1 with the coverage in index mode.
    for (int32_t k = 0; k < sh.length; k++) sh.spanColors[k] = {1, 1, 1, 1};
    sh.done = 0;  // as the processors start every run
    // A run counts as dead only when the stage returns nonzero and also sets done; its fog is
    // still recorded but none of its pixels are stored.
    const bool dead = __glAntiAliasLine(gc) && sh.done;
    // Built from gc->line, the DDA yields the biased pixel of entry k as it steps in step with k.
    line_walk::Dda dda(gc->line);
    const int32_t *box = gc->transform.clipBox;
    bool meets = false;
    for (int32_t k = 0; k < sh.length; k++, dda.Step()) {
      // The run meets the box if any of its pixels lies in [box0, box2) × [box1, box3).
      meets |= dda.x >= box[0] && dda.x < box[2] && dda.y >= box[1] && dda.y < box[3];
      const Pixel p = {dda.x - kBias, dda.y - kBias};
      // Fog is linear along the run: with fog 2 and dfdx −0.5, entry 4 reads 0.
      self->fog[p] = double(sh.fog) + double(k) * double(sh.dfdx);
      // Entry k reads stipple word k >> 5, most significant bit first: k 37 tests bit 0x04000000
      // of word 1.
      if (dead || !(sh.stipplePat[k >> 5] & (0x80000000u >> (k & 31)))) continue;
      // count is 0 or 1, so this adds one per pixel already stored.
      self->duplicates += int(self->coverage.count(p));
      // RGBA: alpha times the coverage; index: the index with the coverage
      // in its low four bits.
      self->coverage[p] = (sh.modeFlags & __GL_SHADE_RGB) ? sh.spanColors[k].a : sh.spanColors[k].r;
    }
    self->runsOutside += !meets;
  }
  ServiceContext ctx_;
  std::vector<GlColor> colors_[2];
  std::vector<uint32_t> stipple_;
};

double Formula(double ax, double ay, double bx, double by, double width, Pixel p) {
  return aa_model::LineCoverage(ax, ay, bx, by, width, p.first, p.second);
}

struct Segment {
  double ax, ay, bx, by, width;
};

// Start in [10, 300) on each axis, length in [0.5, 256) in any direction, integer width 1 to 4;
// ends can go below zero but stay far inside the ±4096 box.
Segment RandomSegment(std::mt19937 &rng) {
  std::uniform_real_distribution<double> pos(10, 300), len(0.5, 256), angle(0, 2 * M_PI);
  std::uniform_int_distribution<int> width(1, 4);
  const double a = angle(rng), n = len(rng);
  Segment s;
  s.ax = pos(rng), s.ay = pos(rng);
  s.bx = s.ax + n * cos(a), s.by = s.ay + n * sin(a);
  s.width = width(rng);
  return s;
}

// A fresh context per draw, so the maps start empty; swap draws from b to a.
std::map<Pixel, double> DrawSegment(const Segment &s, bool swap = false) {
  AALineContext ctx;
  ctx.gc()->state.line.smoothWidth = float(s.width);
  GlVertex a = AALineContext::Vertex(s.ax, s.ay), b = AALineContext::Vertex(s.bx, s.by);
  if (swap) std::swap(a, b);
  ctx.Draw(a, b);
  EXPECT_EQ(ctx.duplicates, 0);
  return ctx.coverage;
}

// 200 random segments: each stored coverage within 1/64 of the rule, each pixel the rule covers
// above 0.15 present, and the total close to length times width.
TEST(AALine, CoverageFollowsTheRuleAtEachPixelCentre) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 200; trial++) {
    const Segment s = RandomSegment(rng);
    SCOPED_TRACE(testing::Message() << "(" << s.ax << "," << s.ay << ")-(" << s.bx << "," << s.by
                                    << ") width " << s.width);
    // The vertices as the float window coordinates carry them.
    const double ax = float(s.ax + kBias) - kBias, ay = float(s.ay + kBias) - kBias;
    const double bx = float(s.bx + kBias) - kBias, by = float(s.by + kBias) - kBias;
    const std::map<Pixel, double> got = DrawSegment(s);
    double sum = 0;
    for (const auto &[p, c] : got) {
      sum += c;
      EXPECT_NEAR(c, Formula(ax, ay, bx, by, s.width, p), 1.0 / 64) << p.first << "," << p.second;
    }
    // Every clearly covered pixel is among the runs.
    const int32_t x0 = int32_t(fmin(ax, bx)) - 4, x1 = int32_t(fmax(ax, bx)) + 4;
    const int32_t y0 = int32_t(fmin(ay, by)) - 4, y1 = int32_t(fmax(ay, by)) + 4;
    for (int32_t y = y0; y <= y1; y++)
      for (int32_t x = x0; x <= x1; x++)
        if (Formula(ax, ay, bx, by, s.width, {x, y}) > 0.15) {
          EXPECT_TRUE(got.count({x, y})) << "missing " << x << "," << y;
        }
    const double length = hypot(bx - ax, by - ay);
    // For length 100 and width 2 the sum must lie in 200 ± 12.
    EXPECT_NEAR(sum, length * s.width, 0.05 * length * s.width + 2.0);
  }
}

// Runs across a line that lie wholly outside the clip box are placed but
// not walked; inside the box the coverage is what the whole line gives.
TEST(AALine, RunsOutsideTheClipBoxAreNotWalked) {
  // Each segment crosses the box placed below at x 30 to 50, y 21 to 23.
  const Segment kSegments[] = {{3.3, 20.2, 90.7, 24.9, 10}, {40.1, 2.6, 37.2, 95.3, 10},
                               {5.5, 5.5, 60.5, 60.5, 7}};
  for (const Segment &s : kSegments) {
    SCOPED_TRACE(testing::Message() << "(" << s.ax << "," << s.ay << ") width " << s.width);
    const std::map<Pixel, double> whole = DrawSegment(s);
    AALineContext ctx;
    ctx.gc()->state.line.smoothWidth = float(s.width);
    ctx.SetClipBox(30, 21, 50, 23);
    ctx.Draw(AALineContext::Vertex(s.ax, s.ay), AALineContext::Vertex(s.bx, s.by));
    // No run walked lies wholly outside the two-row box.
    EXPECT_EQ(ctx.runsOutside, 0);
    for (const auto &[p, c] : whole) {
      if (p.first < 30 || p.first >= 50 || p.second < 21 || p.second >= 23) continue;
      const auto it = ctx.coverage.find(p);
      ASSERT_NE(it, ctx.coverage.end()) << p.first << "," << p.second;
      // Exact equality: clipping a run leaves the coverage of its pixels inside the box unchanged.
      EXPECT_EQ(it->second, c) << p.first << "," << p.second;
    }
  }
}

TEST(AALine, SwappedEndsGiveTheSameCoverage) {
  std::mt19937 rng(9);
  for (int trial = 0; trial < 100; trial++) {
    const Segment s = RandomSegment(rng);
    const std::map<Pixel, double> ab = DrawSegment(s), ba = DrawSegment(s, true);
    const double ax = float(s.ax + kBias) - kBias, ay = float(s.ay + kBias) - kBias;
    const double bx = float(s.bx + kBias) - kBias, by = float(s.by + kBias) - kBias;
    for (const auto &[p, c] : ab) {
      // Pixels the rule puts at 0.15 or below may be left out by either draw, so they are not
      // compared.
      if (Formula(ax, ay, bx, by, s.width, p) <= 0.15) continue;
      auto it = ba.find(p);
      ASSERT_TRUE(it != ba.end()) << p.first << "," << p.second;
      EXPECT_NEAR(it->second, c, 1.0 / 64) << p.first << "," << p.second;
    }
  }
}

// A level line of width 1 through pixel centres, from the centre of pixel 2
// to that of pixel 12 on row 5.
struct LevelRow {
  const char *what;
  uint16_t pattern;  // 0: no stipple
  // Ordered by x; the row is always 5.
  std::map<int32_t, double> want;  // x -> coverage on row 5
};

// Level(0.5, 1.0, 0.5) gives 11 entries, x 2 to 12, with the two ends differing from the nine
// inner pixels.
std::map<int32_t, double> Level(double first, double middle, double last) {
  std::map<int32_t, double> m = {{2, first}, {12, last}};
  for (int32_t x = 3; x < 12; x++) m[x] = middle;
  return m;
}

TEST(AALine, LevelLineThroughPixelCentres) {
  const LevelRow rows[] = {
      {"full on its row, half on the end pixels", 0, Level(0.5, 1.0, 0.5)},
      {"stipple 0x5555 blends neighbouring bits to a half", 0x5555, Level(0.5, 0.5, 0.25)},
  };
  for (const LevelRow &row : rows) {
    SCOPED_TRACE(row.what);
    AALineContext ctx;
    if (row.pattern) {
      // Stippling needs both the mode flag and the pattern.
      ctx.gc()->polygon.shader.modeFlags |= __GL_SHADE_LINE_STIPPLE;
      ctx.gc()->state.line.stipple = row.pattern;
    }
    ctx.Draw(AALineContext::Vertex(2.5, 5.5), AALineContext::Vertex(12.5, 5.5));
    std::map<Pixel, double> want;
    for (const auto &[x, c] : row.want) want[{x, 5}] = c;
    // Equal sizes mean no pixel off row 5 or outside x 2 to 12 was stored.
    EXPECT_EQ(ctx.coverage.size(), want.size());
    for (const auto &[p, c] : want) {
      auto it = ctx.coverage.find(p);
      ASSERT_TRUE(it != ctx.coverage.end()) << p.first;
      EXPECT_NEAR(it->second, c, 1e-6) << p.first;
    }
  }
}

TEST(AALine, ZeroLengthDrawsNothingAndKeepsTheStipple) {
  AALineContext ctx;
  GlContext *gc = ctx.gc();
  gc->polygon.shader.modeFlags |= __GL_SHADE_LINE_STIPPLE;
  // Started means the counters carry over from an earlier line, here bit 5 with count 0.
  gc->lineStippleStarted = 1;
  gc->line.stippleBit = 5, gc->line.stippleRepeatCount = 0;
  ctx.Draw(AALineContext::Vertex(7.3, 7.3), AALineContext::Vertex(7.3, 7.3));
  // A NaN and a far-out coordinate must also leave the counters untouched.
  ctx.Draw(AALineContext::Vertex(7.3, NAN), AALineContext::Vertex(17.3, 7.3));
  ctx.Draw(AALineContext::Vertex(7.3, 1e9), AALineContext::Vertex(17.3, 7.3));
  EXPECT_TRUE(ctx.coverage.empty());
  EXPECT_EQ(gc->line.stippleBit, 5);
  EXPECT_EQ(gc->line.stippleRepeatCount, 0);
}

TEST(AALine, StipplePositionAlongAStrip) {
  for (int repeat : {1, 3, 7}) {
    SCOPED_TRACE(repeat);
    AALineContext ctx;
    GlContext *gc = ctx.gc();
    gc->polygon.shader.modeFlags |= __GL_SHADE_LINE_STIPPLE;
    gc->state.line.stipple = 0x0F0F;
    gc->state.line.stippleRepeat = uint16_t(repeat);
    // Not started, so the first segment begins the pattern afresh.
    gc->lineStippleStarted = 0;
    const double points[][2] = {{3.2, 4.1}, {20.7, 9.9}, {25.3, 40.2}, {2.2, 33.3}, {60.1, 34.0}};
    int64_t position = 0;  // the reference counter, in pixels
    for (int i = 0; i + 1 < 5; i++) {
      const GlVertex a = AALineContext::Vertex(points[i][0], points[i][1]);
      const GlVertex b = AALineContext::Vertex(points[i + 1][0], points[i + 1][1]);
      ctx.Draw(a, b);
      const double dx = double(b.window.x) - a.window.x, dy = double(b.window.y) - a.window.y;
      // Each segment advances the counter by the ceiling of its float length: the first, about
      // 18.44 long, adds 19, giving bit 6 and count 1 for repeat 3.
      position += int64_t(ceil(double(sqrtf(float(dx * dx + dy * dy)))));
      EXPECT_EQ(gc->line.stippleBit, (position / repeat) & 15) << "segment " << i;
      EXPECT_EQ(gc->line.stippleRepeatCount, position % repeat) << "segment " << i;
    }
  }
}

TEST(AALine, LongestRunsStayInsideTheSpanArrays) {
  // Major lengths of 2048 (2049 pixels) and 2048 plus a rounding step.
  for (double length : {2048.0, 2048.25}) {
    for (int axis = 0; axis < 2; axis++) {
      SCOPED_TRACE(testing::Message() << length << " axis " << axis);
      AALineContext ctx;
      ctx.gc()->state.line.smoothWidth = 2.0f;
      const GlVertex a = AALineContext::Vertex(0.3, 0.3);
      const GlVertex b = axis ? AALineContext::Vertex(5.3, 0.3 + length)
                              : AALineContext::Vertex(0.3 + length, 5.3);
      ctx.Draw(a, b);
      // 2048 gives 2049 pixels; the extra quarter adds one more.
      EXPECT_EQ(ctx.longestRun, length == 2048.0 ? 2049 : 2050);
      EXPECT_TRUE(ctx.CanariesIntact());
    }
  }
}

// x-major line with nicest fog hint: each pixel's fog equals eye z interpolated linearly by its
// centre's x.
TEST(AALine, NicestFogFollowsEyeZAlongEachRun) {
  AALineContext ctx;
  GlContext *gc = ctx.gc();
  gc->polygon.shader.modeFlags |= __GL_SHADE_FRAGMENT_FOG;
  gc->state.hints.fog = GL_NICEST;
  gc->state.line.smoothWidth = 3.0f;
  const double ax = 4.2, ay = 6.7, bx = 90.9, by = 40.3, za = -2.0, zb = -50.0;
  ctx.Draw(AALineContext::Vertex(ax, ay, za), AALineContext::Vertex(bx, by, zb));
  ASSERT_FALSE(ctx.fog.empty());
  for (const auto &[p, f] : ctx.fog) {
    // x-major: eye z interpolated by the pixel centre's x.
    const double t = (p.first + 0.5 - ax) / (bx - ax);
    EXPECT_NEAR(f, za + (zb - za) * t, 1e-3 * fabs(zb - za)) << p.first << "," << p.second;
  }
}

TEST(AALine, IndexCoverageInTheLowFourBits) {
  AALineContext ctx;
  GlContext *gc = ctx.gc();
  // Without __GL_SHADE_RGB the recorder stores the red field, which holds the index.
  gc->polygon.shader.modeFlags = 0;
  gc->state.line.smoothWidth = 1.0f;
  // The recorder fills every entry with index 1, whose bits above the low
  // four are 0: what is left is round(15 c).
  ctx.Draw(AALineContext::Vertex(2.5, 5.5), AALineContext::Vertex(12.5, 5.5));
  // Pixels 2 to 12 on row 5.
  ASSERT_EQ(ctx.coverage.size(), 11u);
  // End pixels have coverage 0.5 and 15 × 0.5 = 7.5 rounds to 8; the nine inner pixels are fully
  // covered and give 15.
  for (const auto &[p, index] : ctx.coverage)
    EXPECT_EQ(index, (p.first == 2 || p.first == 12) ? 8.0 : 15.0) << p.first;
}

}  // namespace
