// Display-mode changes through the loader, on the SiS device and the
// software-only one: after any sequence of modes a window draws again once
// its next drawing, binding or swap asks, also when a surface could not be
// made again at a change; and the pixel-format list follows the display
// where no window hears of the change (a process with memory DCs only) or
// where the change reports the same bits per pixel (16 to 15 bits).
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/control.h"
#include "tests/support/loader_windows.h"

namespace {

constexpr int kW = 40, kH = 30;

void UseDriver(const char *driver) {
  if (driver != nullptr) setenv("VLX_GL_DRIVER", driver, 1);
}

// Closes what a test opened and leaves the display as the other tests
// expect it.
void CloseDriver() {
  VlxGlUnloadDriver();
  unsetenv("VLX_GL_DRIVER");
  DesktopSetDisplayMode(16, 1024, 768);
  PlatformClearFaults();
}

void SetDisplay(int bits) {
  ASSERT_TRUE(DesktopSetDisplayMode(bits, 1024, 768));
  DesktopPumpMessages();
}

// ---- A window draws again ----

struct SequenceCase {
  const char *name;
  const char *driver;  // null: the SiS device's library
  int display;         // the display the window and its format were made on
  std::vector<int> modes;  // shown in turn, each with a frame drawn
  // A surface kind whose next re-creation is refused once after the last
  // mode (out of video memory), or none.
  const char *refused;
};

const SequenceCase kSequences[] = {
    {"SoftThroughSmallerPixels", VLX_SOFT_DRIVER_PATH, 32, {16, 15, 32}, nullptr},
    {"SoftThroughEveryDepth", VLX_SOFT_DRIVER_PATH, 32, {15, 24, 16, 32}, nullptr},
    {"SoftBackSurfaceRefused", VLX_SOFT_DRIVER_PATH, 32, {16, 15, 32}, "offscreen"},
    {"SoftDepthSurfaceRefused", VLX_SOFT_DRIVER_PATH, 32, {16, 32}, "zbuffer"},
    {"SoftScreenRefused", VLX_SOFT_DRIVER_PATH, 32, {16, 32}, "primary"},
    {"SiSThroughLargerPixels", nullptr, 16, {32, 16}, nullptr},
    {"SiSThroughEveryDepth", nullptr, 16, {32, 15, 24, 16}, nullptr},
    {"SiSBackSurfaceRefused", nullptr, 16, {32, 15, 16}, "offscreen"},
    {"SiSDepthSurfaceRefused", nullptr, 16, {32, 16}, "zbuffer"},
    {"SiSScreenRefused", nullptr, 16, {24, 16}, "primary"},
};

class WindowAfterModes : public LoaderWindows,
                         public testing::WithParamInterface<SequenceCase> {
 protected:
  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    if (rc_ != nullptr) wglDeleteContext(rc_);
    LoaderWindows::TearDown();
    CloseDriver();
  }

  // Double-buffered windows with a depth buffer in the display's colour
  // depth, a context current on the first.
  void Open(const SequenceCase &c) {
    UseDriver(c.driver);
    OpenWindows(kW, kH, 16, 0, c.display);
    rc_ = wglCreateContext(hdc_[0]);
    ASSERT_NE(rc_, nullptr);
    ASSERT_TRUE(wglMakeCurrent(hdc_[0], rc_));
  }

