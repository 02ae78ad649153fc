// The SiS 6326 drawing model's triangle depth (rule D2): an integer plane
// made once per triangle, the same whatever order the vertex blocks come in
// and wherever the triangle lies, kept to the scale's range at both ends;
// a line's integer run along its major axis; a point keeps z times the
// scale.
#include <algorithm>
#include <array>
#include <cmath>

#include "tests/platform/chip_model/model_depth_rule.h"
#include "tests/platform/chip_model/model_support.h"

namespace {

using modeltest::Vertex;

constexpr int kWidth = 24, kHeight = 20;
constexpr uint32_t kZTest = 1u << 20, kZWrite = 1u << 21;
constexpr uint32_t kAlways = 7, kEqual = 2;
constexpr uint32_t kMarker = 0xA5A5A5A5u;  // Z words no triangle wrote
constexpr uint16_t kWhite = 0xFFFF;

// A triangle by its vertex blocks' x, y and z.
struct Shape {
  const char *what;
  float x[3], y[3], z[3];

  Vertex At(int k, uint32_t colour = 0xFFFFFFFF) const { return Vertex{x[k], y[k], z[k], colour}; }
  Shape Moved(float dx, float dy) const {
    Shape s = *this;
    for (int k = 0; k < 3; ++k) s.x[k] += dx, s.y[k] += dy;
    return s;
  }
};

class DepthPlane : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    colour = &MakeTarget(kWidth, kHeight, 16);
    z16 = &MakeZ(kWidth, kHeight, 16);
    z32 = &MakeZ(kWidth, kHeight, 32);
  }
  const modeltest::Target &ZOf(uint32_t format) const { return format == 1 ? *z16 : *z32; }

  // The shape sent with its vertex blocks in `order`, flat in `c`, depth
  // tested by `function` in Z format 1 or 3 and written.
  void Send(const Shape &s, uint32_t format, std::array<int, 3> order = {0, 1, 2}, uint32_t function = kAlways,
            uint32_t c = 0xFFFFFFFF) {
    const modeltest::Target &zb = ZOf(format);
    DrawInto(*colour, kZTest | kZWrite);
    Reg(modeltest::kZ, format << 20 | function << 16 | uint32_t(zb.pitch));
    Reg(modeltest::kZAddress, zb.offset);
    Triangle(modeltest::kFlatTriangle, s.At(order[0], c), s.At(order[1], c), s.At(order[2], c));
    Fire();
  }
  // The Z words after drawing the shape alone over the marker; `covered`
  // gets the pixels it wrote.
  std::vector<uint32_t> Draw(const Shape &s, uint32_t format, std::vector<bool> *covered = nullptr,
                             std::array<int, 3> order = {0, 1, 2}) {
    Write(*colour, 0);
    Write(ZOf(format), kMarker);
    Send(s, format, order);
    if (covered) {
      covered->clear();
      for (uint32_t p : Read(*colour)) covered->push_back(p == kWhite);
    }
    return Read(ZOf(format));
  }

  modeltest::Target *colour = nullptr, *z16 = nullptr, *z32 = nullptr;
};

size_t At(int i, int j) { return size_t(j) * kWidth + size_t(i); }

uint32_t Top(uint32_t format) { return format == 1 ? 65535u : 2143289344u; }

// z of the exact plane through the shape's vertices (z clamped into [0, 1])
// at pixel (i, j)'s centre.
double ExactZ(const Shape &s, int i, int j) {
  double z[3];
  for (int k = 0; k < 3; ++k) z[k] = std::clamp(double(s.z[k]), 0.0, 1.0);
  const double ax = double(s.x[1]) - s.x[0], ay = double(s.y[1]) - s.y[0];
  const double bx = double(s.x[2]) - s.x[0], by = double(s.y[2]) - s.y[0];
  const double dz1 = z[1] - z[0], dz2 = z[2] - z[0], det = ax * by - bx * ay;
  const double px = i + 0.5 - (double(s.x[0]) + 0.5), py = j + 0.5 - (double(s.y[0]) + 0.5);
  return z[0] + ((dz1 * by - dz2 * ay) * px + (dz2 * ax - dz1 * bx) * py) / det;
}

