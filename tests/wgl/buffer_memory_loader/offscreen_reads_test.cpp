// Reads of a window's front buffer where the window hangs off the screen:
// pixels off the screen read as 0 and nothing past the screen's memory is
// read, for every kind whose memory is the screen (the DCI primary and the
// DirectDraw primary of the software-only device, the SiS device's primary),
// through the colour-index and RGB read paths and glCopyPixels. Video
// memory is made small, so a row read below the screen faults.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/support/loader_windows.h"

namespace {

constexpr int kScreenW = 1024, kScreenH = 768;
constexpr GLint kClearIndex = 5;

enum class Read { Luminance, Index, Rgb, CopyRgb, CopyIndex };

struct ReachCase {
  const char *name;
  const char *driver;     // null: the SiS device's library
  const char *bufferSet;  // VLX_SOFT_BUFFER_SET, or null
  int display, format;
  int x, y, w, h;         // the window on the screen
  DWORD videoMemory;  // 0: as it is (surfaces of the DirectDraw set fill it)
  Read read;
  GLint indexOffset;
  int rx, ry, rw, rh;  // the rectangle read or copied, in window coordinates
};

// The fuzzer's two programs first (rows 567 to 705 of a window reaching
// 1129 rows below the screen), then rectangles across the screen's bottom
// and right edges, on every kind whose memory is the screen.
const ReachCase kCases[] = {
    {"DciIndexBelowAsFound", VLX_SOFT_DRIVER_PATH, "dci", 8, 6, 190, 397, 640, 1500, 1u << 20,
     Read::Luminance, 0, 61, 567, 181, 139},
    {"DciRgbBelowAsFound", VLX_SOFT_DRIVER_PATH, "dci", 16, 1, 190, 397, 640, 1500, 2u << 20,
     Read::Rgb, 1, 61, 567, 181, 139},
    {"DciIndexAcrossBottom", VLX_SOFT_DRIVER_PATH, "dci", 8, 6, 190, 397, 640, 1500, 1u << 20,
     Read::Index, 0, 20, 1100, 40, 60},
    {"DciRgbAcrossBottom", VLX_SOFT_DRIVER_PATH, "dci", 16, 1, 190, 397, 640, 1500, 2u << 20,
     Read::Rgb, 0, 20, 1100, 40, 60},
    {"DciRgbAcrossRight", VLX_SOFT_DRIVER_PATH, "dci", 16, 1, 1000, 700, 60, 68, 2u << 20,
     Read::Rgb, 0, 10, 0, 40, 68},
    {"DciIndexAcrossRight", VLX_SOFT_DRIVER_PATH, "dci", 8, 6, 1000, 700, 60, 68, 1u << 20,
     Read::Index, 0, 10, 0, 40, 68},
    {"DciCopyRgbFromBelow", VLX_SOFT_DRIVER_PATH, "dci", 16, 1, 190, 397, 640, 1500, 2u << 20,
     Read::CopyRgb, 0, 20, 1100, 40, 60},
    {"DciCopyIndexFromBelow", VLX_SOFT_DRIVER_PATH, "dci", 8, 6, 190, 397, 640, 1500, 1u << 20,
     Read::CopyIndex, 0, 20, 1100, 40, 60},
    {"PrimaryRgbAcrossBottom", VLX_SOFT_DRIVER_PATH, "ddraw", 16, 1, 190, 397, 640, 1500,
     0, Read::Rgb, 1, 20, 1100, 40, 60},
    {"PrimaryRgbAcrossRight", VLX_SOFT_DRIVER_PATH, "ddraw", 16, 1, 1000, 700, 60, 68, 0,
     Read::Rgb, 0, 10, 0, 40, 68},
    {"PrimaryIndexAcrossBottom", VLX_SOFT_DRIVER_PATH, "ddraw", 8, 6, 190, 397, 640, 1500,
     0, Read::Index, 0, 20, 1100, 40, 60},
    {"SiSRgbAcrossBottom", nullptr, nullptr, 16, 1, 190, 397, 640, 1500, 0, Read::Rgb, 1,
     20, 1100, 40, 60},
    {"SiSCopyRgbFromRight", nullptr, nullptr, 16, 1, 1000, 700, 60, 68, 0, Read::CopyRgb,
     0, 10, 0, 20, 68},
};

void PrintTo(const ReachCase &c, std::ostream *os) { *os << c.name; }

class OffscreenReads : public testing::TestWithParam<ReachCase> {
 protected:
  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    if (rc_ != nullptr) wglDeleteContext(rc_);
    if (hwnd_ != nullptr) {
      ReleaseDC(hwnd_, hdc_);
      DestroyWindow(hwnd_);
    }
    VlxGlUnloadDriver();
    unsetenv("VLX_GL_DRIVER");
    unsetenv("VLX_SOFT_BUFFER_SET");
    PlatformSetVideoMemorySize(8u << 20);
    DesktopSetDisplayMode(16, kScreenW, kScreenH);
  }

