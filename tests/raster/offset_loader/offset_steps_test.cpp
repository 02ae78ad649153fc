// Polygon offset through the loader on both devices and every depth width:
// a polygon drawn filled, as outlines or as corners (glPolygonMode with the
// matching offset enable) moves by exactly `units` steps of the depth
// buffer, and by its depth slope times the factor, wherever in the depth
// range it lies. Filled ones are measured flat, tilted and under a
// perspective projection, every pixel from the plain fill: the chip draws
// the plain one where it can, the software the moved one. The stored values
// come back whole from unsigned-int depth words.
#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/raster/offset_loader/offset_loader_fixture.h"

namespace {

using offset_loader::ChipDrewPrimitives;
using offset_loader::kSize;
using offset_loader::ObjectZ;
using offset_loader::OffsetLoader;
using offset_loader::ReadColours;
using offset_loader::ReadDepths;
using offset_loader::TopOf;

struct StepCase {
  std::string name;
  const char *driver;  // null: the SiS device's library
  int depthBits;
  GLenum mode;  // GL_FILL, GL_LINE or GL_POINT
};

std::vector<StepCase> StepCases() {
  struct Mode {
    const char *name;
    GLenum mode;
  };
  const Mode modes[] = {{"Fill", GL_FILL}, {"Line", GL_LINE}, {"Point", GL_POINT}};
  std::vector<StepCase> cases;
  for (const LoaderDevice &device : kLoaderDevices) {
    for (int bits : {16, 24, 32}) {
      for (const Mode &m : modes)
        cases.push_back({std::string(device.name) + m.name + std::to_string(bits), device.driver,
                         bits, m.mode});
    }
  }
  return cases;
}

void PrintTo(const StepCase &c, std::ostream *os) { *os << c.name; }

// Pixel centres from the square's left edge to its right one.
constexpr double kSpan = 23.0;
// The slope term's move of the tilted square, in steps: half a step either
// way, as the offset's rounding leaves it.
constexpr double kSlopeMove = 4.5;

// Where a 32-bit depth word is coarsest and where a float is: near 0, at
// a third of the range, at its middle and next to the far end.
const double kDepths[] = {0.001, 0.3, 0.5, 0.99};
// A float window depth at the middle of the range resolves 64 to 128 steps
// of a 32-bit buffer: fewer units must still move.
const GLfloat kUnits[] = {-1.0f, 1.0f, -16.0f, -64.0f};

// The stored value behind a depth word: a 16-bit buffer's are the word's top
// bits; wider ones were scaled by (2^32 - 1) / top and rounded.
int64_t Stored(int bits, GLuint word) {
  if (bits == 16) return word >> 16;
  const uint64_t top = uint64_t(TopOf(bits)), kMax = 0xFFFFFFFFu;
  return int64_t((uint64_t(word) * top + kMax / 2) / kMax);
}

GLenum EnableOf(GLenum mode) {
  return mode == GL_FILL   ? GL_POLYGON_OFFSET_FILL
         : mode == GL_LINE ? GL_POLYGON_OFFSET_LINE
                           : GL_POLYGON_OFFSET_POINT;
}

// The square's depth: its window depth at the left and the right edge, or
// under a perspective projection its eye distance at the left, bottom right
// and top right corners (each of its two triangles then tilts its own way).
struct Shape {
  const char *name;
  bool perspective;
  double left, right, top;
};

class OffsetSteps : public OffsetLoader, public testing::WithParamInterface<StepCase> {
 protected:
  // The square from (4.5, 4.5) to (27.5, 27.5) in the case's polygon mode,
  // at window depth `left` on its left edge and `right` on its right one,
  // offset by (factor, units) or not at all: each pixel's stored depth, -1
  // where nothing was drawn.
  std::vector<int64_t> Draw(double left, double right, bool offset, GLfloat factor = 0,
                            GLfloat units = 0) {
    return Draw({"", false, left, right, right}, offset, factor, units);
  }
  std::vector<int64_t> Draw(const Shape &shape, bool offset, GLfloat factor, GLfloat units) {
    const StepCase &c = GetParam();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, c.mode);
    if (offset)
      glEnable(EnableOf(c.mode));
    else
      glDisable(EnableOf(c.mode));
    glPolygonOffset(factor, units);
    glColor3f(1, 0, 0);
    if (shape.perspective) {
      // Eye distances 1 .. 3 over the frustum's depth; x and y scaled by
      // them land on the same window pixels as the flat square.
      glMatrixMode(GL_PROJECTION);
      glPushMatrix();
      glLoadIdentity();
      glFrustum(-1, 1, -1, 1, 1, 3);
      glMatrixMode(GL_MODELVIEW);
      const auto corner = [](double x, double y, double eye) {
        glVertex3d((x / kSize * 2 - 1) * eye, (y / kSize * 2 - 1) * eye, -eye);
      };
      glBegin(GL_QUADS);
      corner(4.5, 4.5, shape.left);
      corner(27.5, 4.5, shape.right);
      corner(27.5, 27.5, shape.top);
      corner(4.5, 27.5, shape.left);
      glEnd();
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
    } else {
      glBegin(GL_QUADS);
      glVertex3f(4.5f, 4.5f, ObjectZ(shape.left));
      glVertex3f(27.5f, 4.5f, ObjectZ(shape.right));
      glVertex3f(27.5f, 27.5f, ObjectZ(shape.right));
      glVertex3f(4.5f, 27.5f, ObjectZ(shape.left));
      glEnd();
    }
    const std::vector<GLubyte> rgba = ReadColours();
    const std::vector<GLuint> words = ReadDepths(0, 0, kSize, kSize);
    std::vector<int64_t> stored(words.size(), -1);
    for (size_t i = 0; i < words.size(); ++i)
      if (rgba[i * 4] >= 128) stored[i] = Stored(c.depthBits, words[i]);
    return stored;
  }

