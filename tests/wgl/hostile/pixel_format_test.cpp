// A refused SetPixelFormat changes nothing: a bitmap format refused on a
// window leaves no drawable behind, and the window format set afterwards
// draws with its own buffers. Only the software-only device offers formats
// a window cannot take.
#include <vector>

#include "tests/wgl/e2e/e2e_scene.h"
#include "tests/wgl/hostile/hostile_fixture.h"

namespace {

class RefusedFormat : public HostileTest {
 protected:
  // The first RGBA format of `colorBits` (0: any) whose flags hold `with`
  // and lack `without`; 0 when there is none.
  int FormatWith(HDC hdc, DWORD with, DWORD without, int colorBits, PIXELFORMATDESCRIPTOR *pfd) {
    const int count = DescribePixelFormat(hdc, 1, sizeof *pfd, pfd);
    for (int i = 1; i <= count; i++) {
      if (!DescribePixelFormat(hdc, i, sizeof *pfd, pfd)) break;
      if ((pfd->dwFlags & with) == with && !(pfd->dwFlags & without) &&
          pfd->iPixelType == PFD_TYPE_RGBA && (colorBits == 0 || pfd->cColorBits == colorBits))
        return i;
    }
    return 0;
  }
};

TEST_P(RefusedFormat, ABitmapFormatRefusedOnAWindowLeavesNothingBehind) {
  for (int display : {16, 32}) {
    SCOPED_TRACE(::testing::Message() << display << "-bit display");
    SetDisplay(display);
    constexpr int kWidth = 64, kHeight = 48;
    GlWindow w;
    w.hwnd = OpenPaintedWindow(40, 40, kWidth, kHeight);
    ASSERT_NE(w.hwnd, nullptr);
    w.hdc = GetDC(w.hwnd);
    PIXELFORMATDESCRIPTOR bitmapOnly;
    const int refused = FormatWith(w.hdc, PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL,
                                   PFD_DRAW_TO_WINDOW, 0, &bitmapOnly);
    ASSERT_NE(refused, 0);
    EXPECT_FALSE(SetPixelFormat(w.hdc, refused, &bitmapOnly));
    EXPECT_EQ(GetPixelFormat(w.hdc), 0);
    EXPECT_EQ(wglCreateContext(w.hdc), nullptr) << "a window without a format takes no context";

    w.pixelFormat = FormatWith(w.hdc, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
                               0, display, &w.pfd);
    ASSERT_NE(w.pixelFormat, 0);
    ASSERT_TRUE(SetPixelFormat(w.hdc, w.pixelFormat, &w.pfd));
    EXPECT_EQ(GetPixelFormat(w.hdc), w.pixelFormat);
    w.context = wglCreateContext(w.hdc);
    ASSERT_NE(w.context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(w.hdc, w.context));
    DrawAndShow(w, kWidth, kHeight);
    EXPECT_TRUE(ShowsScene(w, kWidth, kHeight));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(wglDeleteContext(w.context));
    ReleaseDC(w.hwnd, w.hdc);
  }
}

INSTANTIATE_TEST_SUITE_P(Soft, RefusedFormat, ::testing::Values(E2eDriver::kSoft),
                         HostileDeviceName);

}  // namespace
