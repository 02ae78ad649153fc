// Two desktop windows with a double-buffered 16-bit RGBA pixel format set
// on each, for programs that drive the driver through the loader as an
// application does. The display mode is set first; the driver is unloaded
// when the windows go.
#pragma once

#include <gtest/gtest.h>
#include <stddef.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/gdi.h"
#include "platform/vlxdesktop.h"

#include <GL/gl.h>

// One unit a pixel from the window's bottom left corner, no dithering.
inline void UsePixelCoordinates(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DITHER);
}

class LoaderWindows : public testing::Test {
 protected:
  // Windows of width x height, side by side; depthBits 0 asks for no depth,
  // stencilBits 0 for no stencil. The format's colour depth is the
  // display's.
  void OpenWindows(int width, int height, int depthBits, int stencilBits = 0,
                   int displayBits = 16) {
    ASSERT_TRUE(DesktopSetDisplayMode(displayBits, 1024, 768));
    for (int i = 0; i < 2; ++i) {
      hwnd_[i] = DesktopCreateWindow(10 + 100 * i, 10, width, height);
      ASSERT_NE(hwnd_[i], nullptr);
      hdc_[i] = GetDC(hwnd_[i]);
      PIXELFORMATDESCRIPTOR pfd = {};
      pfd.nSize = sizeof pfd;
      pfd.nVersion = 1;
      pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
      pfd.iPixelType = PFD_TYPE_RGBA;
      pfd.cColorBits = BYTE(displayBits);
      pfd.cDepthBits = BYTE(depthBits);
      pfd.cStencilBits = BYTE(stencilBits);
      const int format = ChoosePixelFormat(hdc_[i], &pfd);
      ASSERT_NE(format, 0);
      ASSERT_TRUE(SetPixelFormat(hdc_[i], format, &pfd));
    }
  }
  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    for (int i = 0; i < 2; ++i) {
      if (hwnd_[i] == nullptr) continue;
      ReleaseDC(hwnd_[i], hdc_[i]);
      DestroyWindow(hwnd_[i]);
    }
    if (!keepDriver_) VlxGlUnloadDriver();
  }

  HWND hwnd_[2] = {};
  HDC hdc_[2] = {};
  // A suite that keeps one driver loaded from case to case unloads it itself.
  bool keepDriver_ = false;
};

// The windows, with a context current on the first, drawing in pixel
// coordinates; `driver` names the driver library to load (null: the one
// the loader finds, the SiS device's).
class LoaderContext : public LoaderWindows {
 protected:
  void OpenContext(int width, int height, int depthBits = 0, int stencilBits = 0,
                   int displayBits = 16, const char *driver = nullptr) {
    if (driver != nullptr) {
      setenv("VLX_GL_DRIVER", driver, 1);
      setDriver_ = true;
    }
    OpenWindows(width, height, depthBits, stencilBits, displayBits);
    rc_ = wglCreateContext(hdc_[0]);
    ASSERT_NE(rc_, nullptr);
    ASSERT_TRUE(wglMakeCurrent(hdc_[0], rc_));
    UsePixelCoordinates(width, height);
  }
  // As OpenContext (on a 16-bit display unless asked otherwise), with every
  // pixel format's depth buffer made `depthBits` wide (GLFORCEZBITS), which
  // the context must report.
  void OpenContextWithDepth(int width, int height, int depthBits, int stencilBits,
                            const char *driver, int displayBits = 16) {
    setenv("GLFORCEZBITS", std::to_string(depthBits).c_str(), 1);
    setDepth_ = true;
    OpenContext(width, height, 16, stencilBits, displayBits, driver);
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    ASSERT_EQ(bits, depthBits);
  }
  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    if (rc_ != nullptr) wglDeleteContext(rc_);
    LoaderWindows::TearDown();
    if (setDriver_) unsetenv("VLX_GL_DRIVER");
    if (setDepth_) unsetenv("GLFORCEZBITS");
  }

  HGLRC rc_ = nullptr;

 private:
  bool setDriver_ = false;
  bool setDepth_ = false;
};

#ifdef VLX_SOFT_DRIVER_PATH

// The two driver libraries a test runs on.
struct LoaderDevice {
  const char *name;
  const char *driver;  // null: the SiS device's library
};
const LoaderDevice kLoaderDevices[] = {{"SiS", nullptr}, {"Soft", VLX_SOFT_DRIVER_PATH}};
inline void PrintTo(const LoaderDevice &d, std::ostream *os) { *os << d.name; }
inline std::string LoaderDeviceName(const testing::TestParamInfo<LoaderDevice> &info) {
  return info.param.name;
}

