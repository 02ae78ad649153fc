// The depth run every line rasterizer shares: the same words at every pixel
// whichever end comes first, equal to the rule evaluated apart from the
// driver's arithmetic, the ends' own depths beyond them, and the ends as the
// context gives them (held window z, the edge offset).
#include <gtest/gtest.h>

#include <math.h>

#include <memory>

#include "core/context.h"
#include "raster/s_depth.h"
#include "raster/s_depth_line.h"

namespace depth_line_test {
namespace {

constexpr uint32_t kScale16 = 0xFFFF0000u, kScale32 = 0x7FC00000u;

// The run stated again: double arithmetic in the rule's order, the C
// library's rounding and remainder for W.
struct Rule {
  double ma, za, mb, zb;

  static uint32_t W(double v) {
    if (!std::isfinite(v)) return 0;
    double r = std::fmod(std::nearbyint(v), 4294967296.0);
    if (r < 0) r += 4294967296.0;
    return uint32_t(uint64_t(r));
  }
  uint32_t Word(int64_t s) const {
    const bool forward = ma < mb;
    const double m0 = forward ? ma : mb, z0 = forward ? za : zb;
    const double m1 = forward ? mb : ma, z1 = forward ? zb : za;
    const double g = (z1 - z0) / (m1 - m0);
    if (double(s) + 0.5 < m0) return W(z0);
    if (double(s) + 0.5 > m1) return W(z1);
    const double a0 = std::floor(m0);
    const double zc = z0 + g * ((a0 + 0.5) - m0);
    return W(zc) + uint32_t(s - int64_t(a0)) * W(g);
  }
};

struct Case {
  const char *name;
  bool depth16;
  Rule rule;  // window coordinates, depths in units of the scale
};

// Ends in units: z times the scale.
constexpr double Z16(double z) { return z * kScale16; }
constexpr double Z32(double z) { return z * kScale32; }

const Case kCases[] = {
    {"flat slope, 16 bits", true, {6150.25, Z16(0.2), 6190.75, Z16(0.7)}},
    {"flat slope, 32 bits", false, {6150.25, Z32(0.2), 6190.75, Z32(0.7)}},
    {"falling, 32 bits", false, {6144.0009765625, Z32(0.9), 6177.5, Z32(0.1)}},
    {"steep: the range in half a pixel", true, {6150.5, 0, 6151.0, Z16(1)}},
    {"from the near to the far plane, dipping below 0 at the first pixel", true,
     {6150.9, 0, 6170.1, Z16(1)}},
    {"from the far to the near plane, passing the scale at the first pixel", false,
     {6150.9, Z32(1), 6170.1, 0}},
    {"a 2^-11 pixel long line across the range: g wraps", false,
     {6150.5, 0, 6150.5 + 1.0 / 2048, Z32(1)}},
    {"a 2^-11 pixel long line across the range, 16 bits", true,
     {6160.75, Z16(1), 6160.75 + 1.0 / 2048, 0}},
    {"a whole window wide, level", true, {6144.5, Z16(0.5), 8191.5, Z16(0.5)}},
};

TEST(DepthLine, EitherDirectionGivesTheRulesWordAtEveryPixel) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    const Rule &r = c.rule;
    GlDepthLine forward, backward;
    __glDepthLineRun(&forward, r.ma, r.za, r.mb, r.zb);
    __glDepthLineRun(&backward, r.mb, r.zb, r.ma, r.za);
    const int32_t from = int32_t(std::floor(std::fmin(r.ma, r.mb))) - 2;
    const int32_t to = int32_t(std::floor(std::fmax(r.ma, r.mb))) + 2;
    for (int32_t s = from; s <= to; ++s) {
      ASSERT_EQ(__glDepthLineAt(forward, s), r.Word(s)) << "pixel " << s;
      ASSERT_EQ(__glDepthLineAt(backward, s), r.Word(s)) << "pixel " << s;
    }
  }
}

