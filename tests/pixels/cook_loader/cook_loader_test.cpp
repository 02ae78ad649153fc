// Textured squares under GL_REPLACE, which the generated span may draw by
// copying a copy of the level made in the draw buffer's pixel format,
// through the loader on the software-only device: a texture shared between
// contexts whose buffers have 2 and 4 bytes a pixel, drawn, changed and
// redrawn from both, and one context's texture across display-mode
// changes. Each draw shows the texels, whatever copy another context or
// another mode made.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "tests/support/loader_windows.h"
#include "tests/support/textured_square.h"

namespace {

constexpr int kSide = 16, kW = 40, kH = 24;

// Texel i's component c, its top bits distinct across the texture.
GLubyte TexelByte(int i, int c, int salt) { return GLubyte((i * 37 + c * 101 + salt * 59) & 255); }
std::vector<GLubyte> Texels(int salt) {
  std::vector<GLubyte> t;
  for (int i = 0; i < kSide * kSide; i++)
    for (int c = 0; c < 3; c++) t.push_back(TexelByte(i, c, salt));
  return t;
}

void DefineTexture(GLuint name, int salt) {
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  const std::vector<GLubyte> t = Texels(salt);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kSide, kSide, 0, GL_RGB, GL_UNSIGNED_BYTE, t.data());
}

// The bound texture on a 16 x 16 square at (3, 4), texel centres on pixel
// centres, under GL_REPLACE without dither.
void DrawSquare(GLuint name) {
  UsePixelCoordinates(kW, kH);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_TEXTURE_2D);
  DrawTexturedSquare(3, 4, kSide);
  glDisable(GL_TEXTURE_2D);
  glFinish();
}