  // Whether window pixel (x, y), rows counted from the bottom, is on the
  // screen.
  bool OnScreen(int x, int y) const {
    const ReachCase &c = GetParam();
    const int sx = c.x + x, sy = c.y + (c.h - 1 - y);
    return sx >= 0 && sy >= 0 && sx < kScreenW && sy < kScreenH;
  }

  HWND hwnd_ = nullptr;
  HDC hdc_ = nullptr;
  HGLRC rc_ = nullptr;
};

TEST_P(OffscreenReads, PixelsOffTheScreenReadAsZero) {
  const ReachCase &c = GetParam();
  if (c.driver != nullptr) setenv("VLX_GL_DRIVER", c.driver, 1);
  if (c.bufferSet != nullptr) setenv("VLX_SOFT_BUFFER_SET", c.bufferSet, 1);
  ASSERT_TRUE(DesktopSetDisplayMode(c.display, kScreenW, kScreenH));
  hwnd_ = DesktopCreateWindow(c.x, c.y, c.w, c.h);
  ASSERT_NE(hwnd_, nullptr);
  hdc_ = GetDC(hwnd_);
  PIXELFORMATDESCRIPTOR pfd;
  memset(&pfd, 0, sizeof pfd);
  ASSERT_TRUE(SetPixelFormat(hdc_, c.format, &pfd));
  ASSERT_TRUE(DescribePixelFormat(hdc_, c.format, sizeof pfd, &pfd));
  const bool index = pfd.iPixelType == PFD_TYPE_COLORINDEX;
  ASSERT_EQ(index, c.read == Read::Luminance || c.read == Read::Index || c.read == Read::CopyIndex);
  rc_ = wglCreateContext(hdc_);
  ASSERT_NE(rc_, nullptr);
  ASSERT_TRUE(wglMakeCurrent(hdc_, rc_));
  if (c.videoMemory != 0) {
    ASSERT_TRUE(PlatformSetVideoMemorySize(c.videoMemory));
  }

  UsePixelCoordinates(c.w, c.h);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glDrawBuffer(GL_FRONT);
  glReadBuffer(GL_FRONT);
  glClearIndex(GLfloat(kClearIndex));
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glPixelTransferi(GL_INDEX_OFFSET, c.indexOffset);

  // What each pixel of the rectangle gives: the cleared value on the
  // screen, 0 off it. Copies land at the window's top left corner, which
  // is on the screen, and are read from there.
  const size_t count = size_t(c.rw) * size_t(c.rh);
  std::vector<GLuint> got(count, 0xA5A5A5A5u);
  int fromX = c.rx, fromY = c.ry;
  if (c.read == Read::CopyRgb || c.read == Read::CopyIndex) {
    glPixelTransferi(GL_INDEX_OFFSET, 0);
    glRasterPos2i(0, c.h - c.rh);
    glCopyPixels(c.rx, c.ry, c.rw, c.rh, GL_COLOR);
    fromX = 0, fromY = c.h - c.rh;
  }
  switch (c.read) {
    case Read::Luminance:
      glReadPixels(fromX, fromY, c.rw, c.rh, GL_LUMINANCE, GL_UNSIGNED_BYTE, got.data());
      break;
    case Read::Index:
    case Read::CopyIndex:
      glReadPixels(fromX, fromY, c.rw, c.rh, GL_COLOR_INDEX, GL_UNSIGNED_INT, got.data());
      break;
    case Read::Rgb:
    case Read::CopyRgb:
      glReadPixels(fromX, fromY, c.rw, c.rh, GL_RGBA, GL_UNSIGNED_BYTE, got.data());
      break;
  }
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  int wrong = 0, off = 0;
  for (int j = 0; j < c.rh; j++)
    for (int i = 0; i < c.rw; i++) {
      const bool on = OnScreen(c.rx + i, c.ry + j);
      off += on ? 0 : 1;
      GLuint want;
      if (c.read == Read::Luminance) {
        // Luminance is checked where it is 0: the cleared index's depends on
        // the maps.
        if (on) continue;
        want = 0;
        const GLubyte byte = reinterpret_cast<const GLubyte *>(got.data())[size_t(j) * c.rw + i];
        if (byte != want && wrong++ < 4)
          ADD_FAILURE() << "(" << c.rx + i << ", " << c.ry + j << ") off the screen read as "
                        << int(byte);
        continue;
      }
      // A read gives 0 in every component, alpha too; a copy stores that
      // as black, which reads back opaque.
      if (index)
        want = on ? GLuint(kClearIndex + c.indexOffset) : GLuint(c.indexOffset);
      else
        want = on ? 0xFFFFFFFFu : c.read == Read::CopyRgb ? 0xFF000000u : 0u;
      const GLuint g = got[size_t(j) * c.rw + i];
      if (g != want && wrong++ < 4)
        ADD_FAILURE() << "(" << c.rx + i << ", " << c.ry + j << ")"
                      << (on ? " on" : " off") << " the screen read as " << std::hex << g
                      << " instead of " << want;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(off, 0) << "the rectangle lies on the screen";
}

INSTANTIATE_TEST_SUITE_P(Kinds, OffscreenReads, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReachCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
