// The SiS 6326 drawing model's triangles: chip frame, clip rectangle, exact
// coverage, vertex order and interpolation (rules B1-B4, C1).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tests/platform/chip_model/model_support.h"

namespace {

using modeltest::kFlatTriangle;
using modeltest::kSmoothTriangle;
using modeltest::Vertex;

// Each coverage test draws through this fixture's Coverage helper, so every triangle starts from
// an all-zero target and can be compared on its own.
class Triangles : public modeltest::ModelTest {
 protected:
  // The pixels (nonzero) one triangle writes into a cleared 16 x 16 target.
  std::vector<uint32_t> Coverage(const modeltest::Target &t, const Vertex v[3],
                                 uint32_t command = kFlatTriangle) {
    // Clearing to 0 is what lets a nonzero word mean "written by this triangle"; without it,
    // pixels of the previous triangle drawn into the same target would be counted again.
    Write(t, 0);
    // The target is selected before the triangle is queued, and Read only shows the result after
    // Fire has run the queue.
    DrawInto(t);
    Triangle(command, v[0], v[1], v[2]);
    Fire();
    return Read(t);
  }
};

// Coverage by the rule itself, on vertices of a grid given in units of
// 1/unit chip pixel: yMin < Yc <= yMax and xLeft(Yc) < Xc <= xRight(Yc),
// with the boundary crossings as exact fractions.
bool Oracle(const int64_t x[3], const int64_t y[3], int i, int j, int64_t unit = 16) {
  // Buffer frame: X = x + 0.5; the centre of pixel (i, j) is (i + 0.5, j + 0.5).
  const int64_t half = unit / 2;
  // Grid x becomes X = x + unit/2, and pixel i's centre becomes unit*i + unit/2. With unit 16,
  // chip x = 0 gives X = 8, the centre of pixel 0, so chip integers fall on pixel centres.
  int64_t X[3], Y[3];
  for (int k = 0; k < 3; ++k) X[k] = x[k] + half, Y[k] = y[k] + half;
  int64_t xc = unit * i + half, yc = unit * j + half;
  // A zero cross product means the vertices are collinear or repeated, so the triangle has no area
  // and covers nothing.
  if ((X[1] - X[0]) * (Y[2] - Y[0]) == (Y[1] - Y[0]) * (X[2] - X[0])) return false;
  // Rows are half-open. For (0,0), (64,0), (0,64) in sixteenths, Y runs from 8 to 72: row 0's
  // centre 8 is not above 8, so it is out, while row 4's centre 72 is in.
  int64_t yMin = std::min({Y[0], Y[1], Y[2]}), yMax = std::max({Y[0], Y[1], Y[2]});
  if (!(yMin < yc && yc <= yMax)) return false;
  // Crossings num / den with den > 0; find the smallest and the largest.
  bool any = false;
  // Crossings stay exact fractions with positive denominators, so comparing them by
  // cross-multiplication involves no rounding.
  int64_t loN = 0, loD = 1, hiN = 0, hiD = 1;
  auto add = [&](int64_t n, int64_t d) {
    // With both denominators positive, n/d < loN/loD exactly when n*loD < loN*d; the same holds
    // for the largest crossing on the next line.
    if (!any || n * loD < loN * d) loN = n, loD = d;
    if (!any || n * hiD > hiN * d) hiN = n, hiD = d;
    any = true;
  };
  for (int k = 0; k < 3; ++k) {
    int64_t xa = X[k], ya = Y[k], xb = X[(k + 1) % 3], yb = Y[(k + 1) % 3];
    // An edge that only touches the row at an endpoint still adds that vertex's x; adding a value
    // twice cannot change the minimum or the maximum.
    if (yc < std::min(ya, yb) || yc > std::max(ya, yb)) continue;
    // A horizontal edge lying on the row adds both of its endpoints, so the span reaches across
    // the whole edge.
    if (ya == yb) {
      add(xa, 1), add(xb, 1);
      continue;
    }
    // This is xa + (yc - ya)(xb - xa)/(yb - ya) over one denominator. Edge (72,8) to (8,72) at yc
    // = 24 gives n = 72*64 + 16*(-64) = 3584 and d = 64, so the crossing is 56.
    int64_t n = xa * (yb - ya) + (yc - ya) * (xb - xa), d = yb - ya;
    // Flipping the sign keeps d > 0, which the cross-multiplied comparisons in add depend on.
    if (d < 0) n = -n, d = -d;
    add(n, d);
  }
  // Columns are open on the left and closed on the right. In row 1 of that triangle the crossings
  // are 8 and 56, so the centres 24, 40 and 56 are in and 8 is out, giving pixels 1 to 3.
  return any && loN < xc * loD && xc * hiD <= hiN;
}

// Both units used here are powers of two and the values are far below 2^24, so each float equals
// the grid point exactly and the model sees the same vertices the Oracle uses.
Vertex Grid(int64_t x, int64_t y, int64_t unit = 16) {
  return Vertex{float(x) / float(unit), float(y) / float(unit)};
}

TEST_F(Triangles, B3_CoverageOfGridTrianglesInBothOrientationsMatchesTheRule) {
  const modeltest::Target &t = MakeTarget(16, 16);
  std::vector<std::array<int64_t, 6>> table = {
      {0, 0, 64, 0, 0, 64},          // chip (0, 0), (4, 0), (0, 4)
      {0, 0, 0, 64, 64, 0},          // the same, other orientation
      {8, 8, 200, 8, 8, 200},        // vertices on pixel centres
      {-24, 40, 260, 40, 100, 250},  // a horizontal top edge
      {0, 0, 255, 255, 0, 255},      // a diagonal through centres
      {40, -30, 41, 300, 250, 120},  // thin and tall
  };
  // A fixed seed makes the 120 extra triangles the same on every run. The formula yields -32 to
  // 287 sixteenths, so vertices spill up to 2 pixels past each side of the target.
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return int64_t((seed >> 8) % 320) - 32;
  };
  for (int n = 0; n < 120; ++n) table.push_back({next(), next(), next(), next(), next(), next()});
  for (const auto &c : table) {
    // Swapping the second and third vertices reverses the winding; the rule does not depend on
    // orientation, so the Oracle result is the same for both.
    for (bool flip : {false, true}) {
      int64_t x[3] = {c[0], flip ? c[4] : c[2], flip ? c[2] : c[4]};
      int64_t y[3] = {c[1], flip ? c[5] : c[3], flip ? c[3] : c[5]};
      Vertex v[3] = {Grid(x[0], y[0]), Grid(x[1], y[1]), Grid(x[2], y[2])};
      std::vector<uint32_t> pixels = Coverage(t, v);
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
          ASSERT_EQ(pixels[size_t(j * 16 + i)] != 0, Oracle(x, y, i, j))
              << "pixel (" << i << ", " << j << ") of (" << x[0] << ", " << y[0] << "), (" << x[1]
              << ", " << y[1] << "), (" << x[2] << ", " << y[2] << ") in sixteenths";
    }
  }
}

