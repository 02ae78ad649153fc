// Clears through a real window, whose buffers have memory only while
// locked: each clear of a buffer in video memory reaches the chip's 2D
// engine, the depth clear too (it locks only the depth buffer), and a colour
// clear while the depth test is on (it locks only the colour buffer). The
// model's record of 2D fills shows each one; a probe drawn after the clear
// shows the depth it left, and the frame matches the software-only device's.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "tests/sis/loader_compare/device_frames.h"

namespace loadercmp {
namespace {

struct ClearCase {
  const char *name;
  GLbitfield mask;
  bool depthTest;  // on while clearing
  bool scissor;    // through a scissor box of kScissorPixels
  bool depthMask;
  std::vector<uint32_t> fills;  // pixels of each fill after the first clear's two
};

constexpr GLint kScissor[4] = {7, 5, 21, 17};
constexpr uint32_t kWindowPixels = uint32_t(kWidth * kHeight);
constexpr uint32_t kScissorPixels = uint32_t(kScissor[2] * kScissor[3]);

const ClearCase kClearCases[] = {
    {"depth", GL_DEPTH_BUFFER_BIT, false, false, true, {kWindowPixels}},
    {"depth_while_testing", GL_DEPTH_BUFFER_BIT, true, false, true, {kWindowPixels}},
    {"depth_scissored", GL_DEPTH_BUFFER_BIT, true, true, true, {kScissorPixels}},
    {"depth_masked", GL_DEPTH_BUFFER_BIT, true, false, false, {}},
    {"colour_while_testing", GL_COLOR_BUFFER_BIT, true, false, true, {kWindowPixels}},
    {"colour_depth", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, true, false, true,
     {kWindowPixels, kWindowPixels}},
    {"colour_depth_scissored", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, false, true, true,
     {kScissorPixels, kScissorPixels}},
};

void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, float z) {
  glBegin(GL_TRIANGLES);
  glVertex3f(x0, y0, z);
  glVertex3f(x1, y1, z);
  glVertex3f(x2, y2, z);
  glEnd();
}

// A red triangle at window depth 0.75, the case's clear to blue and depth
// 0.4, then a green probe at window depth 0.6, which shows only where the
// depth is above it. Pure colours reach both devices exactly.
void DrawClear(const hwstates::StateRow &row, int32_t width, int32_t height) {
  const ClearCase &c = kClearCases[row.a];
  BeginPixelFrame(width, height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glShadeModel(GL_FLAT);
  glEnable(GL_DEPTH_TEST);
  glColor3f(1, 0, 0);
  Triangle(2.5f, 2.5f, 36.5f, 6.5f, 14.5f, 29.5f, -0.5f);
  if (!c.depthTest) glDisable(GL_DEPTH_TEST);
  if (c.scissor) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(kScissor[0], kScissor[1], kScissor[2], kScissor[3]);
  }
  glDepthMask(GLboolean(c.depthMask));
  glClearColor(0, 0, 1, 1);
  glClearDepth(0.4);
  glClear(c.mask);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glColor3f(0, 1, 0);
  Triangle(30.5f, 28.5f, 4.5f, 14.5f, 37.5f, 2.5f, -0.2f);
}

TEST(DepthClear, EachClearReachesTheTwoDEngine) {
  for (uint32_t i = 0; i < sizeof kClearCases / sizeof kClearCases[0]; i++) {
    const ClearCase &c = kClearCases[i];
    SCOPED_TRACE(c.name);
    const hwstates::StateRow row = {std::string("clear_") + c.name, hwstates::kFills, true,
                                    DrawClear, i, 0, 0, false};
    DeviceFrame sis, soft;
    if (!DrawOnBoth(row, &sis, &soft)) continue;
    std::vector<uint32_t> fills;
    for (const SiS6326Drawn &d : sis.drawn)
      if (d.kind == SIS6326_EVENT_FILL_2D && !d.refused) fills.push_back(d.covered);
    ASSERT_GE(fills.size(), 2u) << "the first clear of colour and depth";
    EXPECT_EQ(fills[0], kWindowPixels);
    EXPECT_EQ(fills[1], kWindowPixels);
    EXPECT_EQ(std::vector<uint32_t>(fills.begin() + 2, fills.end()), c.fills);
    EXPECT_EQ(WorkOf(sis).triangles, 2u) << "the triangle and the probe";
    std::string report;
    EXPECT_TRUE(WithinTolerances(sis, soft, &report)) << report;
  }
}

}  // namespace
}  // namespace loadercmp
