// The SiS 6326 drawing model's lines and points: the diamond rule in all
// eight octants, the command table, stipple, colour and depth along a line,
// and points (rules B1, B4-B7, C2, C3).
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "platform/sis6326/sis6326_model_exact.h"
#include "tests/platform/chip_model/model_depth_rule.h"
#include "tests/platform/chip_model/model_support.h"

namespace {

using modeltest::LineCommand;
using modeltest::Vertex;
using Pixels = std::set<std::pair<int, int>>;

class LinesAndPoints : public modeltest::ModelTest {
 protected:
  Pixels Drawn(const modeltest::Target &t) {
    Pixels out;
    std::vector<uint32_t> p = Read(t);
    for (int j = 0; j < t.height; ++j)
      for (int i = 0; i < t.width; ++i)
        if (p[size_t(j * t.width + i)]) out.insert({i, j});
    return out;
  }
};

// Integer arithmetic in sixteenths of a pixel, independent of the model's.
int64_t FloorDiv(int64_t a, int64_t b) {
  if (b < 0) a = -a, b = -b;
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// R = nearest integer to (c + 0.5), ties to even, for c in sixteenths.
int64_t Nearest(int64_t c16) {
  int64_t v = c16 + 8, q = FloorDiv(v, 16), rest = v - 16 * q;
  if (rest > 8) return q + 1;
  if (rest < 8) return q;
  return (q % 2 == 0) ? q : q + 1;
}

// The pixels of the line rule for buffer-frame ends in sixteenths; given a
// target's size, only those inside it, found across the target alone.
Pixels Oracle(int64_t X1, int64_t Y1, int64_t X2, int64_t Y2, int width = 0, int height = 0) {
  bool yMajor = !(std::llabs(Y2 - Y1) < std::llabs(X2 - X1));
  int64_t M1 = yMajor ? Y1 : X1, M2 = yMajor ? Y2 : X2, m1 = yMajor ? X1 : Y1, m2 = yMajor ? X2 : Y2;
  int d = M2 >= M1 ? 1 : -1;
  auto endIndex = [&](int64_t M, int64_t m) {
    int64_t RM = Nearest(M), Rm = Nearest(m);
    int64_t fM = M + 8 - 16 * RM, fm = m + 8 - 16 * Rm;  // sixteenths
    return d * fM + std::llabs(fm) > 8 ? RM - 1 + d : RM - 1;
  };
  int64_t start = endIndex(M1, m1), end = endIndex(M2, m2), count = (end - start) * d;
  Pixels out;
  auto add = [&](int64_t s) {
    // floor(m1 + (m2 - m1)(s + 0.5 - M1) / (M2 - M1)), all in sixteenths.
    int64_t minor = FloorDiv(m1 * (M2 - M1) + (m2 - m1) * (16 * s + 8 - M1), 16 * (M2 - M1));
    if (width > 0 && (minor < 0 || minor >= (yMajor ? width : height))) return;
    out.insert(yMajor ? std::make_pair(int(minor), int(s)) : std::make_pair(int(s), int(minor)));
  };
  if (width == 0) {
    for (int64_t k = 0; k < count; ++k) add(start + k * d);
    return out;
  }
  for (int64_t s = 0; s < (yMajor ? height : width); ++s)
    if ((s - start) * d >= 0 && (s - start) * d < count) add(s);
  return out;
}

TEST_F(LinesAndPoints, B6_ASpanAlongARowWritesItsPixels) {
  const modeltest::Target &t = MakeTarget(16, 8);
  DrawInto(t);
  Line(LineCommand(false, false, false), {10.0f, 5.5f}, {13.0f, 5.5f});
  Fire();
  EXPECT_EQ(Drawn(t), (Pixels{{10, 5}, {11, 5}, {12, 5}}));
}

// Ends 2e-9 apart straddle pixel 0's centre column: on the 2^-24 grid they
// meet, yet the far end lies past its diamond, so the line has one pixel.
// Its minor index comes from the rule's own quotient of the ends.
TEST_F(LinesAndPoints, B6_ALineWhoseEndsMeetOnTheGridDrawsItsOnePixel) {
  const modeltest::Target &t = MakeTarget(4, 4);
  DrawInto(t);
  Line(LineCommand(false, false, false), {-1e-9f, 0}, {1e-9f, 0});
  Fire();
  EXPECT_EQ(Drawn(t), (Pixels{{0, 0}}));
  std::vector<SiS6326Drawn> d = modeltest::Drawn();
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d.back().written, 1u);
}

TEST_F(LinesAndPoints, B6_SegmentsInAllEightOctantsFollowTheDiamondRule) {
  const modeltest::Target &t = MakeTarget(24, 24);
  // Centres and offsets in sixteenths; ends inside and just outside their diamonds.
  const int64_t ends[][2] = {{0, 0}, {7, 0}, {8, 0}, {9, 0}, {0, 7}, {0, 9}, {4, 4}, {5, 4}, {-7, 1}, {-9, 0}};
  const int64_t directions[][2] = {{150, 40}, {40, 150}, {-40, 150}, {-150, 40},
                                   {-150, -40}, {-40, -150}, {40, -150}, {150, -40},
                                   {160, 0}, {0, 160}, {100, 100}, {-100, 100}};
  int checked = 0;
  for (const auto &dir : directions)
    for (const auto &e1 : ends)
      for (const auto &e2 : ends) {
        // Chip coordinates: x = X - 0.5, y = Y; start near the middle.
        int64_t X1 = 16 * 12 + e1[0] - (dir[0] / 2), Y1 = 16 * 12 + e1[1] - (dir[1] / 2);
        int64_t X2 = X1 + dir[0] + e2[0] - e1[0], Y2 = Y1 + dir[1] + e2[1] - e1[1];
        bool yMajor = !(std::llabs(Y2 - Y1) < std::llabs(X2 - X1));
        bool backwards = yMajor ? Y2 < Y1 : X2 < X1;
        Write(t, 0);
        DrawInto(t);
        Line(LineCommand(yMajor, backwards, false), {float(X1 - 8) / 16.0f, float(Y1) / 16.0f},
             {float(X2 - 8) / 16.0f, float(Y2) / 16.0f});
        Fire();
        ASSERT_EQ(Drawn(t), Oracle(X1, Y1, X2, Y2))
            << "(" << X1 << ", " << Y1 << ") to (" << X2 << ", " << Y2 << ") in sixteenths";
        ++checked;
      }
  EXPECT_EQ(checked, 1200);
}

// Lines up to 2^24 pixels long, crossing the target or passing it, in both
// directions: the target shows the rule's pixels, and no others.
TEST_F(LinesAndPoints, B6_LinesFromFarAwayDrawTheirPixelsInsideTheTarget) {
  const modeltest::Target &t = MakeTarget(32, 24);
  struct Case {
    const char *what;
    float x1, y1, x2, y2;  // chip coordinates, whole pixels where far
    bool crosses;
  } const cases[] = {
      {"shallow, through the target", -16000000, -3000, 16000000, 3005, true},
      {"shallow, from the range's end into the target", -16777215, 12.5f, 40, 12.25f, true},
      {"steep, through the target", 7, -16777000, 9, 16777000, true},
      {"diagonal, through the target", -8000000, -8000003, 8000000, 7999997, true},
      {"steep, passing far beside", -5000000, -16000000, -4999000, 16000000, false},
      {"shallow, passing far above", -16000000, -800000, 16000000, -799000, false},
  };
  for (const Case &c : cases)
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (reversed ? ", reversed" : ""));
      const float x1 = reversed ? c.x2 : c.x1, y1 = reversed ? c.y2 : c.y1;
      const float x2 = reversed ? c.x1 : c.x2, y2 = reversed ? c.y1 : c.y2;
      // Buffer x = chip x + 0.5, in sixteenths.
      const int64_t X1 = int64_t(x1 * 16.0) + 8, Y1 = int64_t(y1 * 16.0);
      const int64_t X2 = int64_t(x2 * 16.0) + 8, Y2 = int64_t(y2 * 16.0);
      const bool yMajor = !(std::llabs(Y2 - Y1) < std::llabs(X2 - X1));
      Write(t, 0);
      DrawInto(t);
      Line(LineCommand(yMajor, yMajor ? Y2 < Y1 : X2 < X1, false), {x1, y1}, {x2, y2});
      Fire();
      const Pixels expected = Oracle(X1, Y1, X2, Y2, t.width, t.height);
      EXPECT_EQ(!expected.empty(), c.crosses);
      EXPECT_EQ(Drawn(t), expected);
      EXPECT_EQ(modeltest::TakeViolations(), std::vector<std::string>{});
    }
}