// Vertices on the grid of 2^-11 pixel the driver's window coordinates lie
// on: many pixel centres lie exactly on or a unit beside an edge.
TEST_F(Triangles, B3_CoverageOfFineGridTrianglesMatchesTheRule) {
  const modeltest::Target &t = MakeTarget(16, 16);
  // Each grid unit is 2^-11 pixel. Products in the Oracle stay near 40960 * 40960 * 40960, about
  // 7e13, well within int64.
  constexpr int64_t kUnit = 2048;
  uint32_t seed = 777;
  auto next = [&](int64_t range) {
    seed = seed * 1103515245u + 12345u;
    // Dropping the low 4 bits avoids the shortest-period bits of this generator.
    return int64_t((seed >> 4) % uint32_t(range));
  };
  for (int n = 0; n < 200; ++n) {
    int64_t x[3], y[3];
    for (int k = 0; k < 3; ++k) {
      // Corners on half pixels a third of the time: centres on edges.
      const bool half = n % 3 == 0;
      // Half-pixel vertices span -2 to 17.5 pixels and include integer chip positions, which are
      // pixel centres. Other vertices are any grid point from -2 pixels to just under 18.
      x[k] = half ? (next(40) - 4) * (kUnit / 2) : next(20 * kUnit) - 2 * kUnit;
      y[k] = half ? (next(40) - 4) * (kUnit / 2) : next(20 * kUnit) - 2 * kUnit;
    }
    Vertex v[3] = {Grid(x[0], y[0], kUnit), Grid(x[1], y[1], kUnit), Grid(x[2], y[2], kUnit)};
    std::vector<uint32_t> pixels = Coverage(t, v);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i)
        ASSERT_EQ(pixels[size_t(j * 16 + i)] != 0, Oracle(x, y, i, j, kUnit))
            << "pixel (" << i << ", " << j << ") of (" << x[0] << ", " << y[0] << "), (" << x[1]
            << ", " << y[1] << "), (" << x[2] << ", " << y[2] << ") in 2^-11 pixel";
  }
}