  // A red frame with a green square in the middle, nearer than a blue one
  // drawn after it: the window shows the square only when the colour and
  // depth buffers both work. True when it does.
  bool Frame() {
    UsePixelCoordinates(kW, kH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClearColor(1, 0, 0, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    auto square = [](GLfloat z) {
      glBegin(GL_QUADS);
      glVertex3f(10, 8, z);
      glVertex3f(30, 8, z);
      glVertex3f(30, 22, z);
      glVertex3f(10, 22, z);
      glEnd();
    };
    glColor3f(0, 1, 0);
    square(0.5f);  // window depth 0.25
    glColor3f(0, 0, 1);
    square(0.0f);  // 0.5: behind it
    SwapBuffers(hdc_[0]);
    std::vector<unsigned> argb(size_t(kW) * kH);
    if (!DesktopReadWindow(hwnd_[0], 0, 0, kW, kH, argb.data())) return false;
    const unsigned middle = argb[size_t(15) * kW + 20], corner = argb[size_t(2) * kW + 2];
    auto channel = [](unsigned pixel, int shift) { return (pixel >> shift) & 0xFF; };
    return channel(middle, 8) > 200 && channel(middle, 16) < 60 && channel(middle, 0) < 60 &&
           channel(corner, 16) > 200 && channel(corner, 8) < 60;
  }

  HGLRC rc_ = nullptr;
};

TEST_P(WindowAfterModes, DrawsAgainOnceItsNextFrameAsks) {
  const SequenceCase &c = GetParam();
  Open(c);
  ASSERT_TRUE(Frame()) << "before any change";
  for (int bits : c.modes) {
    SetDisplay(bits);
    Frame();  // whatever the mode lets it show
  }
  ASSERT_EQ(c.modes.back(), c.display);
  if (c.refused != nullptr) {
    SetDisplay(c.modes.end()[-2]);
    SetDisplay(c.display);
    PlatformArmFault({"CreateSurface", c.refused, 0, 1, 0});
    Frame();  // the surface could not be made again: nothing to show yet
    EXPECT_EQ(PlatformFaultsFired("CreateSurface"), 1u);
    PlatformClearFaults();
  }
  EXPECT_TRUE(Frame()) << "the next frame";
  EXPECT_TRUE(Frame()) << "and the one after";
  // A binding asks again, and finds everything in place.
  ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
  ASSERT_TRUE(wglMakeCurrent(hdc_[0], rc_));
  EXPECT_TRUE(Frame()) << "after binding again";
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Sequences, WindowAfterModes, testing::ValuesIn(kSequences),
                         [](const testing::TestParamInfo<SequenceCase> &info) {
                           return std::string(info.param.name);
                         });

// ---- The pixel-format list follows the display ----

struct ListCase {
  const char *name;
  const char *driver;
};

const ListCase kListCases[] = {
    {"SiS", nullptr},
    {"Soft", VLX_SOFT_DRIVER_PATH},
};

class FormatListAfterModes : public testing::TestWithParam<ListCase> {
 protected:
  void TearDown() override {
    for (HDC dc : memoryDCs_) DeleteDC(dc);
    for (HBITMAP bitmap : bitmaps_) DeleteObject(bitmap);
    if (hwnd_ != nullptr) {
      ReleaseDC(hwnd_, hdc_);
      DestroyWindow(hwnd_);
    }
    CloseDriver();
  }

  // A memory DC holding a bitmap in the screen's format of the moment.
  HDC MemoryDC() {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    memoryDCs_.push_back(dc);
    bitmaps_.push_back(bitmap);
    return dc;
  }

  // The formats a DC is offered: colour bits, green bits and flags of each.
  static std::vector<std::string> Formats(HDC hdc) {
    PIXELFORMATDESCRIPTOR pfd;
    const int count = DescribePixelFormat(hdc, 1, sizeof pfd, &pfd);
    std::vector<std::string> formats;
    for (int i = 1; i <= count; ++i) {
      if (!DescribePixelFormat(hdc, i, sizeof pfd, &pfd)) break;
      formats.push_back(std::to_string(pfd.cColorBits) + "/" + std::to_string(pfd.cGreenBits) +
                        "/" + std::to_string(pfd.dwFlags));
    }
    return formats;
  }

  std::vector<HDC> memoryDCs_;
  std::vector<HBITMAP> bitmaps_;
  HWND hwnd_ = nullptr;
  HDC hdc_ = nullptr;
};

// No window, so no window hook hears of the change: the list of the next
// request is the new display's, the one a process that starts now gets.
TEST_P(FormatListAfterModes, MemoryDCsAloneSeeTheNewDisplay) {
  UseDriver(GetParam().driver);
  for (int bits : {16, 32, 15, 24, 16}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    SetDisplay(bits);
    const std::vector<std::string> seen = Formats(MemoryDC());
    ASSERT_FALSE(seen.empty());
    VlxGlUnloadDriver();  // a fresh process's view of the same display
    EXPECT_EQ(seen, Formats(MemoryDC()));
  }
}

// 15 bits are reported as 16 with other masks: the windows' hook sees the
// same mode, but the list must decode the new masks.
TEST_P(FormatListAfterModes, WindowsSeeFifteenBitMasks) {
  UseDriver(GetParam().driver);
  SetDisplay(16);
  hwnd_ = DesktopCreateWindow(10, 10, 20, 20);
  ASSERT_NE(hwnd_, nullptr);
  hdc_ = GetDC(hwnd_);
  PIXELFORMATDESCRIPTOR pfd;
  ASSERT_TRUE(DescribePixelFormat(hdc_, 1, sizeof pfd, &pfd));
  EXPECT_EQ(pfd.cGreenBits, 6);
  SetDisplay(15);
  ASSERT_TRUE(DescribePixelFormat(hdc_, 1, sizeof pfd, &pfd));
  EXPECT_EQ(pfd.cColorBits, 16);
  EXPECT_EQ(pfd.cGreenBits, 5);
  EXPECT_EQ(pfd.cGreenShift, 5);
  SetDisplay(16);
  ASSERT_TRUE(DescribePixelFormat(hdc_, 1, sizeof pfd, &pfd));
  EXPECT_EQ(pfd.cGreenBits, 6);
}

INSTANTIATE_TEST_SUITE_P(Devices, FormatListAfterModes, testing::ValuesIn(kListCases),
                         [](const testing::TestParamInfo<ListCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
