// Stippled line strips and loops carry the pattern from segment to segment,
// as OpenGL says: the SiS device sends each segment with the pattern where
// the previous ones left it, or draws it in software, and every segment of
// every strip and loop matches the software-only device's, on both chips
// (the one that wants lines top-first too). Separate lines still restart.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "tests/sis/loader_compare/device_frames.h"

namespace loadercmp {
namespace {

struct Point {
  float x, y;
};

// A zigzag strip over the lower part of the window, each segment of its own
// length, and a loop over the upper part; segments up and down, x- and
// y-major.
const Point kStrip[] = {{2.3f, 1.6f},  {37.6f, 4.4f}, {5.2f, 9.7f},  {31.9f, 12.1f},
                        {24.4f, 2.2f}, {38.3f, 14.8f}, {3.1f, 14.2f}};
const Point kLoop[] = {{5.4f, 19.2f}, {20.3f, 30.1f}, {36.4f, 21.6f}, {26.7f, 17.3f},
                       {13.2f, 25.5f}};
const Point kSeparate[] = {{2.7f, 27.4f}, {11.2f, 30.3f}};

struct StippleCase {
  const char *name;
  GLint repeat;
  GLushort pattern;
  bool smooth, fog;
  BYTE chip;
};

const StippleCase kStippleCases[] = {
    {"repeat1_flat", 1, 0xF0F3, false, false, kChipPlain},
    {"repeat1_smooth", 1, 0x3F1D, true, false, kChipPlain},
    {"repeat3_flat", 3, 0xF0F3, false, false, kChipPlain},
    {"repeat2_smooth_fogged", 2, 0x0FF1, true, true, kChipPlain},
    {"repeat1_ordered_chip", 1, 0xF0F3, true, false, kChipOrdered},
    {"repeat3_ordered_chip", 3, 0x3F1D, false, false, kChipOrdered},
};

void Vertices(const Point *p, int n, float hue) {
  for (int i = 0; i < n; i++) {
    glColor3f(hue, 0.2f + 0.1f * float(i), 1.0f - 0.12f * float(i));
    glVertex3f(p[i].x, p[i].y, -0.2f - 0.1f * float(i));
  }
}

void DrawStipples(const hwstates::StateRow &row, int32_t width, int32_t height) {
  const StippleCase &c = kStippleCases[row.a];
  BeginPixelFrame(width, height, GL_COLOR_BUFFER_BIT);
  glShadeModel(c.smooth ? GL_SMOOTH : GL_FLAT);
  if (c.fog) {
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    const GLfloat colour[4] = {0.3f, 0.8f, 0.5f, 1};
    glFogfv(GL_FOG_COLOR, colour);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 1.0f);
  }
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(c.repeat, c.pattern);
  glBegin(GL_LINE_STRIP);
  Vertices(kStrip, int(sizeof kStrip / sizeof kStrip[0]), 0.9f);
  glEnd();
  glBegin(GL_LINE_LOOP);
  Vertices(kLoop, int(sizeof kLoop / sizeof kLoop[0]), 0.5f);
  glEnd();
  glBegin(GL_LINES);
  Vertices(kSeparate, 2, 0.7f);
  glEnd();
}

TEST(StippleStrip, EverySegmentCarriesThePatternOn) {
  constexpr uint32_t kSegments = 6 + 5 + 1;
  for (uint32_t i = 0; i < sizeof kStippleCases / sizeof kStippleCases[0]; i++) {
    const StippleCase &c = kStippleCases[i];
    SCOPED_TRACE(c.name);
    const hwstates::StateRow row = {std::string("stipple_") + c.name, hwstates::kLines, false,
                                    DrawStipples, i, 0, 0, false};
    DeviceFrame sis, soft;
    if (!DrawOnBoth(row, &sis, &soft, c.chip)) continue;
    const uint32_t lines = WorkOf(sis).lines;
    // With whole runs of one pixel every segment can start where the
    // pattern stands, unless the chip would draw it from its far end.
    if (c.repeat == 1 && c.chip == kChipPlain)
      EXPECT_EQ(lines, kSegments);
    else
      EXPECT_GT(lines, 0u);
    EXPECT_LE(lines, kSegments);
    std::string report;
    EXPECT_TRUE(WithinTolerances(sis, soft, &report)) << report;
  }
}

}  // namespace
}  // namespace loadercmp