// A fan and a strip share edges: their triangles cover each pixel of their
// union once.
TEST_F(Triangles, B3_FansAndStripsCoverEachPixelOnce) {
  const modeltest::Target &t = MakeTarget(16, 16);
  const int64_t centre[2] = {120, 130};
  // The six triangles join the centre to consecutive ring points, and k = 5 wraps back to ring 0
  // to close the fan.
  const int64_t ring[][2] = {{20, 10}, {150, -8}, {250, 60}, {240, 220}, {110, 250}, {-10, 180}};
  std::vector<std::array<int64_t, 6>> fan, strip;
  for (int k = 0; k < 6; ++k)
    fan.push_back({centre[0], centre[1], ring[k][0], ring[k][1], ring[(k + 1) % 6][0], ring[(k + 1) % 6][1]});
  // Seven zigzag points make five triangles, each sharing an edge with the next; the winding
  // alternates, which the rule ignores.
  const int64_t zig[][2] = {{-8, 0}, {10, 250}, {70, 3}, {90, 240}, {170, 17}, {185, 260}, {262, 5}};
  for (int k = 0; k + 2 < 7; ++k)
    strip.push_back({zig[k][0], zig[k][1], zig[k + 1][0], zig[k + 1][1], zig[k + 2][0], zig[k + 2][1]});
  for (const auto *mesh : {&fan, &strip}) {
    std::vector<int> count(256, 0);
    for (const auto &c : *mesh) {
      Vertex v[3] = {Grid(c[0], c[1]), Grid(c[2], c[3]), Grid(c[4], c[5])};
      std::vector<uint32_t> pixels = Coverage(t, v);
      // Each triangle goes into a freshly cleared target, so an overlap shows up as a count of 2
      // rather than being hidden by overwriting.
      for (size_t p = 0; p < 256; ++p) count[p] += pixels[p] != 0;
    }
    int covered = 0;
    for (size_t p = 0; p < 256; ++p) {
      // Because both rules are half-open, a centre on a shared edge belongs to exactly one of the
      // two triangles.
      EXPECT_LE(count[p], 1) << "pixel " << p % 16 << ", " << p / 16;
      covered += count[p];
    }
    // The lower bound keeps a model that draws nothing from passing the at-most-once check.
    EXPECT_GT(covered, 150);
  }
}

TEST_F(Triangles, B1_TheTriangleEngineSamplesPixelCentresAtChipIntegers) {
  const modeltest::Target &t = MakeTarget(16, 16);
  Vertex v[3] = {{0, 0}, {4, 0}, {0, 4}};
  std::vector<uint32_t> pixels = Coverage(t, v);
  // Chip (i, j) is the centre of pixel (i, j): rows 1-3 (y in (0, 4]) from x > 0 to x <= 4 - y.
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      // At j = 4 the only candidate, i = 0, fails i >= 1, so the expected pixels are 3 + 2 + 1 =
      // 6.
      bool expected = j >= 1 && j <= 4 && i >= 1 && i <= 4 - j;
      EXPECT_EQ(pixels[size_t(j * 16 + i)] != 0, expected) << i << ", " << j;
    }
}

TEST_F(Triangles, B1_ANonFiniteCoordinateIsReportedAndDrawsNothing) {
  const modeltest::Target &t = MakeTarget(8, 8);
  DrawInto(t);
  // This is read before Triangle queues anything, so the expected "B1@" tag names the command's
  // own position.
  uint32_t at = Next() + 1;  // the wait before the command
  Triangle(kFlatTriangle, {0, 0}, {NAN, 0}, {0, 6});
  Fire();
  std::vector<std::string> v = modeltest::TakeViolations();
  EXPECT_EQ(v, std::vector<std::string>{"B1@" + std::to_string(at)});
  // The whole triangle is dropped, not just the vertex with the bad coordinate.
  for (uint32_t p : Read(t)) EXPECT_EQ(p, 0u);
}