// Triangles of every kind: sloped both ways, off the pixel grid, with a
// horizontal edge (equal y ordered by x), reaching outside the target,
// anchored left of and above the colour address, clamped z.
const Shape kShapes[] = {
    {"sloped", {1, 20, 4}, {1, 3, 17}, {0.1f, 0.9f, 0.5f}},
    {"sloped the other way round", {1, 4, 20}, {1, 17, 3}, {0.8f, 0.05f, 0.35f}},
    {"off the grid", {2.3f, 19.77f, 6.01f}, {0.61f, 7.13f, 18.4f}, {0.123f, 0.456f, 0.789f}},
    {"a horizontal top edge", {3, 18, 9.5f}, {2, 2, 16}, {0.25f, 0.75f, 0.5f}},
    {"a horizontal bottom edge", {10.25f, 1, 21}, {1.5f, 15, 15}, {0.6f, 0.2f, 0.95f}},
    {"reaching outside the target", {-9.7f, 31.2f, 8.8f}, {-4.1f, 6.6f, 27.3f}, {0.3f, 0.7f, 0.01f}},
    {"anchored above and left of the address", {-3.4f, 22, 5}, {-2.6f, 1, 19}, {0.99f, 0.4f, 0.02f}},
    {"z clamped into [0, 1]", {0, 23, 2}, {0, 4, 19}, {-0.5f, 1.5f, 0.5f}},
    {"a sliver", {0.2f, 23.8f, 23.1f}, {5.1f, 8.9f, 9.4f}, {0.0f, 1.0f, 0.5f}},
};

TEST_F(DepthPlane, D2_AFlatTriangleAtAHalfStoresHalfOfEachScale) {
  const Shape half = {"flat at 0.5", {1, 21, 3}, {1, 2, 18}, {0.5f, 0.5f, 0.5f}};
  for (uint32_t format : {1u, 3u}) {
    SCOPED_TRACE(format);
    std::vector<bool> covered;
    const std::vector<uint32_t> z = Draw(half, format, &covered);
    size_t count = 0;
    for (size_t p = 0; p < z.size(); ++p) {
      if (!covered[p]) {
        EXPECT_EQ(z[p], format == 1 ? (kMarker & 0xFFFF) : kMarker) << p;
        continue;
      }
      ++count;
      EXPECT_EQ(z[p], format == 1 ? 32767u : 1071644672u) << p;
    }
    EXPECT_GT(count, 100u);
  }
}

// The stored values are the rule's, and lie where the exact plane lies:
// within a unit of z × 65535 in 16 bits, within 2^6 of z × 2143289344 in 32.
TEST_F(DepthPlane, D2_StoredValuesAreTheIntegerPlaneOfTheVertexWords) {
  for (uint32_t format : {1u, 3u})
    for (const Shape &s : kShapes) {
      SCOPED_TRACE(std::string(s.what) + ", format " + std::to_string(format));
      std::vector<bool> covered;
      const std::vector<uint32_t> z = Draw(s, format, &covered);
      const modeltest::DepthRule rule(s.x, s.y, s.z, format == 1);
      const double scale = format == 1 ? 65535.0 : 2143289344.0, near = format == 1 ? 1.0 : 64.0;
      size_t count = 0;
      for (int j = 0; j < kHeight; ++j)
        for (int i = 0; i < kWidth; ++i) {
          if (!covered[At(i, j)]) continue;
          ++count;
          ASSERT_EQ(z[At(i, j)], rule.Stored(i, j)) << "pixel " << i << ", " << j;
          const double exact = std::clamp(ExactZ(s, i, j), 0.0, 1.0) * scale;
          EXPECT_NEAR(double(z[At(i, j)]), exact, near) << "pixel " << i << ", " << j;
        }
      EXPECT_GE(count, 8u);
    }
}

TEST_F(DepthPlane, D2_TheSixOrdersOfTheBlocksStoreTheSameValues) {
  const std::array<int, 3> orders[] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const Shape &s : kShapes)
    for (uint32_t format : {1u, 3u}) {
      SCOPED_TRACE(std::string(s.what) + ", format " + std::to_string(format));
      std::vector<bool> covered;
      const std::vector<uint32_t> first = Draw(s, format, &covered);
      for (const std::array<int, 3> &order : orders)
        EXPECT_EQ(Draw(s, format, nullptr, order), first) << order[0] << order[1] << order[2];
      // A second pass testing for equality, in each order, passes every
      // pixel the first wrote.
      for (const std::array<int, 3> &order : orders) {
        Write(*colour, 0);
        Send(s, format, order, kEqual, 0xFF00FF00);
        const std::vector<uint32_t> pass = Read(*colour);
        for (size_t p = 0; p < pass.size(); ++p) {
          if (!covered[p]) continue;
          EXPECT_EQ(pass[p], 0x07E0u) << "pixel " << p << ", order " << order[0] << order[1] << order[2];
        }
      }
    }
}

