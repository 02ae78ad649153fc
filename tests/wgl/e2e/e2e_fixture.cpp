/*
 * Sets up and tears down the end-to-end GL tests on the simulated desktop. Each test starts with
 * the soft driver chosen, faults and debug output cleared and a 16-bit display, and ends with its
 * contexts, window DCs, windows and memory DCs released and the display and video memory back at
 * their defaults. OpenWindow finds an RGBA window format of the display's depth through
 * FindFormat, sets it, creates a context and makes it current. Each window is recorded in windows_
 * as soon as it exists, so TearDown frees it even when a later step fails. DrawAndShow draws the
 * shared scene, and ShowsScene compares the window with the reference program's image.
 */
#include "tests/wgl/e2e/e2e_fixture.h"

#include <stdlib.h>

#include "platform/control.h"
#include "platform/sis6326/sis6326.h"
#include "tests/wgl/e2e/e2e_scene.h"

namespace {

// 8 MiB; TearDown restores this, so a test that changes the video memory size leaves the next test
// unaffected.
constexpr DWORD kDefaultVideoMemory = 8u << 20;

}  // namespace

void E2eTest::SetUp() {
  // Most of these tests are about the generic formats and buffer kinds.
  UseDriver(E2eDriver::kSoft);
  // Cleared so that a buffer set chosen by an earlier test does not carry over.
  unsetenv("VLX_SOFT_BUFFER_SET");
  PlatformClearFaults();
  SetDisplay(16);
  PlatformClearDebugOutput();
}

void E2eTest::TearDown() {
  // Nothing is left current before the contexts are deleted below.
  wglMakeCurrent(nullptr, nullptr);
  for (GlWindow &w : windows_) {
    if (w.context) {
      EXPECT_TRUE(wglDeleteContext(w.context));
    }
    ReleaseDC(w.hwnd, w.hdc);
    DestroyWindow(w.hwnd);
  }
  for (HWND hwnd : plainWindows_) DestroyWindow(hwnd);
  for (HDC hdc : memoryDCs_) DeleteDC(hdc);
  // Runs only after every context and DC above is gone.
  VlxGlUnloadDriver();
  PlatformClearFaults();
  unsetenv("VLX_SOFT_BUFFER_SET");
  unsetenv("VLX_GL_DRIVER");
  // Back to SetUp's 16-bit default at 1024x768, whatever mode the test left.
  EXPECT_TRUE(DesktopSetDisplayMode(16, 1024, 768));
  EXPECT_TRUE(PlatformSetVideoMemorySize(kDefaultVideoMemory));
}

void E2eTest::UseDriver(E2eDriver driver) {
  // Unloads first, then names the soft driver by path in VLX_GL_DRIVER; any other choice leaves
  // the variable unset.
  VlxGlUnloadDriver();
  driver_ = driver;
  if (driver == E2eDriver::kSoft)
    setenv("VLX_GL_DRIVER", VLX_SOFT_DRIVER_PATH, 1);
  else
    unsetenv("VLX_GL_DRIVER");
}

void E2eTest::SetDisplay(int bitsPerPixel, int width, int height) {
  ASSERT_TRUE(DesktopSetDisplayMode(bitsPerPixel, width, height)) << bitsPerPixel << " bits";
  // Kept so OpenWindow asks for formats of the display's colour depth.
  displayBits_ = bitsPerPixel;
}

// Returns the 1-based index of the first RGBA format with all of flags plus PFD_SUPPORT_OPENGL,
// the same double-buffer choice and exactly the given colour and depth bits, or 0 when none
// matches.
int E2eTest::FindFormat(HDC hdc, DWORD flags, int colorBits, int depthBits,
                        PIXELFORMATDESCRIPTOR *pfd) {
  const DWORD wanted = flags | PFD_SUPPORT_OPENGL;
  // Describing format 1 yields the count. *pfd is overwritten on each pass, so on success it holds
  // the matched format and on failure the last one read.
  const int count = DescribePixelFormat(hdc, 1, sizeof *pfd, pfd);
  for (int i = 1; i <= count; i++) {
    if (!DescribePixelFormat(hdc, i, sizeof *pfd, pfd)) break;
    // The double-buffer bit is compared both ways, because wanted only requires bits to be set:
    // without this, a single-buffered request could match a double-buffered format.
    if ((pfd->dwFlags & wanted) == wanted &&
        (pfd->dwFlags & PFD_DOUBLEBUFFER) == (flags & PFD_DOUBLEBUFFER) &&
        pfd->iPixelType == PFD_TYPE_RGBA && pfd->cColorBits == colorBits &&
        pfd->cDepthBits == depthBits)
      return i;
  }
  return 0;
}