TEST_F(LinesAndPoints, B6_ACommandUnlikeTheLinesDirectionIsReported) {
  const modeltest::Target &t = MakeTarget(16, 16);
  struct Case {
    uint32_t command;
    Vertex a, b;
  } const cases[] = {
      {LineCommand(false, true, false), {1, 1}, {10, 3}},   // says backwards
      {LineCommand(true, false, false), {1, 1}, {10, 3}},   // says y-major
      {LineCommand(false, false, false), {1, 1}, {3, 10}},  // says x-major
      {0x1301, {1, 1}, {10, 3}},                            // no such row
  };
  for (const Case &c : cases) {
    Write(t, 0);
    DrawInto(t);
    uint32_t at = Next() + 1;
    Line(c.command, c.a, c.b);
    Fire();
    EXPECT_EQ(modeltest::TakeViolations(), std::vector<std::string>{"B6@" + std::to_string(at)})
        << std::hex << c.command;
    EXPECT_TRUE(Drawn(t).empty());
  }
}

TEST_F(LinesAndPoints, B4_LinesSentBottomFirstOnChipsThatOrderVertices) {
  const modeltest::Target &t = MakeTarget(16, 16);
  for (uint8_t revision : {uint8_t(0x0B), uint8_t(0xD2)}) {
    PlatformSiS6326SetChip(0x6326, revision);
    Write(t, 0);
    DrawInto(t);
    Line(LineCommand(true, true, false), {3, 12}, {5, 2});
    Fire();
    EXPECT_EQ(modeltest::TakeViolations().size(), revision == 0x0B ? 1u : 0u) << int(revision);
    EXPECT_EQ(Drawn(t).empty(), revision == 0x0B);
  }
}

