// Polygon offset through the loader, on the SiS device and the
// software-only one, read back as the depth buffer's own bits: one unit of
// glPolygonOffset's units moves a polygon by exactly one step of the depth
// buffer in use, whatever its width; and a polygon drawn as outlines or
// corners (glPolygonMode GL_LINE, GL_POINT) with GL_POLYGON_OFFSET_LINE or
// _POINT on is moved as the filled polygon would be, by its slope and units.
#include <math.h>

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

// The stored depths of the window's middle 8 x 8 pixels. A 16-bit buffer's
// come whole as GL_UNSIGNED_INT; wider ones are read as floats (stored /
// top), which give every stored value below 2^23 back exactly.
std::vector<int64_t> StoredDepths(int bits) {
  std::vector<int64_t> stored(64);
  if (bits == 16) {
    const std::vector<GLuint> words = ReadDepths(12, 12, 8, 8);
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = words[i] >> 16;
  } else {
    GLfloat depths[64];
    glReadPixels(12, 12, 8, 8, GL_DEPTH_COMPONENT, GL_FLOAT, depths);
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = llround(double(depths[i]) * TopOf(bits));
  }
  return stored;
}

// ---- One unit is one step of the depth buffer ----

struct UnitCase {
  const char *name;
  const char *driver;  // null: the SiS device's library
  int depthBits;
  // Window depths whose stored values read back exactly (see StoredDepths).
  double depths[3];
};

constexpr double kNearZero = 1.0 / 1024;

const UnitCase kUnitCases[] = {
    {"SiS16", nullptr, 16, {0.25, 0.5, 0.875}},
    {"SiS24", nullptr, 24, {kNearZero, 0.25, 0.5}},
    {"SiS32", nullptr, 32, {kNearZero, 2 * kNearZero, 3 * kNearZero}},
    {"Soft16", VLX_SOFT_DRIVER_PATH, 16, {0.25, 0.5, 0.875}},
    {"Soft24", VLX_SOFT_DRIVER_PATH, 24, {kNearZero, 0.25, 0.5}},
    {"Soft32", VLX_SOFT_DRIVER_PATH, 32, {kNearZero, 2 * kNearZero, 3 * kNearZero}},
};