// Vertices whose floats move exactly: off the 1/16 grid but on 1/128.
TEST_F(DepthPlane, D2_AWholePixelMoveMovesTheValuesWithIt) {
  const Shape shapes[] = {
      {"sloped", {1, 20, 4}, {1, 3, 17}, {0.1f, 0.9f, 0.5f}},
      {"off the 1/16 grid", {2.296875f, 15.640625f, 6.0078125f}, {0.6171875f, 7.1328125f, 14.3984375f},
       {0.123f, 0.456f, 0.789f}},
      {"anchored above and left of the address", {-3.40625f, 17.5f, 5.25f}, {-2.59375f, 1, 15.75f},
       {0.99f, 0.4f, 0.02f}},
      {"a horizontal top edge", {3, 18, 9.5f}, {2, 2, 16}, {0.25f, 0.75f, 0.5f}},
  };
  struct Move {
    float dx, dy;
  } const moves[] = {{3, 2}, {-2, 1}, {5, -3}, {-1, -1}};
  for (uint32_t format : {1u, 3u})
    for (const Shape &s : shapes)
      for (const Move &m : moves) {
        SCOPED_TRACE(std::string(s.what) + ", format " + std::to_string(format) + ", moved by " +
                     std::to_string(m.dx) + ", " + std::to_string(m.dy));
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(double(s.x[k] + m.dx), double(s.x[k]) + m.dx) << "an exact move";
        std::vector<bool> covered;
        const std::vector<uint32_t> here = Draw(s, format, &covered);
        const std::vector<uint32_t> there = Draw(s.Moved(m.dx, m.dy), format);
        size_t compared = 0;
        for (int j = 0; j < kHeight; ++j)
          for (int i = 0; i < kWidth; ++i) {
            const int mi = i + int(m.dx), mj = j + int(m.dy);
            if (!covered[At(i, j)] || mi < 0 || mj < 0 || mi >= kWidth || mj >= kHeight) continue;
            ++compared;
            EXPECT_EQ(there[At(mi, mj)], here[At(i, j)]) << "pixel " << i << ", " << j;
          }
        EXPECT_GT(compared, 0u);
      }
}

// The bottom edge's right end lies on the centre of pixel (10, 10), which
// the triangle covers: there the exact plane is the vertex's z, and the
// rounded one lies a few units off.
TEST_F(DepthPlane, D2_ThePlaneKeepsToTheScaleAtBothEnds) {
  struct Case {
    const char *what;
    float z[3];
    uint32_t (*expected)(uint32_t format);
    bool below;  // the rounded plane dips below 0 there, else past S
  } const cases[] = {
      {"z = 0 where the plane dips below 0", {0.5f, 0.4f, 0.0f}, [](uint32_t) { return 0u; }, true},
      {"z = 1 where the plane passes the top", {0.7f, 0.6f, 1.0f}, Top, false},
  };
  for (const Case &c : cases)
    for (uint32_t format : {1u, 3u}) {
      SCOPED_TRACE(std::string(c.what) + ", format " + std::to_string(format));
      const Shape s = {c.what, {2, 0, 10}, {1, 10, 10}, {c.z[0], c.z[1], c.z[2]}};
      const modeltest::DepthRule rule(s.x, s.y, s.z, format == 1);
      const uint32_t word = rule.Word(10, 10), scale = uint32_t(rule.scale);
      ASSERT_GT(word, scale) << "the case leaves the range";
      ASSERT_EQ(word - scale > (0xFFFFFFFFu - scale) / 2, c.below) << "on the side it names";
      std::vector<bool> covered;
      const std::vector<uint32_t> z = Draw(s, format, &covered);
      ASSERT_TRUE(covered[At(10, 10)]);
      EXPECT_EQ(z[At(10, 10)], c.expected(format));
      for (size_t p = 0; p < z.size(); ++p) {
        if (!covered[p]) continue;
        EXPECT_EQ(z[p], rule.Stored(int(p % kWidth), int(p / kWidth))) << p;
      }
    }
}