TEST_F(LinesAndPoints, B7_StippleByPatternAndRepeatRestartsAtEachCommand) {
  const modeltest::Target &t = MakeTarget(40, 4);
  DrawInto(t, 1u << 12);
  Reg(modeltest::kPattern, 0x00FFu << 16 | 2);
  Line(LineCommand(false, false, false), {0, 1}, {40, 1});
  Line(LineCommand(false, false, false), {0, 2}, {40, 2});
  Fire();
  Pixels drawn = Drawn(t);
  for (int i = 0; i < 40; ++i) {
    bool on = (i / 2) % 16 < 8;
    EXPECT_EQ(drawn.count({i, 1}) == 1, on) << i;
    EXPECT_EQ(drawn.count({i, 2}) == 1, on) << "restarted: " << i;
  }
  uint32_t at = Next() + 3;  // after the register's wait and store and the line's wait
  Reg(modeltest::kPattern, 0xFFFFu << 16);
  Line(LineCommand(false, false, false), {0, 1}, {40, 1});
  Fire();
  EXPECT_EQ(modeltest::TakeViolations(), std::vector<std::string>{"B7@" + std::to_string(at)});
}

TEST_F(LinesAndPoints, C2_SmoothLinesRampFromTheFirstVertexAndStoreTheDepthRun) {
  const modeltest::Target &t = MakeTarget(16, 4, 32);
  const modeltest::Target &z = MakeZ(16, 4, 16);
  DrawInto(t, 1u << 20 | 1u << 21);
  Reg(modeltest::kZ, 1u << 20 | 7u << 16 | uint32_t(z.pitch));
  Reg(modeltest::kZAddress, z.offset);
  Line(LineCommand(false, false, true), {0, 1, 0.0f, 0xFF000000}, {8, 1, 1.0f, 0xFFFFFFFF});
  Fire();
  std::vector<uint32_t> colour = Read(t), depth = Read(z);
  const float x[2] = {0, 8}, y[2] = {1, 1}, zs[2] = {0.0f, 1.0f};
  const modeltest::LineDepthRule rule(x, y, zs, true);
  for (int k = 0; k < 8; ++k) {
    double c = 255.0 * k / 8.0;  // c1 + k (c2 - c1) / L
    EXPECT_EQ(colour[size_t(16 + k)] & 0xFF, uint32_t(c + 0.5)) << k;
    EXPECT_EQ(depth[size_t(16 + k)], rule.Stored(k)) << k;
    // M1 = 0.5 lies on pixel 0's centre: the run is the exact line there.
    EXPECT_EQ(depth[size_t(16 + k)], uint32_t(k * 0xFFFF0000ull / 8) >> 16) << k;
  }
  // A flat line's colour words must agree.
  uint32_t at = Next() + 1;
  Line(LineCommand(false, false, false), {0, 2, 0, 0xFF000000}, {8, 2, 0, 0xFF000001});
  Fire();
  EXPECT_EQ(modeltest::TakeViolations(), std::vector<std::string>{"C2@" + std::to_string(at)});
}

