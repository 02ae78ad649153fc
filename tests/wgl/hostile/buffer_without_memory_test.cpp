// Buffers that get no memory while the platform refuses both their lock and
// the block a refused lock draws into instead: every road of drawing writes
// nowhere, none through a null base, and once the platform gives again the
// window draws as before.
#include <stdlib.h>

#include <functional>
#include <vector>

#include "platform/control.h"
#include "tests/wgl/hostile/hostile_fixture.h"

namespace {

// Adds nothing to HostileTest; it exists to name the parameterised tests.
class BufferWithoutMemory : public HostileTest {};

// Each lambda reaches the buffers a different way: a clear of all three, immediate triangles, a
// vertex-array strip of 5 vertices from 10 floats, lines and a point, pixel operations, and the
// accumulation buffer. Built once and shared by both tests.
const std::vector<std::function<void()>> &Roads() {
  static const std::vector<std::function<void()>> roads = {
      [] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); },
      [] {
        glBegin(GL_TRIANGLES);
        glColor3f(1, 0, 0);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(0, 1);
        glEnd();
      },
      [] {
        const GLfloat xy[] = {-1, -1, 1, -1, -1, 1, 1, 1, 0, 0.5f};
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, xy);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 5);
        glDisableClientState(GL_VERTEX_ARRAY);
      },
      [] {
        glBegin(GL_LINES);
        glVertex2f(-1, -1);
        glVertex2f(1, 1);
        glEnd();
        glBegin(GL_POINTS);
        glVertex2f(0, 0);
        glEnd();
      },
      [] {
        // Zeroed so glDrawPixels has defined data; the read-back then overwrites it.
        GLubyte pixels[8 * 8 * 4] = {};
        glRasterPos2f(-0.5f, -0.5f);
        glDrawPixels(8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glCopyPixels(0, 0, 8, 8, GL_COLOR);
        glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        const GLubyte bits[8] = {0xFF, 0x81, 0xBD, 0xA5, 0xA5, 0xBD, 0x81, 0xFF};
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glBitmap(8, 8, 0, 0, 1, 1, bits);
      },
      [] {
        // Needs an accumulation buffer, which both tests' format searches require.
        glAccum(GL_LOAD, 1.0f);
        glAccum(GL_ACCUM, 0.5f);
        glAccum(GL_RETURN, 1.0f);
      },
  };
  return roads;
}

// For each kind of buffering, draws once, runs every road while the lock and both allocators are
// refused, drains the errors, then expects the scene to draw as before.
TEST_P(BufferWithoutMemory, DrawsNowhereAndComesBack) {
  const struct {
    const char *name;
    bool doubleBuffer;
  } windows[] = {{"double-buffered", true}, {"single-buffered", false}};
  for (const auto &w : windows) {
    SCOPED_TRACE(w.name);
    GlWindow win;
    HDC hdc = nullptr;
    {
      // A format with every buffer, accumulation included.
      win.hwnd = OpenPaintedWindow(40, 40, 64, 48);
      hdc = GetDC(win.hwnd);
      PIXELFORMATDESCRIPTOR pfd;
      // The return is the count of formats, numbered from 1.
      const int count = DescribePixelFormat(hdc, 1, sizeof pfd, &pfd);
      int format = 0;
      // Stops at the first match, leaving pfd holding that format's descriptor for SetPixelFormat.
      for (int i = 1; i <= count && format == 0; i++) {
        DescribePixelFormat(hdc, i, sizeof pfd, &pfd);
        if ((pfd.dwFlags & PFD_DRAW_TO_WINDOW) && pfd.iPixelType == PFD_TYPE_RGBA &&
            bool(pfd.dwFlags & PFD_DOUBLEBUFFER) == w.doubleBuffer && pfd.cAccumBits &&
            pfd.cStencilBits && pfd.cDepthBits)
          format = i;
      }
      ASSERT_NE(format, 0);
      ASSERT_TRUE(SetPixelFormat(hdc, format, &pfd));
      win.hdc = hdc;
      win.pfd = pfd;
      win.context = wglCreateContext(hdc);
      ASSERT_NE(win.context, nullptr);
      ASSERT_TRUE(wglMakeCurrent(hdc, win.context));
    }
    DrawAndShow(win, 64, 48);
    for (size_t road = 0; road < Roads().size(); road++) {
      SCOPED_TRACE(::testing::Message() << "road " << road);
      // All three are refused together, so no road can fall back on another source of memory.
      PlatformArmFault({"Lock", nullptr, 0, 0, 0});
      PlatformArmFault({"GlobalAlloc", nullptr, 0, 0, 0});
      PlatformArmFault({"HeapAlloc", nullptr, 0, 0, 0});
      Roads()[road]();
      // Finished inside the fault window so queued work also runs while memory is refused.
      glFinish();
      PlatformClearFaults();
      // Errors from refused roads are expected; drained so none is blamed on the next road.
      while (glGetError() != GL_NO_ERROR) {
      }
    }
    DrawAndShow(win, 64, 48);
    EXPECT_TRUE(ShowsScene(win, 64, 48));
    wglMakeCurrent(nullptr, nullptr);
    EXPECT_TRUE(wglDeleteContext(win.context));
    ReleaseDC(win.hwnd, hdc);
  }
}