// Across the sliver z climbs by 1 in 1.5 pixels: DX = 0xAAAA0000, a word
// past 2^31, and DY wraps below 0.
TEST_F(DepthPlane, D2_ASteepTriangleStoresThePlanesValues) {
  const Shape steep = {"steep", {1, 2.5f, 11}, {1, 1, 10}, {0.0f, 1.0f, 0.1f}};
  const modeltest::DepthRule rule(steep.x, steep.y, steep.z, true);
  ASSERT_EQ(rule.dx, 0xAAAA0000u);
  ASSERT_LT(rule.gy, 0.0);
  std::vector<bool> covered;
  const std::vector<uint32_t> z = Draw(steep, 1, &covered);
  size_t count = 0;
  for (int j = 0; j < kHeight; ++j)
    for (int i = 0; i < kWidth; ++i) {
      if (!covered[At(i, j)]) continue;
      ++count;
      EXPECT_EQ(z[At(i, j)], rule.Stored(i, j)) << "pixel " << i << ", " << j;
      EXPECT_NEAR(double(z[At(i, j)]), std::clamp(ExactZ(steep, i, j), 0.0, 1.0) * 65535.0, 1.0)
          << "pixel " << i << ", " << j;
    }
  EXPECT_GE(count, 8u);
}

// A point keeps floor(z × scale) in both formats.
TEST_F(DepthPlane, D2_APointKeepsZTimesTheScale) {
  for (uint32_t format : {1u, 3u}) {
    SCOPED_TRACE(format);
    const modeltest::Target &zb = ZOf(format);
    const double scale = format == 1 ? 65535.0 : 2143289344.0;
    Write(zb, 0);
    DrawInto(*colour, kZTest | kZWrite);
    Reg(modeltest::kZ, format << 20 | kAlways << 16 | uint32_t(zb.pitch));
    Reg(modeltest::kZAddress, zb.offset);
    Point(Vertex{5, 8, 0.3f});
    Fire();
    EXPECT_EQ(Read(zb)[At(5, 8)], uint32_t(std::floor(double(0.3f) * scale)));
  }
}

// A line by its vertex blocks' x, y and z.
struct LineShape {
  const char *what;
  float x[2], y[2], z[2];
};

// A line stores its run of whole units along the major axis: the same
// values whichever end comes first, in both formats, where the run passes
// an end's plane at the first pixel and where its step wraps.
TEST_F(DepthPlane, D2_ALineStoresItsRunAlongTheMajorAxis) {
  const LineShape lines[] = {
      {"shallow", {1.2f, 20.7f}, {3.5f, 9.25f}, {0.2f, 0.7f}},
      {"steep", {6.1f, 9.3f}, {0.5f, 18.75f}, {0.9f, 0.15f}},
      {"from the near to the far plane", {2.4f, 19.6f}, {5, 7}, {0.0f, 1.0f}},
      {"from the far to the near plane, steep", {11, 12.5f}, {0.4f, 17.6f}, {1.0f, 0.0f}},
      {"half a pixel across the range: the step wraps", {6.9f, 7.4f}, {12, 12.1f}, {0.0f, 1.0f}},
      {"reaching outside the target", {-6.2f, 30.9f}, {-1.5f, 22.4f}, {0.05f, 0.95f}},
  };
  for (const LineShape &l : lines)
    for (uint32_t format : {1u, 3u})
      for (bool reversed : {false, true}) {
        SCOPED_TRACE(std::string(l.what) + (format == 1 ? ", format 1" : ", format 3") +
                     (reversed ? ", reversed" : ""));
        const int a = reversed ? 1 : 0, b = 1 - a;
        const modeltest::Target &zb = ZOf(format);
        Write(*colour, 0);
        Write(zb, kMarker);
        DrawInto(*colour, kZTest | kZWrite);
        Reg(modeltest::kZ, format << 20 | kAlways << 16 | uint32_t(zb.pitch));
        Reg(modeltest::kZAddress, zb.offset);
        const double dx = double(l.x[b]) - l.x[a], dy = double(l.y[b]) - l.y[a];
        const bool yMajor = !(std::fabs(dy) < std::fabs(dx));
        Line(modeltest::LineCommand(yMajor, yMajor ? dy < 0 : dx < 0, false),
             Vertex{l.x[a], l.y[a], l.z[a]}, Vertex{l.x[b], l.y[b], l.z[b]});
        Fire();
        const modeltest::LineDepthRule rule(l.x, l.y, l.z, format == 1);
        const std::vector<uint32_t> z = Read(zb), c = Read(*colour);
        int count = 0;
        for (int j = 0; j < kHeight; ++j)
          for (int i = 0; i < kWidth; ++i) {
            if (c[At(i, j)] != kWhite) continue;
            ++count;
            EXPECT_EQ(z[At(i, j)], rule.Stored(yMajor ? j : i)) << "pixel " << i << ", " << j;
          }
        EXPECT_GE(count, 1);
      }
}

}  // namespace