  // Every pixel drawn plain is drawn moved by exactly `steps` whole steps,
  // held to the depth range.
  void ExpectMovedExactly(const std::vector<int64_t> &plain, const std::vector<int64_t> &moved,
                          int64_t steps) {
    const int64_t top = int64_t(TopOf(GetParam().depthBits));
    int drawn = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
      ASSERT_EQ(moved[i] < 0, plain[i] < 0) << "the offset moves depth, not pixels; pixel " << i;
      if (plain[i] < 0) continue;
      ++drawn;
      const int64_t want = std::min(std::max(plain[i] + steps, int64_t(0)), top);
      ASSERT_EQ(moved[i], want) << "pixel (" << i % kSize << ", " << i / kSize << ") from "
                                << plain[i];
    }
    EXPECT_GE(drawn, 400);
  }

  // Every pixel drawn plain is drawn moved, by `steps` give or take `slack`;
  // `spread` bounds how far apart two pixels' moves lie.
  void ExpectMoved(const std::vector<int64_t> &plain, const std::vector<int64_t> &moved,
                   double steps, double slack, int64_t spread = -1) {
    int64_t least = INT64_MAX, most = INT64_MIN;
    int drawn = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
      ASSERT_EQ(moved[i] < 0, plain[i] < 0) << "the offset moves depth, not pixels; pixel " << i;
      if (plain[i] < 0) continue;
      ++drawn;
      ASSERT_NEAR(double(moved[i] - plain[i]), steps, slack)
          << "pixel (" << i % kSize << ", " << i / kSize << ") from " << plain[i];
      least = std::min(least, moved[i] - plain[i]);
      most = std::max(most, moved[i] - plain[i]);
    }
    const GLenum mode = GetParam().mode;
    EXPECT_GE(drawn, mode == GL_FILL ? 400 : mode == GL_LINE ? 80 : 4);
    if (spread >= 0) EXPECT_LE(most - least, spread) << "moves from " << least << " to " << most;
  }
};

// Every case measures from the square drawn plain, which the SiS chip
// draws wherever it may test the depth buffer (not the 24-bit one, and
// points only on the 16-bit one); the software draws the moved one. A filled square is drawn flat, tilted about
// depth d and in perspective, and every pixel moves by exactly the units,
// held to the range.
TEST_P(OffsetSteps, UnitsMoveByWholeSteps) {
  const StepCase &c = GetParam();
  Open(c.driver, c.depthBits);
  std::vector<Shape> shapes;
  for (double d : kDepths) {
    const double tilt = 0.5 * fmin(d, 1.0 - d);
    shapes.push_back({"flat", false, d, d, d});
    if (c.mode == GL_FILL) shapes.push_back({"tilted", false, d - tilt, d + tilt, d + tilt});
  }
  if (c.mode == GL_FILL) shapes.push_back({"perspective", true, 1.1, 2.9, 1.7});
  for (const Shape &shape : shapes) {
    const size_t before = PlatformSiS6326Drawn(nullptr, 0);
    const std::vector<int64_t> plain = Draw(shape, false, 0.0f, 0.0f);
    // Points on a Z wider than 16 bits are the software's too.
    const bool onChip = c.depthBits == 16 || (c.depthBits == 32 && c.mode != GL_POINT);
    EXPECT_EQ(ChipDrewPrimitives(before), c.driver == nullptr && onChip);
    for (GLfloat units : kUnits) {
      SCOPED_TRACE(testing::Message() << shape.name << " at " << shape.left << " .. "
                                      << shape.right << ", units " << units);
      const std::vector<int64_t> moved = Draw(shape, true, 0.0f, units);
      if (c.mode == GL_FILL)
        ExpectMovedExactly(plain, moved, int64_t(units));
      else
        ExpectMoved(plain, moved, units, 0.0);
    }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The slope term: a square tilted about depth d by a factor that makes its
// slope worth 4.5 steps moves by 4 or 5, whatever the width; a filled one by
// one amount of depth units everywhere, so on a 32-bit buffer every pixel
// moves alike and on narrower ones two pixels' moves differ by a step at
// most.
TEST_P(OffsetSteps, FactorMovesByTheSlope) {
  const StepCase &c = GetParam();
  Open(c.driver, c.depthBits);
  for (double d : kDepths) {
    SCOPED_TRACE(testing::Message() << "window depth " << d);
    const double tilt = 0.5 * fmin(d, 1.0 - d);
    const double left = d - tilt, right = d + tilt;
    const double slopeSteps = 2.0 * tilt * TopOf(c.depthBits) / kSpan;
    const GLfloat factor = GLfloat(kSlopeMove / slopeSteps);
    const std::vector<int64_t> plain = Draw(left, right, false);
    const int64_t spread = c.mode != GL_FILL ? -1 : c.depthBits == 32 ? 0 : 1;
    ExpectMoved(plain, Draw(left, right, true, factor, 0.0f), double(factor) * slopeSteps, 0.5 + 1e-3,
                spread);
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Widths, OffsetSteps, testing::ValuesIn(StepCases()),
                         [](const testing::TestParamInfo<StepCase> &info) { return info.param.name; });

}  // namespace