// An allocation that fails while the display changes under a bound context
// (each allocation in turn), on a window of the DCI buffer set with 15 depth
// bits forced, on a window of DirectDraw surfaces, and on a memory DC: every
// road afterwards draws into memory or nowhere.
TEST_P(BufferWithoutMemory, AnAllocationFailedAtADisplayChange) {
  // softOnly skips the case on the other device, dci and forceZ set environment variables before
  // the context is made, memoryDC draws into a DIB section, and toDisplay is the depth the display
  // changes to.
  struct Case {
    const char *name;
    bool softOnly;
    bool dci;
    const char *forceZ;
    bool memoryDC;
    int toDisplay;
  };
  const Case cases[] = {
      {"DCI buffer set, 15 depth bits forced", true, true, "15", false, 32},
      {"DirectDraw surfaces", false, false, nullptr, false, 16},
      {"memory DC", true, false, nullptr, true, 32},
  };
  for (const Case &c : cases) {
    if (c.softOnly && !Soft()) continue;
    // Twelve runs, the trace naming allocation k as the one refused during the display change.
    for (unsigned k = 0; k < 12; k++) {
      SCOPED_TRACE(::testing::Message() << c.name << ", allocation " << k << " fails");
      // Each run starts from a 16-bit display.
      SetDisplay(16);
      if (c.dci) setenv("VLX_SOFT_BUFFER_SET", "dci", 1);
      if (c.forceZ) setenv("GLFORCEZBITS", c.forceZ, 1);
      HWND hwnd = nullptr;
      HDC hdc = nullptr;
      HBITMAP bitmap = nullptr;
      HGDIOBJ previous = nullptr;
      // A 40 x 30, 32-bit DIB is selected in; the previous object is kept so it can be reselected
      // before deleting the bitmap.
      if (c.memoryDC) {
        hdc = CreateCompatibleDC(nullptr);
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = 40;
        header.biHeight = 30;
        header.biPlanes = 1;
        header.biBitCount = 32;
        void *bits = nullptr;
        bitmap = CreateDIBSection(hdc, reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS,
                                  &bits, nullptr, 0);
        previous = SelectObject(hdc, bitmap);
      } else {
        hwnd = DesktopCreateWindow(40, 40, 64, 48);
        hdc = GetDC(hwnd);
      }
      PIXELFORMATDESCRIPTOR pfd;
      const DWORD want = c.memoryDC ? PFD_DRAW_TO_BITMAP : PFD_DRAW_TO_WINDOW;
      const int count = DescribePixelFormat(hdc, 1, sizeof pfd, &pfd);
      int format = 0;
      for (int i = 1; i <= count && format == 0; i++) {
        DescribePixelFormat(hdc, i, sizeof pfd, &pfd);
        if ((pfd.dwFlags & want) && pfd.iPixelType == PFD_TYPE_RGBA && pfd.cAccumBits)
          format = i;
      }
      ASSERT_NE(format, 0);
      ASSERT_TRUE(SetPixelFormat(hdc, format, &pfd));
      HGLRC rc = wglCreateContext(hdc);
      ASSERT_NE(rc, nullptr);
      ASSERT_TRUE(wglMakeCurrent(hdc, rc));
      // The roads run once before the fault so the buffers are in use when the display changes,
      // and again after it with memory given.
      for (const auto &road : Roads()) road();
      PlatformArmFault({"GlobalAlloc", nullptr, k, 1, 0});
      EXPECT_TRUE(DesktopSetDisplayMode(c.toDisplay, 1024, 768));
      DesktopPumpMessages();
      PlatformClearFaults();
      for (const auto &road : Roads()) road();
      glFinish();
      while (glGetError() != GL_NO_ERROR) {
      }
      wglMakeCurrent(nullptr, nullptr);
      EXPECT_TRUE(wglDeleteContext(rc));
      if (c.memoryDC) {
        SelectObject(hdc, previous);
        DeleteObject(bitmap);
        DeleteDC(hdc);
      } else {
        ReleaseDC(hwnd, hdc);
        DestroyWindow(hwnd);
      }
      // Unset every run so no case inherits another's setting.
      unsetenv("VLX_SOFT_BUFFER_SET");
      unsetenv("GLFORCEZBITS");
    }
  }
}

VLX_ON_BOTH_DEVICES(BufferWithoutMemory);

}  // namespace
