// A display change that no window hears of (the only window went, its
// context still current) still renumbers the pixel formats: a window opened
// afterwards is offered formats of the new display only, and one of them
// draws the scene as on a display that never changed.
#include "tests/wgl/hostile/hostile_fixture.h"

namespace {

class UnheardDisplayChange : public HostileTest {};

TEST_P(UnheardDisplayChange, WindowsOpenedAfterwardsGetFormatsOfTheNewDisplay) {
  for (int display : {24, 32, 15, 8, 16}) {
    SCOPED_TRACE(::testing::Message() << "16-bit display, then " << display);
    SetDisplay(16);
    GlWindow gone;
    ASSERT_TRUE(OpenWindow(30, 30, 40, 30, true, 16, &gone));
    DrawAndShow(gone, 40, 30);
    DestroyWindow(gone.hwnd);
    SetDisplay(display);
    glFinish();

    const HWND probe = OpenPaintedWindow(100, 100, 8, 8);
    HDC hdc = GetDC(probe);
    PIXELFORMATDESCRIPTOR pfd;
    const int count = DescribePixelFormat(hdc, 1, sizeof pfd, &pfd);
    const int colorBits = display == 15 ? 16 : display;
    int windowFormats = 0;
    for (int i = 1; i <= count; i++) {
      ASSERT_TRUE(DescribePixelFormat(hdc, i, sizeof pfd, &pfd));
      if (!(pfd.dwFlags & PFD_DRAW_TO_WINDOW)) continue;
      windowFormats++;
      EXPECT_EQ(pfd.cColorBits, colorBits) << "format " << i;
      if (display == 15) {
        EXPECT_EQ(pfd.cGreenBits, 5) << "format " << i;
      }
    }
    ReleaseDC(probe, hdc);
    // The SiS device draws to 16-bit displays only.
    EXPECT_EQ(windowFormats > 0, Soft() || colorBits == 16);
    if (display != 8 && windowFormats > 0) {
      GlWindow w;
      ASSERT_TRUE(OpenWindow(60, 40, 48, 36, true, 16, &w));
      DrawAndShow(w, 48, 36);
      EXPECT_TRUE(ShowsScene(w, 48, 36));
    }
    wglMakeCurrent(nullptr, nullptr);
  }
}

VLX_ON_BOTH_DEVICES(UnheardDisplayChange);

}  // namespace
