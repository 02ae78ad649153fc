// A back buffer of 3-byte pixels in plain memory (every surface refused, so
// the back buffer falls back), at widths that are and are not a multiple of
// 4. The clear, the generated triangle code, the pixel paths and the swap
// must all step its rows alike and stay inside its block: the checking
// build's heap faults on the first byte past it, and rows stepped two ways
// show as a sheared picture in any build.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "tests/support/loader_windows.h"

namespace {

constexpr int kHeight = 400;
constexpr unsigned kBlue = 0xFF0000FFu, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;

// A window on a 24-bit display with the fuzzer's format 3 (double-buffered
// RGBA) on the software-only device.
class RowsWindow : public testing::Test {
 protected:
  void Open(int width) {
    setenv("VLX_GL_DRIVER", VLX_SOFT_DRIVER_PATH, 1);
    ASSERT_TRUE(DesktopSetDisplayMode(24, 1024, 768));
    hwnd_ = DesktopCreateWindow(10, 10, width, kHeight);
    ASSERT_NE(hwnd_, nullptr);
    hdc_ = GetDC(hwnd_);
    PIXELFORMATDESCRIPTOR pfd;
    memset(&pfd, 0, sizeof pfd);
    ASSERT_TRUE(SetPixelFormat(hdc_, 3, &pfd));
  }
  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    if (rc_ != nullptr) wglDeleteContext(rc_);
    if (hwnd_ != nullptr) {
      ReleaseDC(hwnd_, hdc_);
      DestroyWindow(hwnd_);
    }
    VlxGlUnloadDriver();
    unsetenv("VLX_GL_DRIVER");
    PlatformClearFaults();
    DesktopSetDisplayMode(16, 1024, 768);
  }

  HWND hwnd_ = nullptr;
  HDC hdc_ = nullptr;
  HGLRC rc_ = nullptr;
};

class MemoryRows : public RowsWindow, public testing::WithParamInterface<int> {};

// The fuzzer's program as it stands: a clear of a 5 x 400 window.
TEST_F(RowsWindow, ClearOfTheFoundWindowStaysInItsBlock) {
  Open(5);
  PlatformArmFault(PlatformFault{"CreateSurface", nullptr, 0, 100, 0});
  rc_ = wglCreateContext(hdc_);
  ASSERT_NE(rc_, nullptr);
  ASSERT_TRUE(wglMakeCurrent(hdc_, rc_));
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Blue everywhere, a red column 0 drawn as triangles, a green last column
// drawn as pixels, and column 0 copied to column 1: read back through the
// generic fetch, and shown on the screen by the swap.
TEST_P(MemoryRows, EveryPathStepsTheSameRows) {
  const int width = GetParam();
  Open(width);
  PIXELFORMATDESCRIPTOR pfd;
  ASSERT_TRUE(DescribePixelFormat(hdc_, 3, sizeof pfd, &pfd));
  ASSERT_EQ(pfd.cColorBits, 24);
  ASSERT_TRUE(pfd.dwFlags & PFD_DOUBLEBUFFER);
  // Only the back buffer's surface is refused: the screen stays to swap to.
  PlatformArmFault(PlatformFault{"CreateSurface", "offscreen", 0, 0, 0});
  rc_ = wglCreateContext(hdc_);
  ASSERT_NE(rc_, nullptr);
  ASSERT_TRUE(wglMakeCurrent(hdc_, rc_));
  ASSERT_GT(PlatformFaultsFired("CreateSurface"), 0u) << "the back buffer took a surface";
  UsePixelCoordinates(width, kHeight);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 0, 0);
  glBegin(GL_QUADS);
  glVertex2f(0, 0);
  glVertex2f(1, 0);
  glVertex2f(1, kHeight);
  glVertex2f(0, kHeight);
  glEnd();
  std::vector<GLubyte> green(size_t(kHeight) * 3);
  for (size_t i = 0; i < green.size(); i += 3) green[i + 1] = 0xFF;
  glRasterPos2i(width - 1, 0);
  glDrawPixels(1, kHeight, GL_RGB, GL_UNSIGNED_BYTE, green.data());
  if (width >= 3) {
    glRasterPos2i(1, 0);
    glCopyPixels(0, 0, 1, kHeight, GL_COLOR);
  }
  glFinish();
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  std::vector<unsigned> expected(size_t(width) * kHeight, kBlue);
  for (int y = 0; y < kHeight; y++) {
    unsigned *row = &expected[size_t(y) * width];
    row[0] = kRed;
    if (width >= 3) row[1] = kRed;
    row[width - 1] = kGreen;
  }
  std::vector<GLubyte> read(size_t(width) * kHeight * 3, 0x5A);
  glReadPixels(0, 0, width, kHeight, GL_RGB, GL_UNSIGNED_BYTE, read.data());
  int wrong = 0;
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < width; x++) {
      const GLubyte *p = &read[(size_t(y) * width + x) * 3];
      const unsigned got = 0xFF000000u | unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
      const unsigned want = expected[size_t(y) * width + x];
      if (got != want && wrong++ < 4)
        ADD_FAILURE() << "read back at (" << x << ", " << y << "): " << std::hex << got
                      << " instead of " << want;
    }
  EXPECT_EQ(wrong, 0);

  ASSERT_TRUE(SwapBuffers(hdc_));
  std::vector<unsigned> shown(size_t(width) * kHeight);
  ASSERT_TRUE(DesktopReadWindow(hwnd_, 0, 0, width, kHeight, shown.data()));
  wrong = 0;
  for (int row = 0; row < kHeight; row++)  // the screen's rows run top down
    for (int x = 0; x < width; x++) {
      const unsigned got = shown[size_t(row) * width + x] | 0xFF000000u;
      const unsigned want = expected[size_t(kHeight - 1 - row) * width + x];
      if (got != want && wrong++ < 4)
        ADD_FAILURE() << "shown at (" << x << ", " << row << " from the top): " << std::hex
                      << got << " instead of " << want;
    }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, MemoryRows, testing::Values(1, 2, 3, 4, 5),
                         [](const testing::TestParamInfo<int> &info) {
                           return "Width" + std::to_string(info.param);
                         });

}  // namespace