// A line can have more pixels than its major length plus one: its last pixel
// then lies past the second vertex and its colour past the second colour,
// here red above 255 and green below 0. Each channel lands on its own
// field's end; none spills into its neighbours.
TEST_F(LinesAndPoints, C2_ALastPixelPastTheEndColourIsClampedPerChannel) {
  struct Case {
    int bits;
    uint32_t last;  // the third pixel: red full, green and blue empty
  };
  for (const Case &c : {Case{16, 0xF800u}, Case{32, 0xFFFF0000u}}) {
    SCOPED_TRACE(c.bits);
    const modeltest::Target &t = MakeTarget(8, 4, c.bits);
    DrawInto(t);
    // X from 0.95 to 2.9 (length 1.95) covers pixels 0, 1 and 2 of row 1:
    // the last at k = 2, 2 / 1.95 of the way from green to red.
    Line(LineCommand(false, false, true), {0.45f, 1.5f, 0, 0xFF00FF00}, {2.4f, 1.9f, 0, 0xFFFF0000});
    Fire();
    std::vector<uint32_t> p = Read(t);
    EXPECT_EQ(p[size_t(t.width + 2)], c.last);
    EXPECT_EQ(p[size_t(t.width + 3)], 0u);
    EXPECT_EQ(p[size_t(2)], 0u);
  }
}

TEST_F(LinesAndPoints, B5_APointWritesThePixelHoldingIt) {
  const modeltest::Target &t = MakeTarget(16, 8);
  struct Case {
    float x, y;
    int i, j;
  } const cases[] = {{10.2f, 3.2f, 10, 3}, {10.6f, 3.9f, 11, 3}, {3.0f, 5.0f, 3, 5}, {2.6f, 5.99f, 3, 5}};
  for (const Case &c : cases) {
    Write(t, 0);
    DrawInto(t);
    Point({c.x, c.y});
    Fire();
    EXPECT_EQ(Drawn(t), (Pixels{{c.i, c.j}})) << c.x << ", " << c.y;
  }
}

TEST_F(LinesAndPoints, C3_APointTakesItsVertexColourDepthAndFog) {
  const modeltest::Target &t = MakeTarget(8, 8, 32);
  const modeltest::Target &z = MakeZ(8, 8, 16);
  DrawInto(t, 1u << 3 | 1u << 20 | 1u << 21);
  Reg(modeltest::kFog, 0x0000FF);
  Reg(modeltest::kZ, 1u << 20 | 7u << 16 | uint32_t(z.pitch));
  Reg(modeltest::kZAddress, z.offset);
  Point({2, 2, 0.5f, 0x80FF0000, 51});  // f = 0.2
  Fire();
  uint32_t p = Read(t)[2 * 8 + 2];
  EXPECT_EQ(p, 0x80330000u | uint32_t(0.8 * 255 + 0.5));
  EXPECT_EQ(Read(z)[2 * 8 + 2], 32767u);
  uint32_t at = Next() + 1;
  chip.Wait(9);
  chip.Store32(SIS6326_PRIMITIVE_COMMAND, 0x200);
  for (int w = 0; w < 8; ++w) chip.Store32(SIS6326_VERTEX_BLOCKS + 4 * uint32_t(w), 0);
  Fire();
  EXPECT_EQ(modeltest::TakeViolations(), std::vector<std::string>{"E3@" + std::to_string(at)})
      << "a textured point without mode bit 10";
}