class OffsetUnits : public OffsetLoader, public testing::WithParamInterface<UnitCase> {
 protected:
  // A flat grey square over the whole window at window depth d, moved by
  // `units` of offset (0: the offset disabled), tested by `func`.
  void Square(double d, GLfloat units, GLenum func = GL_ALWAYS) {
    if (units != 0.0f) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(0.0f, units);
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glDepthFunc(func);
    glBegin(GL_QUADS);
    glVertex3f(0, 0, ObjectZ(d));
    glVertex3f(kSize, 0, ObjectZ(d));
    glVertex3f(kSize, kSize, ObjectZ(d));
    glVertex3f(0, kSize, ObjectZ(d));
    glEnd();
  }
  std::vector<int64_t> Stored(double d, GLfloat units) {
    glClear(GL_DEPTH_BUFFER_BIT);
    Square(d, units);
    return StoredDepths(GetParam().depthBits);
  }
  // How many of the middle 8 x 8 pixels a white square at depth d, moved by
  // `units` and tested by `func`, draws over the grey one at `base`; depth
  // writes are off for it.
  int Passing(double base, double d, GLfloat units, GLenum func) {
    glClear(GL_DEPTH_BUFFER_BIT);
    glColor3f(0.5f, 0.5f, 0.5f);
    Square(base, 0.0f);
    glDepthMask(GL_FALSE);
    glColor3f(1, 1, 1);
    Square(d, units, func);
    glDepthMask(GL_TRUE);
    std::vector<GLubyte> rgba(64 * 4);
    glReadPixels(12, 12, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int white = 0;
    for (size_t i = 0; i < 64; ++i) white += rgba[i * 4] > 200;
    return white;
  }
};

TEST_P(OffsetUnits, OneUnitMovesAPolygonByOneStep) {
  const UnitCase &c = GetParam();
  Open(c.driver, c.depthBits);
  for (double d : c.depths) {
    SCOPED_TRACE(testing::Message() << "window depth " << d);
    const std::vector<int64_t> plain = Stored(d, 0.0f);
    const std::vector<int64_t> above = Stored(d, 1.0f);
    const std::vector<int64_t> below = Stored(d, -1.0f);
    const std::vector<int64_t> further = Stored(d, 3.0f);
    for (size_t i = 0; i < plain.size(); ++i) {
      ASSERT_EQ(above[i] - plain[i], 1) << "pixel " << i << ": " << plain[i];
      ASSERT_EQ(plain[i] - below[i], 1) << "pixel " << i << ": " << plain[i];
      ASSERT_EQ(further[i] - plain[i], 3) << "pixel " << i << ": " << plain[i];
    }
  }
  // In the middle of the range, where the wider buffers' values do not read
  // back whole: one unit either way is told apart by the depth test, and
  // stays nearer than a square a 2^-16th of the range further.
  EXPECT_EQ(Passing(0.5, 0.5, 1.0f, GL_EQUAL), 0);
  EXPECT_EQ(Passing(0.5, 0.5, -1.0f, GL_EQUAL), 0);
  EXPECT_EQ(Passing(0.5, 0.5, 1.0f, GL_GREATER), 64);
  EXPECT_EQ(Passing(0.5, 0.5, -1.0f, GL_LESS), 64);
  if (c.depthBits > 16) {
    EXPECT_EQ(Passing(0.5 + 1.0 / 65536, 0.5, 1.0f, GL_LESS), 64);
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Widths, OffsetUnits, testing::ValuesIn(kUnitCases),
                         [](const testing::TestParamInfo<UnitCase> &info) {
                           return std::string(info.param.name);
                         });

// ---- Outlines and corners are offset as the filled polygon ----

struct ModeCase {
  const char *name;
  const char *driver;
  GLenum mode;    // GL_LINE or GL_POINT
  GLenum enable;  // the offset enable switched on
  bool sloped;    // depth 0.25 to 0.75 from left to right, else 0.5 throughout
  GLfloat factor, units;
  // The expected move in stored steps, and how far a pixel may stray from
  // it (the slope is not a whole number of steps).
  double move, slack;
};

// The sloped square's slope: 0.5 of the depth range over 23 pixels.
constexpr double kSlopeSteps = 0.5 * 65535.0 / 23.0;

const ModeCase kModeCases[] = {
    {"SiSLineUnits", nullptr, GL_LINE, GL_POLYGON_OFFSET_LINE, false, 0, -3, -3, 0},
    {"SiSLineSlope", nullptr, GL_LINE, GL_POLYGON_OFFSET_LINE, true, -2, 0, -2 * kSlopeSteps, 3},
    {"SiSPointUnits", nullptr, GL_POINT, GL_POLYGON_OFFSET_POINT, false, 0, -3, -3, 0},
    {"SiSPointSlope", nullptr, GL_POINT, GL_POLYGON_OFFSET_POINT, true, -2, 0, -2 * kSlopeSteps,
     3},
    {"SiSLineFillEnableOnly", nullptr, GL_LINE, GL_POLYGON_OFFSET_FILL, false, -2, -3, 0, 0},
    {"SiSPointLineEnableOnly", nullptr, GL_POINT, GL_POLYGON_OFFSET_LINE, false, -2, -3, 0, 0},
    {"SoftLineUnits", VLX_SOFT_DRIVER_PATH, GL_LINE, GL_POLYGON_OFFSET_LINE, false, 0, -3, -3, 0},
    {"SoftLineSlope", VLX_SOFT_DRIVER_PATH, GL_LINE, GL_POLYGON_OFFSET_LINE, true, -2, 0,
     -2 * kSlopeSteps, 3},
    {"SoftPointUnits", VLX_SOFT_DRIVER_PATH, GL_POINT, GL_POLYGON_OFFSET_POINT, false, 0, 2, 2, 0},
    {"SoftPointSlope", VLX_SOFT_DRIVER_PATH, GL_POINT, GL_POLYGON_OFFSET_POINT, true, 2, 0,
     2 * kSlopeSteps, 3},
    {"SoftLineFillEnableOnly", VLX_SOFT_DRIVER_PATH, GL_LINE, GL_POLYGON_OFFSET_FILL, false, -2,
     -3, 0, 0},
};

class OffsetModes : public OffsetLoader, public testing::WithParamInterface<ModeCase> {
 protected:
  // The square's outline or corners in red, the offset enable on or off;
  // the colours and depths of the whole window.
  void Draw(bool offset, std::vector<GLubyte> *colours, std::vector<GLuint> *depths) {
    const ModeCase &c = GetParam();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, c.mode);
    if (offset) {
      glEnable(c.enable);
    } else {
      glDisable(c.enable);
    }
    glPolygonOffset(c.factor, c.units);
    const double left = c.sloped ? 0.25 : 0.5, right = c.sloped ? 0.75 : 0.5;
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex3f(4.5f, 4.5f, ObjectZ(left));
    glVertex3f(27.5f, 4.5f, ObjectZ(right));
    glVertex3f(27.5f, 27.5f, ObjectZ(right));
    glVertex3f(4.5f, 27.5f, ObjectZ(left));
    glEnd();
    *colours = ReadColours();
    *depths = ReadDepths(0, 0, kSize, kSize);
  }
};

TEST_P(OffsetModes, MovesAsTheFilledPolygon) {
  const ModeCase &c = GetParam();
  Open(c.driver, 16);
  std::vector<GLubyte> plainColours, movedColours;
  std::vector<GLuint> plain, moved;
  Draw(false, &plainColours, &plain);
  const size_t before = PlatformSiS6326Drawn(nullptr, 0);
  Draw(true, &movedColours, &moved);
  // The SiS device draws the corners on the chip and the outlines too
  // unless they are offset, whose moved depth runs are the software's.
  const bool movedOutline = c.mode == GL_LINE && c.enable == GL_POLYGON_OFFSET_LINE;
  EXPECT_EQ(ChipDrewPrimitives(before), c.driver == nullptr && !movedOutline);
  EXPECT_EQ(movedColours, plainColours) << "the offset moves depth, not pixels";
  int drawn = 0;
  for (int i = 0; i < kSize * kSize; ++i) {
    if (plainColours[size_t(i) * 4] < 128) continue;
    ++drawn;
    const double steps = (double(moved[size_t(i)]) - double(plain[size_t(i)])) / 65536.0;
    ASSERT_NEAR(steps, c.move, c.slack) << "pixel (" << i % kSize << ", " << i / kSize << ")";
  }
  EXPECT_GE(drawn, c.mode == GL_LINE ? 80 : 4);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Modes, OffsetModes, testing::ValuesIn(kModeCases),
                         [](const testing::TestParamInfo<ModeCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