// A row of a test's table (a struct with a `name`) on one of the devices:
// OnEveryLoaderDevice(table) runs every row on both, named row_device.
template <typename Row>
struct OnLoaderDevice {
  Row row;
  LoaderDevice device;
};
template <typename Row>
void PrintTo(const OnLoaderDevice<Row> &c, std::ostream *os) {
  *os << c.row.name << " on " << c.device.name;
}
template <typename Row>
std::string OnLoaderDeviceName(const testing::TestParamInfo<OnLoaderDevice<Row>> &info) {
  return std::string(info.param.row.name) + "_" + info.param.device.name;
}
template <typename Row, size_t N>
std::vector<OnLoaderDevice<Row>> OnEveryLoaderDevice(const Row (&rows)[N]) {
  std::vector<OnLoaderDevice<Row>> cases;
  for (const Row &row : rows)
    for (const LoaderDevice &device : kLoaderDevices) cases.push_back({row, device});
  return cases;
}

// A context on the device of the parameter, with packed rows.
class LoaderDeviceContext : public LoaderContext,
                            public testing::WithParamInterface<LoaderDevice> {
 protected:
  void Open(int width, int height, int depthBits = 16, int stencilBits = 8) {
    OpenContext(width, height, depthBits, stencilBits, 16, GetParam().driver);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
  }
};

// One desktop window with an 8-bit colour-index format, for tests that
// define VLX_SOFT_DRIVER_PATH: the SiS device offers RGBA formats only, so
// the software-only device's driver is loaded. The display is 8 bits deep
// and the system palette gives every index its own red (index i shows as
// red i), so the shown colour names the index.
class LoaderIndexWindow : public testing::Test {
 protected:
  void OpenIndexWindow(int width, int height) {
    setenv("VLX_GL_DRIVER", VLX_SOFT_DRIVER_PATH, 1);
    ASSERT_TRUE(DesktopSetDisplayMode(8, 1024, 768));
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; i++) entries[i] = {BYTE(i), BYTE(255 - i), 0x40, 0};
    ASSERT_TRUE(DesktopSetSystemPalette(0, 256, entries));
    hwnd_ = DesktopCreateWindow(10, 10, width, height);
    ASSERT_NE(hwnd_, nullptr);
    hdc_ = GetDC(hwnd_);
  }
  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    if (rc_ != nullptr) {
      EXPECT_TRUE(wglDeleteContext(rc_));
    }
    if (hwnd_ != nullptr) {
      ReleaseDC(hwnd_, hdc_);
      DestroyWindow(hwnd_);
    }
    VlxGlUnloadDriver();
    unsetenv("VLX_GL_DRIVER");
    EXPECT_TRUE(DesktopSetDisplayMode(16, 1024, 768));
  }

  // A colour-index format of 8 bits, single- or double-buffered, made current.
  void UseIndexFormat(bool doubleBuffer) {
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL |
                  (doubleBuffer ? DWORD(PFD_DOUBLEBUFFER) : DWORD(0));
    pfd.iPixelType = PFD_TYPE_COLORINDEX;
    pfd.cColorBits = 8;
    const int format = ChoosePixelFormat(hdc_, &pfd);
    ASSERT_NE(format, 0);
    ASSERT_TRUE(DescribePixelFormat(hdc_, format, sizeof pfd, &pfd));
    ASSERT_EQ(pfd.iPixelType, PFD_TYPE_COLORINDEX);
    ASSERT_EQ(pfd.cColorBits, 8);
    ASSERT_EQ((pfd.dwFlags & PFD_DOUBLEBUFFER) != 0, doubleBuffer);
    ASSERT_TRUE(SetPixelFormat(hdc_, format, &pfd));
    rc_ = wglCreateContext(hdc_);
    ASSERT_NE(rc_, nullptr);
    ASSERT_TRUE(wglMakeCurrent(hdc_, rc_));
  }

  HWND hwnd_ = nullptr;
  HDC hdc_ = nullptr;
  HGLRC rc_ = nullptr;
};
#endif

// The surfaces locked and unlocked since the platform began recording.
inline std::string SurfaceLockRecord() {
  std::vector<char> text(PlatformSurfaceLockRecord(nullptr, 0));
  PlatformSurfaceLockRecord(text.data(), text.size());
  return std::string(text.data());
}

// `kind` is locked in the record and unlocked after.
inline void ExpectLockedAround(const std::string &record, const std::string &kind) {
  const size_t lock = record.find("lock " + kind + "\n");
  ASSERT_NE(lock, std::string::npos) << record;
  EXPECT_NE(record.find("unlock " + kind + "\n", lock), std::string::npos) << record;
}