TEST_F(Triangles, B2_ClipRegistersBoundColumnsAndRows) {
  const modeltest::Target &t = MakeTarget(8, 10);
  DrawInto(t);
  Clip(2, 3, 5, 7);
  // The hypotenuse is x + y = 20, but no pixel of the 8 x 10 target has i + j above 16, so every
  // missing pixel is due to the clip.
  Triangle(kFlatTriangle, {-20, -20}, {40, -20}, {-20, 40});
  Fire();
  std::vector<uint32_t> pixels = Read(t);
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(pixels[size_t(j * 8 + i)] != 0, i >= 2 && i <= 4 && j >= 3 && j <= 6) << i << ", " << j;
}

TEST_F(Triangles, B4_OrderedVerticesAndTheSideBitOnTheChipsThatNeedThem) {
  const modeltest::Target &t = MakeTarget(16, 16);
  // The revision selects the chip, vertices are submitted in order a, b, c, side is ORed into the
  // command, and reported says whether one B4 violation is expected.
  struct Case {
    const char *what;
    uint8_t revision;
    Vertex a, b, c;
    uint32_t side;
    bool reported;
  } const cases[] = {
      {"code 0x26, bottom first", 0x0B, {2, 12}, {12, 6}, {2, 1}, 0, true},
      {"code 0x23, bottom first", 0xD2, {2, 12}, {12, 6}, {2, 1}, 0, false},
      {"code 0x26, middle right, bit clear", 0x0B, {2, 1}, {12, 6}, {2, 12}, 0, false},
      {"code 0x26, middle right, bit set", 0x0B, {2, 1}, {12, 6}, {2, 12}, 0x80, true},
      {"code 0x26, middle left, bit set", 0x0B, {12, 1}, {2, 6}, {12, 12}, 0x80, false},
      {"code 0x26, middle left, bit clear", 0x0B, {12, 1}, {2, 6}, {12, 12}, 0, true},
      // Within 2^-10 of the long edge either value is accepted (a sliver that covers nothing).
      {"code 0x26, middle on the edge, bit set", 0x0B, {2, 1}, {7.0005f, 6}, {12, 11}, 0x80, false},
      {"code 0x26, middle on the edge, bit clear", 0x0B, {2, 1}, {6.9995f, 6}, {12, 11}, 0, false},
      {"code 0x1C, middle right, bit set", 0x0A, {2, 1}, {12, 6}, {2, 12}, 0x80, true},
      {"code 0x23, side bit set", 0xD2, {2, 1}, {12, 6}, {2, 12}, 0x80, true},
  };
  for (const Case &c : cases) {
    // The revision changes which order rules apply: the same bottom-first vertices are reported
    // under 0x0B and not under 0xD2.
    PlatformSiS6326SetChip(0x6326, c.revision);
    // All cases share one target, so it is cleared to keep the drawn check about this case only.
    Write(t, 0);
    DrawInto(t);
    Triangle(kFlatTriangle | c.side, c.a, c.b, c.c);
    Fire();
    std::vector<std::string> v = modeltest::TakeViolations();
    EXPECT_EQ(v.size(), c.reported ? 1u : 0u) << c.what;
    if (!v.empty()) {
      EXPECT_EQ(v[0].substr(0, 3), "B4@") << c.what;
    }
    bool drawn = false;
    for (uint32_t p : Read(t)) drawn |= p != 0;
    // The near-edge cases sit 0.0005 from the long edge, which passes x = 7 at y = 6; that is
    // under 2^-10 (about 0.00098), so they have no clear side and are skipped here.
    if (c.b.x == 2 || c.b.x == 12) {
      EXPECT_EQ(drawn, !c.reported) << c.what;
    }
  }
}