bool E2eTest::OpenWindow(int x, int y, int width, int height, bool doubleBuffer, int depthBits,
                         GlWindow *window) {
  // Pushed into windows_ right after GetDC so TearDown releases the DC and destroys the window
  // even if a step below fails. The copy is refreshed once the context exists, so TearDown deletes
  // that too.
  GlWindow w;
  w.hwnd = DesktopCreateWindow(x, y, width, height);
  // The comma operator records the failure and yields false.
  if (w.hwnd == nullptr) return ADD_FAILURE() << "DesktopCreateWindow", false;
  w.hdc = GetDC(w.hwnd);
  windows_.push_back(w);
  // Formats on a 15-bit display report 16 colour bits, so 15 is asked for as 16.
  const int colorBits = displayBits_ == 15 ? 16 : displayBits_;
  const DWORD flags = PFD_DRAW_TO_WINDOW | (doubleBuffer ? PFD_DOUBLEBUFFER : 0);
  w.pixelFormat = FindFormat(w.hdc, flags, colorBits, depthBits, &w.pfd);
  if (w.pixelFormat == 0)
    return ADD_FAILURE() << "no window format of " << colorBits << " colour and " << depthBits
                         << " depth bits, " << (doubleBuffer ? "double" : "single")
                         << "-buffered; last error " << GetLastError(),
           false;
  if (!SetPixelFormat(w.hdc, w.pixelFormat, &w.pfd))
    return ADD_FAILURE() << "SetPixelFormat " << w.pixelFormat << ": " << GetLastError(), false;
  w.context = wglCreateContext(w.hdc);
  windows_.back() = w;
  if (w.context == nullptr)
    return ADD_FAILURE() << "wglCreateContext: last error 0x" << std::hex << GetLastError(), false;
  if (!wglMakeCurrent(w.hdc, w.context))
    return ADD_FAILURE() << "wglMakeCurrent: last error 0x" << std::hex << GetLastError(), false;
  *window = w;
  // *window is written only when every step succeeded.
  return true;
}

// Fills the client area with 7-pixel horizontal stripes cycling through five colours; for example,
// height 20 gives stripes starting at rows 0, 7 and 14, the last one clipped. The window is
// tracked for TearDown.
HWND E2eTest::OpenPaintedWindow(int x, int y, int width, int height) {
  HWND hwnd = DesktopCreateWindow(x, y, width, height);
  if (hwnd == nullptr) return nullptr;
  plainWindows_.push_back(hwnd);
  HDC hdc = GetDC(hwnd);
  static const COLORREF kStripes[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                      RGB(255, 255, 255), RGB(128, 64, 32)};
  const int stripe = 7;
  for (int top = 0, i = 0; top < height; top += stripe, i++) {
    HBRUSH brush = CreateSolidBrush(kStripes[i % 5]);
    RECT r = {0, top, width, top + stripe};
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
  }
  ReleaseDC(hwnd, hdc);
  return hwnd;
}

HDC E2eTest::MemoryDC() {
  // Compatible with the screen; tracked even if creation failed, after the failure is recorded.
  HDC hdc = CreateCompatibleDC(nullptr);
  EXPECT_NE(hdc, nullptr);
  memoryDCs_.push_back(hdc);
  return hdc;
}

void E2eTest::DrawAndShow(const GlWindow &window, int viewportWidth, int viewportHeight) {
  DrawE2eScene(viewportWidth, viewportHeight);
  // A single-buffered window is drawn into directly, so there is nothing to swap.
  if (window.pfd.dwFlags & PFD_DOUBLEBUFFER) {
    EXPECT_TRUE(SwapBuffers(window.hdc));
  }
}

std::vector<uint32_t> E2eTest::ReadWindow(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  // Row-major ARGB of the whole client area; the vector is empty when the area is.
  std::vector<uint32_t> argb(size_t(client.right) * size_t(client.bottom));
  EXPECT_TRUE(DesktopReadWindow(hwnd, 0, 0, client.right, client.bottom, argb.data()));
  return argb;
}

::testing::AssertionResult E2eTest::ShowsScene(const GlWindow &window, int viewportWidth,
                                               int viewportHeight,
                                               const std::vector<RECT> &covered) {
  RECT client{};
  GetClientRect(window.hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(window.hwnd, &origin);
  const int width = client.right, height = client.bottom;
  std::vector<uint32_t> shown = ReadWindow(window.hwnd);
  // Converted to the format's native packing, so it can be compared with the reference under
  // ColorMask.
  for (uint32_t &p : shown) p = NativeFromArgb(p, window.pfd);
  // Window buffers run from the top of the screen down.
  std::vector<uint32_t> expected;
  std::string why;
  // The chip model follows the software rasterizer's exact rules, which the
  // generic path keeps; the fast path covers the same pixels but rounds and
  // dithers colours its own way, and is held to the generic path by the
  // path-agreement tests. Where the SiS device draws in software, it takes
  // the fast path as the reference does.
  const bool generic = driver_ == E2eDriver::kSiS && chipDraws_;
  // The top-down row order is the one expected.
  if (!DrawReference(RequestFor(window.pfd, width, height, viewportWidth, viewportHeight,
                                origin.x, origin.y, true),
                     &expected, &why, generic))
    return ::testing::AssertionFailure() << why;
  // The SiS device clears through the chip's 2D engine, which truncates and
  // does not dither: within one unit of the software clear.
  const PIXELFORMATDESCRIPTOR *oneUnit = driver_ == E2eDriver::kSiS ? &window.pfd : nullptr;
  ::testing::AssertionResult same =
      SameImage(expected, shown, width, height, ColorMask(window.pfd), covered, oneUnit);
  // Whatever the chip drew, it drew by the model's rules.
  const size_t violations = driver_ == E2eDriver::kSiS ? PlatformSiS6326Violations(nullptr, 0) : 0;
  // A matching image still fails when the chip model logged rule violations.
  if (same && violations != 0)
    return ::testing::AssertionFailure() << violations << " chip model violations";
  if (same) return same;
  // Say whether the other row order would have matched.
  std::vector<uint32_t> other;
  // On a mismatch, the bottom-up reference is drawn only to say in the message whether the row
  // order alone is wrong; it gets no one-unit tolerance.
  if (DrawReference(RequestFor(window.pfd, width, height, viewportWidth, viewportHeight,
                               origin.x, origin.y, false),
                    &other, &why, generic) &&
      SameImage(other, shown, width, height, ColorMask(window.pfd), covered))
    same << " (the bottom-up reference matches)";
  return same;
}
