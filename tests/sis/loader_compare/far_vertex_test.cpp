// Lines, triangles and points whose window coordinates lie tens of millions
// of pixels away (a viewport moved that far): the chip takes no coordinate
// of 2^24 or more, so the SiS device draws them in software. Its model
// records no violation, a primitive of the same kind inside the window still
// goes to the chip, and the frame matches the software-only device's.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "tests/sis/loader_compare/device_frames.h"

namespace loadercmp {
namespace {

constexpr GLint kFarCoordinate = 30000000;

struct FarCase {
  const char *name;
  uint32_t kind;  // hwstates::kLines, kTriangles or kPoints
  GLint x, y;     // the viewport's corner for the far primitive
};

const FarCase kFarCases[] = {
    {"line_right", hwstates::kLines, kFarCoordinate, 0},
    {"line_left", hwstates::kLines, -kFarCoordinate, 0},
    {"line_up", hwstates::kLines, 0, kFarCoordinate},
    {"line_down", hwstates::kLines, 0, -kFarCoordinate},
    {"triangle_right", hwstates::kTriangles, kFarCoordinate, 0},
    {"triangle_left", hwstates::kTriangles, -kFarCoordinate, 0},
    {"triangle_up", hwstates::kTriangles, 0, kFarCoordinate},
    {"triangle_down", hwstates::kTriangles, 0, -kFarCoordinate},
    {"point_right", hwstates::kPoints, kFarCoordinate, 0},
    {"point_left", hwstates::kPoints, -kFarCoordinate, 0},
    {"point_up", hwstates::kPoints, 0, kFarCoordinate},
    {"point_down", hwstates::kPoints, 0, -kFarCoordinate},
};

// One primitive of the kind across the window's pixel grid, or a smaller
// one in its lower left when `small`.
void Primitive(uint32_t kind, bool small) {
  const float s = small ? 0.4f : 1.0f;
  switch (kind) {
    case hwstates::kLines:
      glBegin(GL_LINES);
      glVertex2f(3.3f * s, 4.6f * s);
      glVertex2f(36.2f * s, 27.4f * s);
      glEnd();
      break;
    case hwstates::kTriangles:
      glBegin(GL_TRIANGLES);
      glVertex2f(2.1f * s, 2.7f * s);
      glVertex2f(37.4f * s, 5.2f * s);
      glVertex2f(19.6f * s, 29.3f * s);
      glEnd();
      break;
    default:
      glBegin(GL_POINTS);
      glVertex2f(20.5f * s, 16.5f * s);
      glEnd();
      break;
  }
}

void DrawFarAndNear(const hwstates::StateRow &row, int32_t width, int32_t height) {
  const FarCase &c = kFarCases[row.a];
  BeginPixelFrame(width, height, GL_COLOR_BUFFER_BIT);
  glViewport(c.x, c.y, width, height);
  glColor3f(1.0f, 0.2f, 0.1f);
  Primitive(c.kind, false);
  glViewport(0, 0, width, height);
  glColor3f(0.1f, 0.9f, 0.3f);
  Primitive(c.kind, true);
}

uint32_t OnChip(const ChipWork &work, uint32_t kind) {
  if (kind == hwstates::kLines) return work.lines;
  if (kind == hwstates::kTriangles) return work.triangles;
  return work.points;
}

TEST(FarVertex, PrimitivesBeyondTheChipsRangeAreDrawnInSoftware) {
  for (uint32_t i = 0; i < sizeof kFarCases / sizeof kFarCases[0]; i++) {
    const FarCase &c = kFarCases[i];
    SCOPED_TRACE(c.name);
    const hwstates::StateRow row = {std::string("far_") + c.name, c.kind, false, DrawFarAndNear,
                                    i, 0, 0, false};
    DeviceFrame sis, soft;
    if (!DrawOnBoth(row, &sis, &soft)) continue;
    EXPECT_EQ(OnChip(WorkOf(sis), c.kind), 1u) << "only the primitive inside the window";
    std::string report;
    EXPECT_TRUE(WithinTolerances(sis, soft, &report)) << report;
  }
}

}  // namespace
}  // namespace loadercmp