// The square drawn by the current context shows texels of `salt`: each
// channel within one step of the buffer's bits of the texel's byte.
void ExpectTexels(int salt, const char *where) {
  SCOPED_TRACE(where);
  GLint bits[3] = {};
  glGetIntegerv(GL_RED_BITS, &bits[0]);
  glGetIntegerv(GL_GREEN_BITS, &bits[1]);
  glGetIntegerv(GL_BLUE_BITS, &bits[2]);
  std::vector<GLubyte> rgb(kSide * kSide * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(3, 4, kSide, kSide, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  int wrong = 0;
  for (int i = 0; i < kSide * kSide; i++)
    for (int c = 0; c < 3; c++) {
      const int max = (1 << bits[c]) - 1;
      const int got = (rgb[size_t(3 * i + c)] * max + 127) / 255;
      const int want = TexelByte(i, c, salt) >> (8 - bits[c]);
      if (abs(got - want) > 1 && wrong++ < 4)
        ADD_FAILURE() << "texel " << i << " channel " << c << ": " << got << ", want " << want
                      << " of " << max;
    }
  EXPECT_EQ(wrong, 0);
}

class CookLoader : public testing::Test {
 protected:
  void SetUp() override { setenv("VLX_GL_DRIVER", VLX_SOFT_DRIVER_PATH, 1); }
  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    for (HGLRC rc : contexts_) wglDeleteContext(rc);
    if (window_ != nullptr) {
      ReleaseDC(window_, windowDC_);
      DestroyWindow(window_);
    }
    if (memoryDC_ != nullptr) {
      SelectObject(memoryDC_, previous_);
      DeleteObject(bitmap_);
      DeleteDC(memoryDC_);
    }
    VlxGlUnloadDriver();
    unsetenv("VLX_GL_DRIVER");
    EXPECT_TRUE(DesktopSetDisplayMode(16, 1024, 768));
  }
  // Sets the first format with these flags and colour bits on hdc.
  static bool SetFormat(HDC hdc, DWORD flags, int colorBits) {
    PIXELFORMATDESCRIPTOR pfd;
    const int n = DescribePixelFormat(hdc, 1, sizeof pfd, &pfd);
    for (int i = 1; i <= n; i++) {
      if (!DescribePixelFormat(hdc, i, sizeof pfd, &pfd)) return false;
      if ((pfd.dwFlags & flags) == flags && !(pfd.dwFlags & PFD_DOUBLEBUFFER) &&
          pfd.iPixelType == PFD_TYPE_RGBA && pfd.cColorBits == colorBits)
        return SetPixelFormat(hdc, i, &pfd) != FALSE;
    }
    return false;
  }
  HGLRC Context(HDC hdc) {
    HGLRC rc = wglCreateContext(hdc);
    if (rc != nullptr) contexts_.push_back(rc);
    return rc;
  }
  // A single-buffered window with a format of the display's depth.
  HDC OpenWindow(int displayBits) {
    window_ = DesktopCreateWindow(10, 10, kW, kH);
    if (window_ == nullptr) return nullptr;
    windowDC_ = GetDC(window_);
    return SetFormat(windowDC_, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, displayBits) ? windowDC_
                                                                                     : nullptr;
  }
  // A memory DC with a 16-bit 5-6-5 DIB section and a format for it.
  HDC OpenBitmap16() {
    memoryDC_ = CreateCompatibleDC(nullptr);
    struct {
      BITMAPINFOHEADER header;
      DWORD masks[3];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = kW;
    info.header.biHeight = kH;
    info.header.biPlanes = 1;
    info.header.biBitCount = 16;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0xF800, info.masks[1] = 0x07E0, info.masks[2] = 0x001F;
    void *bits = nullptr;
    bitmap_ = CreateDIBSection(memoryDC_, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS,
                               &bits, nullptr, 0);
    if (bitmap_ == nullptr) return nullptr;
    previous_ = SelectObject(memoryDC_, bitmap_);
    return SetFormat(memoryDC_, PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL, 16) ? memoryDC_
                                                                              : nullptr;
  }

  std::vector<HGLRC> contexts_;
  HWND window_ = nullptr;
  HDC windowDC_ = nullptr, memoryDC_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

TEST_F(CookLoader, ASharedTextureDrawsInFourAndTwoBytePixelsAlike) {
  ASSERT_TRUE(DesktopSetDisplayMode(32, 1024, 768));
  HDC wide = OpenWindow(32), narrow = OpenBitmap16();
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(narrow, nullptr);
  HGLRC a = Context(wide), b = Context(narrow);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(wglShareLists(a, b));
  ASSERT_TRUE(wglMakeCurrent(wide, a));
  DefineTexture(5, 1);
  DrawSquare(5);
  ExpectTexels(1, "four bytes, defined here");
  ASSERT_TRUE(wglMakeCurrent(narrow, b));
  DrawSquare(5);
  ExpectTexels(1, "two bytes, defined by the other");
  ASSERT_TRUE(wglMakeCurrent(wide, a));
  DrawSquare(5);
  ExpectTexels(1, "four bytes again");
  // Changed from the two-byte context: both see the change.
  ASSERT_TRUE(wglMakeCurrent(narrow, b));
  const std::vector<GLubyte> t = Texels(2);
  glBindTexture(GL_TEXTURE_2D, 5);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSide, kSide, GL_RGB, GL_UNSIGNED_BYTE, t.data());
  DrawSquare(5);
  ExpectTexels(2, "two bytes, changed here");
  ASSERT_TRUE(wglMakeCurrent(wide, a));
  DrawSquare(5);
  ExpectTexels(2, "four bytes, changed by the other");
}

TEST_F(CookLoader, AContextsTextureDrawsAcrossDisplayChanges) {
  ASSERT_TRUE(DesktopSetDisplayMode(16, 1024, 768));
  HDC hdc = OpenWindow(16);
  ASSERT_NE(hdc, nullptr);
  HGLRC rc = Context(hdc);
  ASSERT_NE(rc, nullptr);
  ASSERT_TRUE(wglMakeCurrent(hdc, rc));
  DefineTexture(5, 3);
  for (int bits : {16, 32, 16, 32}) {
    SCOPED_TRACE(testing::Message() << bits << "-bit display");
    ASSERT_TRUE(DesktopSetDisplayMode(bits, 1024, 768));
    DesktopPumpMessages();
    DrawSquare(5);
    ExpectTexels(3, "after the change");
  }
}

}  // namespace