// A pixel whose centre lies beyond an end, where the run passes the near or
// far plane, stores that end's depth: an end at z 0 stores 0, one at z 1 the
// scale, also on a 16-bit buffer, whose range rule would read a word more
// than half a step past either end as lying past the other.
TEST(DepthLine, EndsOnThePlanesStoreThePlanes) {
  struct Ends {
    const char *name;
    uint32_t scale;
    double ma, za, mb, zb;
    uint32_t atA, atB;  // stored at the ends' pixels, through the range rule
  } const cases[] = {
      {"rising, 16 bits", kScale16, 6150.9, 0, 6170.1, Z16(1), 0, kScale16},
      {"rising, 32 bits", kScale32, 6150.9, 0, 6170.1, Z32(1), 0, kScale32},
      {"falling, 32 bits", kScale32, 6150.9, Z32(1), 6170.1, 0, kScale32, 0},
      {"falling, 16 bits", kScale16, 6150.9, Z16(1), 6170.1, 0, kScale16, 0},
      {"steep, 32 bits", kScale32, 6150.75, 0, 6151.25, Z32(1), 0, kScale32},
  };
  for (const Ends &c : cases) {
    SCOPED_TRACE(c.name);
    GlDepthLine run;
    __glDepthLineRun(&run, c.ma, c.za, c.mb, c.zb);
    EXPECT_EQ(__glDepthInRange(c.scale, __glDepthLineAt(run, int32_t(std::floor(c.ma)))), c.atA);
    EXPECT_EQ(__glDepthInRange(c.scale, __glDepthLineAt(run, int32_t(std::floor(c.mb)))), c.atB);
  }
}

// An odd multiple of 2^-23: times the 32-bit scale, 511 x 2^22, it lies
// half a unit off a whole one.
constexpr float kHalfUnitZ = 2516583.0f / 8388608.0f;

// The context's form: window z held to [0, 1] (NaN as 0) times the scale,
// then the same run; the edge offset moves every word by exactly its units
// while both moved ends stay in range, else the run is made from the moved
// ends held to the range. The axis picks x or y.
TEST(DepthLine, EndsAsTheContextGivesThem) {
  auto gc = std::make_unique<GlContext>();
  gc->constants.depthMax = float(kScale32);
  gc->constants.oneOverDepthScale = 1.0f;
  struct Ends {
    const char *name;
    float za, zb;
    double bias;
    double heldA, heldB;  // the ends the run is made from, in units
    uint32_t move;        // then added to every word
  } const cases[] = {
      {"plain", 0.25f, 0.75f, 0, Z32(0.25), Z32(0.75), 0},
      {"held to [0, 1]", -0.5f, 1.5f, 0, 0, Z32(1), 0},
      {"not a number", NAN, 0.5f, 0, 0, Z32(0.5), 0},
      {"moved", 0.25f, 0.75f, -4095, Z32(0.25), Z32(0.75), uint32_t(-4095)},
      // Ends a half unit off the whole ones: a move by odd units keeps its
      // size where rounding the moved ends (ties to even) would not.
      {"moved, ends on half units", kHalfUnitZ, kHalfUnitZ, 3, Z32(kHalfUnitZ), Z32(kHalfUnitZ), 3},
      {"moved past the far plane", 0.25f, 0.75f, Z32(0.5), Z32(0.75), Z32(1), 0},
      {"moved past the near plane", 0.25f, 0.75f, -Z32(0.5), 0, Z32(0.25), 0},
  };
  for (const Ends &c : cases) {
    SCOPED_TRACE(c.name);
    gc->polygon.depthBias = c.bias;
    const GlCoord a = {6150.25f, 6170.5f, c.za, 1}, b = {6190.75f, 6160.125f, c.zb, 1};
    for (bool xMajor : {true, false}) {
      GlDepthLine got, want;
      __glDepthLine(gc.get(), &got, &a, &b, xMajor);
      __glDepthLineRun(&want, xMajor ? a.x : a.y, c.heldA, xMajor ? b.x : b.y, c.heldB);
      EXPECT_EQ(got.z, want.z + c.move) << xMajor;
      EXPECT_EQ(got.dz, want.dz) << xMajor;
      EXPECT_EQ(got.anchor, want.anchor) << xMajor;
      EXPECT_EQ(got.zLow, want.zLow + c.move) << xMajor;
      EXPECT_EQ(got.zHigh, want.zHigh + c.move) << xMajor;
    }
  }
}

}  // namespace
}  // namespace depth_line_test
