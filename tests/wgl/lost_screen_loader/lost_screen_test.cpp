// Windows drawn each on a thread of its own, through the loader on both
// devices, while the main thread loses the surfaces again and again, as when
// another program takes the display. Every window's front buffer is its
// rectangle of the screen's one surface: when that cannot be restored (as
// after a display-mode change) one window makes it again while the others
// still draw. Every thread must go on (a lost front buffer draws nothing,
// then follows the screen made again), and once the losses end each window
// shows its next frame. Under the page-guard heap a thread that reaches a
// released screen surface ends the program.
//
// VLX_LOST_SCREEN_ROUNDS sets how many times the surfaces are lost in each
// case (the long form: some thousands).
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loader_windows.h"

namespace {

constexpr int kThreads = 4;
constexpr int kSize = 64;
constexpr int kShortForm = 300;

int Rounds() {
  const char *text = getenv("VLX_LOST_SCREEN_ROUNDS");
  const int rounds = text ? atoi(text) : 0;
  return rounds > 0 ? rounds : kShortForm;
}

struct Race {
  const char *name;
  // Double-buffered windows shown by SwapBuffers, now and then read back
  // from their front buffers; otherwise single-buffered ones drawn straight
  // into their front buffers. (Swaps alone meet under the layer's global
  // lock; a front buffer read or drawn does not.)
  bool swap;
  // Of every three losses, how many find Restore failing (so every lost
  // surface is made again); the others are restored in place.
  int failingRestores;
};

// The first row is the program the fault was found with.
const Race kRaces[] = {
    {"FrontBufferRestoreFails", false, 3},
    {"SwapRestoreFails", true, 3},
    {"FrontBufferRestoreSometimes", false, 1},
    {"SwapRestoreSometimes", true, 1},
};

using Case = OnLoaderDevice<Race>;

// The colour each thread's last frame is cleared to, exact on a 5-6-5
// screen and unlike every colour drawn before it.
const GLfloat kLast[kThreads][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};

// What one thread saw.
struct Drawer {
  bool current = false;
  int frames = 0;
  GLenum firstError = GL_NO_ERROR;
  bool lastShown = false;  // the last frame's swap reported it shown
};

class LostScreen : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (GetParam().device.driver != nullptr) setenv("VLX_GL_DRIVER", GetParam().device.driver, 1);
    ASSERT_TRUE(DesktopSetDisplayMode(16, 1024, 768));
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL |
                  (GetParam().row.swap ? DWORD(PFD_DOUBLEBUFFER) : DWORD(0));
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 16;
    for (int i = 0; i < kThreads; ++i) {
      hwnd_[i] = DesktopCreateWindow(10 + 70 * i, 10, kSize, kSize);
      ASSERT_NE(hwnd_[i], nullptr);
      hdc_[i] = GetDC(hwnd_[i]);
      const int format = ChoosePixelFormat(hdc_[i], &pfd);
      ASSERT_NE(format, 0);
      ASSERT_TRUE(SetPixelFormat(hdc_[i], format, &pfd));
      rc_[i] = wglCreateContext(hdc_[i]);
      ASSERT_NE(rc_[i], nullptr);
    }
  }
  void TearDown() override {
    PlatformClearFaults();
    wglMakeCurrent(nullptr, nullptr);
    for (int i = 0; i < kThreads; ++i) {
      if (rc_[i] != nullptr) wglDeleteContext(rc_[i]);
      if (hwnd_[i] == nullptr) continue;
      ReleaseDC(hwnd_[i], hdc_[i]);
      DestroyWindow(hwnd_[i]);
    }
    VlxGlUnloadDriver();
    unsetenv("VLX_GL_DRIVER");
  }

  // One frame of thread k: a clear, shown by a swap or, with
  // `finishOrReadBack`, by a finish; a swapped frame is then read back from
  // the front buffer. Gives the swap's result (true without one).
  bool Frame(int k, const GLfloat colour[3], bool finishOrReadBack) {
    glClearColor(colour[0], colour[1], colour[2], 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!GetParam().row.swap) {
      if (finishOrReadBack) glFinish();
      return true;
    }
    const bool shown = SwapBuffers(hdc_[k]) != FALSE;
    if (finishOrReadBack) {
      GLubyte pixel[4];
      glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    return shown;
  }

  void Draw(int k, Drawer *me) {
    me->current = wglMakeCurrent(hdc_[k], rc_[k]) != FALSE;
    if (!me->current) return;
    glDisable(GL_DITHER);
    if (GetParam().row.swap)
      glReadBuffer(GL_FRONT);
    else
      glDrawBuffer(GL_FRONT);
    const GLfloat colour[3] = {0.2f * float(k), 0.5f, 0.9f};
    for (; !stop_.load(); ++me->frames) {
      Frame(k, colour, me->frames % 4 == 0);
      const GLenum error = glGetError();
      if (error != GL_NO_ERROR && me->firstError == GL_NO_ERROR) me->firstError = error;
    }
    // The losses are over: this frame must show.
    me->lastShown = Frame(k, kLast[k], true);
    wglMakeCurrent(nullptr, nullptr);
  }

  HWND hwnd_[kThreads] = {};
  HDC hdc_[kThreads] = {};
  HGLRC rc_[kThreads] = {};
  std::atomic<bool> stop_{false};
};

TEST_P(LostScreen, EveryWindowGoesOnAndShowsItsNextFrame) {
  const Race &race = GetParam().row;
  Drawer drawers[kThreads];
  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k)
    threads.emplace_back([this, k, &drawers] { Draw(k, &drawers[k]); });
  const int rounds = Rounds();
  unsigned failed = 0;
  for (int i = 0; i < rounds; ++i) {
    if (i % 3 < race.failingRestores) PlatformArmFault({"Restore", nullptr, 0, 0, 0});
    PlatformLoseSurfaces();
    usleep(2000);
    failed += PlatformFaultsFired("Restore");
    PlatformClearFaults();
  }
  stop_ = true;
  for (std::thread &t : threads) t.join();
  EXPECT_GT(failed, 0u) << "no restore was made to fail";

  for (int k = 0; k < kThreads; ++k) {
    SCOPED_TRACE("thread " + std::to_string(k));
    const Drawer &d = drawers[k];
    ASSERT_TRUE(d.current);
    EXPECT_GT(d.frames, 0);
    EXPECT_EQ(d.firstError, GLenum(GL_NO_ERROR));
    EXPECT_TRUE(d.lastShown) << "the swap after the losses";
    unsigned argb[kSize * kSize];
    ASSERT_TRUE(DesktopReadWindow(hwnd_[k], 0, 0, kSize, kSize, argb));
    const unsigned middle = argb[(kSize / 2) * kSize + kSize / 2];
    for (int c = 0; c < 3; ++c) {
      const unsigned channel = (middle >> (16 - 8 * c)) & 0xFF;
      EXPECT_EQ(channel, kLast[k][c] != 0 ? 0xFFu : 0u)
          << "channel " << c << " of 0x" << std::hex << middle;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Races, LostScreen, testing::ValuesIn(OnEveryLoaderDevice(kRaces)),
                         OnLoaderDeviceName<Race>);

}  // namespace
