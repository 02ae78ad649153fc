// The mipmap level of a strip running steeply into the distance, through the
// loader on both devices: the SiS device (the chip model executing what it
// sends) and the software-only device. A 32 x 32 chain with one colour a
// level under GL_NEAREST_MIPMAP_NEAREST, a 128 x 128 window, a 60-degree
// perspective; along the middle row each sampled pixel shows a level that a
// lambda between log2 of the largest derivative of u and v and log2 of
// their sum selects, derivatives taken from the strip's geometry. Under the
// rule that interpolated the squared scale times q from the vertices both
// devices showed the last level from x = 16 on. The two frames also agree
// by the model's tolerances.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "platform/kernel.h"
#include "platform/sis6326/sis6326.h"
#include "platform/sis6326/sis6326_compare.h"
#include "platform/vlxdesktop.h"
#include "tests/sis/hw_states/state_road.h"
#include "tests/sis/loader_compare/device_frames.h"
#include "tests/support/depth_format.h"

namespace loadercmp {
namespace {

constexpr int kProbeSide = 128, kLevels = 6;  // 32 x 32 down to 1 x 1
constexpr double kFovY = 60, kNear = 1, kFarPlane = 30000, kBack = 3.6;
// Level k's colour: exact in 5-6-5.
constexpr uint32_t kLevelRgb[kLevels] = {0xFF0000, 0x00FF00, 0x0000FF,
                                         0xFFFF00, 0xFF00FF, 0x00FFFF};

// The strip: corners (object x, y, z) and (s, t).
struct StripCorner {
  double x, y, z, s, t;
};
constexpr StripCorner kProbeStrip[4] = {{-2, -1, 0, 0, 0},
                                   {-2, 1, 0, 0, 8},
                                   {2000, 1, -6000, 8, 8},
                                   {2000, -1, -6000, 8, 0}};

// u, v in level 0's texels where the eye's ray through window point (wx, wy)
// meets the strip's plane: object points (-2 + 2002 a, y, -6000 a), with
// s = 8 a and t = 4 (y + 1), the eye 3.6 in front of z = 0.
bool Texels(double wx, double wy, double *u, double *v) {
  const double f = 1 / tan(kFovY / 2 * M_PI / 180);
  // Eye-space ray direction (dx, dy, -1); object point = eye point + (0, 0, 3.6).
  const double dx = (wx - kProbeSide / 2.0) / (kProbeSide / 2.0) / f;
  const double dy = (wy - kProbeSide / 2.0) / (kProbeSide / 2.0) / f;
  // k dx = -2 + 2002 a and -k = -6000 a - 3.6, so k = 6000 a + 3.6.
  const double a = (2 + 3.6 * dx) / (2002 - 6000 * dx);
  const double k = 6000 * a + 3.6;
  if (k <= 0) return false;
  *u = 8 * a * 32;
  *v = 4 * (k * dy + 1) * 32;
  return true;
}

// The levels a lambda within OpenGL's bounds selects at window point (wx,
// wy) under GL_NEAREST_MIPMAP_NEAREST (linear magnification: level 0 up to
// lambda 0.5); the driver's lambda, half a piecewise-linear log2 of rho,
// may lie up to 0.0431 below log2 of the scale.
std::pair<int, int> AllowedLevels(double wx, double wy) {
  const double e = 1e-3;
  double u[4] = {}, v[4] = {};
  const bool seen = Texels(wx + e, wy, &u[0], &v[0]) && Texels(wx - e, wy, &u[1], &v[1]) &&
                    Texels(wx, wy + e, &u[2], &v[2]) && Texels(wx, wy - e, &u[3], &v[3]);
  EXPECT_TRUE(seen) << wx << ", " << wy;
  const double d[4] = {(u[0] - u[1]) / (2 * e), (u[2] - u[3]) / (2 * e),
                       (v[0] - v[1]) / (2 * e), (v[2] - v[3]) / (2 * e)};
  double largest = 0, sum = 0;
  for (double x : d) largest = std::max(largest, fabs(x)), sum += fabs(x);
  const auto level = [](double lambda) {
    return lambda <= 0.5 ? 0 : std::min(int(lambda + 0.49995), kLevels - 1);
  };
  return {level(log2(largest) - 0.0431), level(log2(sum))};
}

void DrawProbe() {
  glViewport(0, 0, kProbeSide, kProbeSide);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DITHER);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const double top = kNear * tan(kFovY / 2 * M_PI / 180);
  glFrustum(-top, top, -top, top, kNear, kFarPlane);  // gluPerspective(60, 1, 1, 30000)
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -3.6f);
  for (int level = 0, side = 32; level < kLevels; level++, side /= 2) {
    std::vector<GLubyte> texels(size_t(side * side) * 4);
    for (size_t i = 0; i < texels.size(); i += 4) {
      texels[i] = GLubyte(kLevelRgb[level] >> 16);
      texels[i + 1] = GLubyte(kLevelRgb[level] >> 8);
      texels[i + 2] = GLubyte(kLevelRgb[level]);
      texels[i + 3] = 255;
    }
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
  glBegin(GL_TRIANGLES);
  for (int k : {0, 1, 2, 0, 2, 3}) {
    glTexCoord2d(kProbeStrip[k].s, kProbeStrip[k].t);
    glVertex3d(kProbeStrip[k].x, kProbeStrip[k].y, kProbeStrip[k].z);
  }
  glEnd();
}

// The window's 5-6-5 pixels, top row first, on whichever device the loader
// opens; what the chip drew meanwhile comes with them.
struct Frame {
  std::vector<uint16_t> pixels;
  std::string vendor;
  uint32_t texturedTriangles = 0;
  std::string violation;
};

bool Draw(Frame *frame, std::string *why) {
  if (!hwstates::SetDisplay(16)) return *why = "no 16-bit display", false;
  PlatformSiS6326ClearViolations();
  const size_t start = PlatformSiS6326Drawn(nullptr, 0);
  HWND hwnd = DesktopCreateWindow(16, 16, kProbeSide, kProbeSide);
  if (!hwnd) return *why = "no window", false;
  HDC hdc = GetDC(hwnd);
  PIXELFORMATDESCRIPTOR got;
  HGLRC rc = nullptr;
  bool ok = hdc && SetDepthFormat16(hdc, &got) && (rc = wglCreateContext(hdc)) != nullptr &&
            wglMakeCurrent(hdc, rc);
  std::vector<uint32_t> argb(size_t(kProbeSide) * kProbeSide);
  if (ok) {
    frame->vendor = reinterpret_cast<const char *>(glGetString(GL_VENDOR));
    DrawProbe();
    ok = glGetError() == GL_NO_ERROR && SwapBuffers(hdc) &&
         DesktopReadWindow(hwnd, 0, 0, kProbeSide, kProbeSide, argb.data());
  }
  if (!ok) *why = "could not draw (last error " + std::to_string(GetLastError()) + ")";
  wglMakeCurrent(nullptr, nullptr);
  if (rc) wglDeleteContext(rc);
  if (hdc) ReleaseDC(hwnd, hdc);
  DestroyWindow(hwnd);
  frame->pixels = hwstates::ScreenPixels(argb, 16);
  std::vector<SiS6326Drawn> drawn(PlatformSiS6326Drawn(nullptr, 0));
  drawn.resize(PlatformSiS6326Drawn(drawn.data(), drawn.size()));
  for (size_t i = start; i < drawn.size(); i++)
    if (!drawn[i].refused && (drawn[i].command & 0x6000) && (drawn[i].command & 0x700) == 0x600)
      frame->texturedTriangles++;
  SiS6326Violation v[1];
  if (PlatformSiS6326Violations(v, 1)) frame->violation = std::string(v[0].rule) + ": " + v[0].what;
  return ok;
}

// The level whose colour pixel (x, y) (window coordinates, y up) shows; -1
// for none.
int LevelAt(const Frame &f, int x, int y) {
  const uint16_t p = f.pixels[size_t(kProbeSide - 1 - y) * kProbeSide + size_t(x)];
  for (int k = 0; k < kLevels; k++) {
    const uint32_t c = kLevelRgb[k];
    const uint16_t want =
        uint16_t((c >> 19 & 0x1F) << 11 | (c >> 10 & 0x3F) << 5 | (c >> 3 & 0x1F));
    if (p == want) return k;
  }
  return -1;
}

TEST(MipmapLevel, AStripRunningIntoTheDistanceKeepsOpenGLsLevels) {
  std::string why;
  Frame sis, soft;
  unsetenv("VLX_GL_DRIVER");
  VlxGlUnloadDriver();
  PlatformSiS6326Reset();
  PlatformSiS6326SetChip(0x6326, kChipPlain);
  PlatformSiS6326SetLogging(FALSE);
  ASSERT_TRUE(Draw(&sis, &why)) << "the SiS device: " << why;
  setenv("VLX_GL_DRIVER", VLX_SOFT_DRIVER_PATH, 1);
  VlxGlUnloadDriver();
  const bool softDrawn = Draw(&soft, &why);
  unsetenv("VLX_GL_DRIVER");
  VlxGlUnloadDriver();
  ASSERT_TRUE(softDrawn) << "the software-only device: " << why;
  EXPECT_EQ(sis.vendor, "SiS");
  EXPECT_NE(soft.vendor, "SiS");
  EXPECT_EQ(sis.violation, "");
  EXPECT_GT(sis.texturedTriangles, 0u) << "the chip drew no textured triangle";
  EXPECT_EQ(soft.texturedTriangles, 0u);
  // The middle row, where OpenGL's bounds leave one level at all but x = 64
  // (lambda 3.49 to 3.51: level 3 or 4).
  const int y = kProbeSide / 2;
  for (int x = 16; x <= 96; x += 16) {
    const auto [low, high] = AllowedLevels(x + 0.5, y + 0.5);
    for (const Frame *f : {&sis, &soft}) {
      const int level = LevelAt(*f, x, y);
      EXPECT_TRUE(level >= low && level <= high)
          << f->vendor << " at x = " << x << ": level " << level << ", OpenGL allows " << low
          << " to " << high;
    }
  }
  const SiS6326Frame hw{sis.pixels.data(), kProbeSide, kProbeSide, kProbeSide * 2, 0x11};
  const SiS6326Frame sw{soft.pixels.data(), kProbeSide, kProbeSide, kProbeSide * 2, 0x11};
  SiS6326Comparison c{};
  EXPECT_TRUE(PlatformSiS6326Compare(&hw, &sw, nullptr, nullptr, &c))
      << hwstates::DescribeComparison(c);
  EXPECT_GT(c.compared, 0u);
}

}  // namespace
}  // namespace loadercmp