TEST_F(Triangles, C1_SmoothColoursFollowThePlaneThroughTheVertices) {
  const modeltest::Target &t = MakeTarget(16, 16, 32);
  DrawInto(t);
  Vertex a{0.5f, 0.25f, 0, 0xFF102030}, b{15.0f, 2.0f, 0, 0x80F08010}, c{3.0f, 15.5f, 0, 0x4000FFC0};
  Triangle(kSmoothTriangle, a, b, c);
  Fire();
  std::vector<uint32_t> pixels = Read(t);
  // Buffer frame: X = x + 0.5, Y = y + 0.5.
  double X[3] = {a.x + 0.5, b.x + 0.5, c.x + 0.5}, Y[3] = {a.y + 0.5, b.y + 0.5, c.y + 0.5};
  uint32_t colours[3] = {a.colour, b.colour, c.colour};
  int checked = 0;
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      uint32_t p = pixels[size_t(j * 16 + i)];
      // The alpha bytes are FF, 80 and 40, so every interpolated alpha is at least 0x40 and a
      // covered pixel never reads 0.
      if (p == 0) continue;
      ++checked;
      double px = i + 0.5, py = j + 0.5;
      // Cramer's rule gives weights w1 and w2 with P - V0 = w1(V1 - V0) + w2(V2 - V0); det is
      // twice the signed area and is nonzero for these vertices.
      double det = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
      double w1 = ((px - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (py - Y[0])) / det;
      double w2 = ((X[1] - X[0]) * (py - Y[0]) - (px - X[0]) * (Y[1] - Y[0])) / det;
      for (int shift : {24, 16, 8, 0}) {
        double v0 = (colours[0] >> shift) & 0xFF, v1 = (colours[1] >> shift) & 0xFF, v2 = (colours[2] >> shift) & 0xFF;
        // At vertex b, w1 = 1 and w2 = 0, so the expected value is exactly that vertex's byte.
        double expected = v0 + w1 * (v1 - v0) + w2 * (v2 - v0);
        // The half-step tolerance accepts a byte rounded to nearest and rejects anything further
        // off.
        EXPECT_NEAR(double((p >> shift) & 0xFF), expected, 0.5 + 1e-9) << i << ", " << j << " shift " << shift;
      }
    }
  EXPECT_GT(checked, 50);
}

TEST_F(Triangles, C1_AFlatTriangleWithUnequalColourWordsIsReported) {
  const modeltest::Target &t = MakeTarget(8, 8);
  DrawInto(t);
  uint32_t at = Next() + 1;
  // Only the low byte of the last colour word differs (FE against FF), and that alone is reported,
  // with nothing drawn.
  Triangle(kFlatTriangle, {0, 0, 0, 0xFF0000FF}, {6, 0, 0, 0xFF0000FF}, {0, 6, 0, 0xFF0000FE});
  Fire();
  EXPECT_EQ(modeltest::TakeViolations(), std::vector<std::string>{"C1@" + std::to_string(at)});
  for (uint32_t p : Read(t)) EXPECT_EQ(p, 0u);
}

TEST_F(Triangles, C1_AnUnknownTriangleCommandIsReported) {
  const modeltest::Target &t = MakeTarget(8, 8);
  for (uint32_t command : {0x6002u | 0x500u, 0x6002u | 0x140000u | 0x500u, 0x6003u | 0x40000u | 0x500u}) {
    DrawInto(t);
    // DrawInto and the position are renewed for each command, so each word must produce its own
    // single C1 at its own index.
    uint32_t at = Next() + 1;
    Triangle(command, {0, 0}, {6, 0}, {0, 6});
    Fire();
    EXPECT_EQ(modeltest::TakeViolations(), std::vector<std::string>{"C1@" + std::to_string(at)})
        << std::hex << command;
  }
}

TEST_F(Triangles, E2_AFlatFoggedTriangleShadesBetweenItsFoggedColours) {
  const modeltest::Target &t = MakeTarget(16, 16, 32);
  DrawInto(t, 1u << 3);
  Reg(modeltest::kFog, 0x00FF00);  // green fog
  // All three colour words are equal, as a flat triangle requires; only the fifth field varies,
  // 255 at (0,0) and 0 at (0,15).
  Triangle(kFlatTriangle, {0, 0, 0, 0xFFFF0000, 255}, {15, 0, 0, 0xFFFF0000, 128},
           {0, 15, 0, 0xFFFF0000, 0});
  Fire();
  std::vector<uint32_t> pixels = Read(t);
  uint32_t nearColour = pixels[size_t(1 * 16 + 1)];  // near the unfogged vertex
  EXPECT_GT((nearColour >> 16) & 0xFF, 0xE0u);
  EXPECT_LT((nearColour >> 8) & 0xFF, 0x20u);
  // Pixel (1,14) is next to the vertex whose fifth field is 0, so its bytes move toward the fog
  // word 0x00FF00.
  uint32_t nearFog = pixels[size_t(14 * 16 + 1)];
  EXPECT_LT((nearFog >> 16) & 0xFF, 0x30u);
  EXPECT_GT((nearFog >> 8) & 0xFF, 0xC0u);
  EXPECT_EQ(nearFog >> 24, 0xFFu) << "alpha is not fogged";
}

}  // namespace