// A line's walk covers the run of pixels whose minor index lies inside the
// clip rectangle, found by halving. Short lines against every pixel's own
// index; lines 2^24 pixels long, whose full walk would take millions of
// steps, by the ends of the run: inside at both, outside just beyond, and
// as long as the visible part alone.
TEST(LineRun, AWalkCoversThePixelsInsideTheClipAlone) {
  constexpr int64_t kOne = int64_t(1) << 24, kHalf = kOne / 2;
  struct Case {
    const char *what;
    platform::LineMinor minor;  // index floor((base + floor(a(b + kc) / d)) / 2^24)
    int64_t first, end, lo, hi;
    int64_t longest;  // 0: check every pixel
  } const cases[] = {
      {"rising 3 in 40, cut at both sides", {-5 * kOne, 3 * kOne, kHalf, kOne, 40 * kOne}, 0, 400, 0, 20, 0},
      {"rising, entering at the range's start", {2 * kOne, 3 * kOne, kHalf, kOne, 40 * kOne}, 0, 400, 0, 20, 0},
      {"falling, walked backwards", {25 * kOne, 7 * kOne, kHalf, -kOne, 61 * kOne}, 0, 300, 3, 11, 0},
      {"falling, walked forwards", {30 * kOne + 5, -kOne - 3, kHalf, kOne, 9 * kOne}, 10, 700, 0, 24, 0},
      {"flat inside", {5 * kOne, 0, kHalf, kOne, 9 * kOne}, 0, 50, 0, 24, 0},
      {"flat outside", {-kOne, 0, kHalf, kOne, 9 * kOne}, 0, 50, 0, 24, 0},
      {"an empty clip", {-5 * kOne, 3 * kOne, kHalf, kOne, 40 * kOne}, 0, 400, 9, 9, 0},
      {"an empty range", {-5 * kOne, 3 * kOne, kHalf, kOne, 40 * kOne}, 7, 7, 0, 20, 0},
      {"2^24 long, rising through", {-3000 * kOne + kHalf, 6000 * kOne, kHalf, kOne, kOne * kOne}, 0, kOne,
       0, 20, 20 * kOne / 6000 + 2},
      {"2^24 long, falling through", {-3000 * kOne, 5999 * kOne, kOne * kOne - kHalf, -kOne, kOne * kOne},
       0, kOne, 0, 24, 24 * kOne / 5999 + 2},
      {"2^24 long, passing beyond", {-3000 * kOne, 2999 * kOne, kHalf, kOne, kOne * kOne}, 0, kOne, 0, 20,
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const platform::LineRun run = platform::MinorRun(c.minor, c.first, c.end, c.lo, c.hi);
    auto inside = [&](int64_t k) {
      const int64_t i = c.minor.At(k);
      return i >= c.lo && i < c.hi;
    };
    ASSERT_LE(c.first, run.first);
    ASSERT_LE(run.first, run.end);
    ASSERT_LE(run.end, c.end);
    if (c.longest == 0 && c.end - c.first <= 1000) {
      for (int64_t k = c.first; k < c.end; ++k)
        EXPECT_EQ(inside(k), k >= run.first && k < run.end) << "pixel " << k;
      continue;
    }
    if (run.first > c.first) {
      EXPECT_FALSE(inside(run.first - 1));
    }
    if (run.end < c.end) {
      EXPECT_FALSE(inside(run.end));
    }
    if (c.longest == 0) {
      EXPECT_EQ(run.first, run.end);
      for (int64_t k : {c.first, c.first + (c.end - c.first) / 2, c.end - 1}) EXPECT_FALSE(inside(k));
      continue;
    }
    EXPECT_TRUE(inside(run.first));
    EXPECT_TRUE(inside(run.end - 1));
    EXPECT_LE(run.end - run.first, c.longest);
  }
}

}  // namespace
