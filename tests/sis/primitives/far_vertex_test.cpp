// Lines, triangles and points with a vertex whose window coordinate lies
// 2^23 pixels or more from the bias: the chip takes no coordinate of 2^24
// or more, and nearer than 2^23 the half pixel of its frame stays exact, so
// beyond that the primitive goes to the software procedure beneath, and
// just inside it still goes to the chip with exact coordinates. A triangle
// goes to the chip only where the software decides its coverage on the
// same coordinates: window coordinates from 4096 (2048 below the bias) up,
// less than 2^18 above the bias, and where the software's half pixel
// stays exact; a line only where that half pixel stays exact too.
#include <string.h>

#include <vector>

#include "tests/sis/primitives/primitive_fixture.h"

namespace {

using sisprim::PrimitiveTest;
using sisprim::Vertex;

float Float(uint32_t word) {
  float f;
  memcpy(&f, &word, sizeof f);
  return f;
}

constexpr float kReach = 8388608.0f;  // 2^23

// What the software procedures were handed.
std::vector<std::vector<const GlVertex *>> gSoft;

void GLFASTCALL SoftFill(GlContext *, GlVertex *a, GlVertex *b, GlVertex *c) {
  gSoft.push_back({a, b, c});
}
void SoftLine(GlContext *, GlVertex *a, GlVertex *b) { gSoft.push_back({a, b}); }
void SoftPoint(GlContext *, GlVertex *v) { gSoft.push_back({v}); }

enum Kind { kLine, kTriangle, kPoint };

struct FarCase {
  const char *name;
  float x, y;          // the first vertex, unbiased
  bool onChip;         // points; else the software's
  bool triangleOnChip;
  bool lineOnChip;     // also where the software's half pixel stays exact
};

constexpr float kTriangleReach = 262144.0f;  // 2^18

const FarCase kCases[] = {
    {"x 3e7", 3e7f, 10, false, false, false},
    {"x -3e7", -3e7f, 10, false, false, false},
    {"y 3e7", 10, 3e7f, false, false, false},
    {"y -3e7", 10, -3e7f, false, false, false},
    {"x 2^23", kReach, 10, false, false, false},
    {"y -2^23", 10, -kReach, false, false, false},
    // With the bias past 2^23, where a float keeps no half.
    {"x 2^23 - 1", kReach - 1, 10, true, false, false},
    {"y -(2^23 - 1)", 10, -(kReach - 1), true, false, true},
    {"x 2^18", kTriangleReach, 10, true, false, true},
    {"y 2^18 - 1/32", 10, kTriangleReach - 1.0f / 32, true, true, true},
    {"x -2048, window 4096", -2048, 10, true, true, true},
    {"y -2048.5, window below 4096", 10, -2048.5f, true, false, true},
    // Just below 8192 the software's half pixel rounds an odd 2^-11.
    {"x window 8191.5 + 3/2048", 2047.5f + 3.0f / 2048, 10, true, false, false},
    {"y window 8191.5 + 1/2048", 10, 2047.5f + 1.0f / 2048, true, false, false},
    {"x window 8191.5 + 2/2048", 2047.5f + 2.0f / 2048, 10, true, true, true},
    {"y window 16383.5 + 1/1024", 10, 10239.5f + 1.0f / 1024, true, false, false},
};

class FarVertex : public PrimitiveTest {
 protected:
  void SetUp() override {
    PrimitiveTest::SetUp();
    sis()->softFillTriangle = SoftFill;
    sis()->softRenderLine = SoftLine;
    sis()->softRenderPoint = SoftPoint;
    gSoft.clear();
  }
};

TEST_F(FarVertex, APrimitiveBeyondTheChipsReachIsTheSoftwares) {
  for (Kind kind : {kLine, kTriangle, kPoint}) {
    for (const FarCase &c : kCases) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << c.name);
      gSoft.clear();
      GlVertex v[3] = {Vertex(c.x, c.y), Vertex(20, 10), Vertex(3, 20)};
      int count = 1;
      if (kind == kLine) {
        count = 2;
        __glSiSRenderSmoothLine(gc(), &v[0], &v[1]);
      } else if (kind == kTriangle) {
        count = 3;
        __glSiSRenderSmoothTriangle(gc(), &v[0], &v[1], &v[2]);
      } else {
        __glSiSRenderAliasedPoint1_NoTex(gc(), &v[0]);
      }
      const std::vector<SiS6326Event> p = Primitives(Events());
      const bool onChip = kind == kTriangle ? c.triangleOnChip : kind == kLine ? c.lineOnChip : c.onChip;
      if (!onChip) {
        EXPECT_TRUE(p.empty()) << "sent to the chip";
        EXPECT_EQ(gSoft.size(), 1u) << "not handed to the software";
        const std::vector<const GlVertex *> given = {&v[0], &v[1], &v[2]};
        if (gSoft.size() == 1u) {
          EXPECT_EQ(gSoft[0], std::vector<const GlVertex *>(given.begin(), given.begin() + count));
        }
      } else {
        EXPECT_TRUE(gSoft.empty()) << "handed to the software";
        EXPECT_EQ(p.size(), 1u);
        if (p.empty()) continue;
        // x less half a pixel, y less half a pixel for triangles only,
        // all exact.
        const double yOffset = kind == kTriangle ? 0.5 : 0.0;
        EXPECT_EQ(double(Float(p[0].vertex[0][2])), double(c.x) - 0.5);
        EXPECT_EQ(double(Float(p[0].vertex[0][3])), double(c.y) - yOffset);
      }
    }
  }
}

}  // namespace
