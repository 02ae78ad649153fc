// Unloading the driver while the platform refuses to take its window hook
// off the chain: the process detach reports the failure, and the loader
// keeps the library's code in place, so the moves, display changes and
// window destructions that reach the hook afterwards still find it. A later
// load attaches the driver again and draws.
#include <dlfcn.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/control.h"
#include "tests/wgl/hostile/hostile_fixture.h"

namespace {

class UnloadWithAHookLeft : public HostileTest {
 protected:
  // The library file the loader opens for this device.
  std::string LibraryPath() const {
    if (Soft()) return VLX_SOFT_DRIVER_PATH;
    Dl_info info;
    if (!dladdr(reinterpret_cast<void *>(&VlxGlUnloadDriver), &info)) return "";
    std::string loader = info.dli_fname;
    return loader.substr(0, loader.rfind('/') + 1) + "libvlxdriver.so";
  }
  // A window of the test's own with a current context, which goes with the
  // driver (the fixture deletes the contexts of the windows it opened).
  GlWindow Open(int x, int y) {
    GlWindow w;
    w.hwnd = DesktopCreateWindow(x, y, 48, 36);
    EXPECT_NE(w.hwnd, nullptr);
    w.hdc = GetDC(w.hwnd);
    w.pixelFormat = FindFormat(w.hdc, PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER, 16, 16, &w.pfd);
    EXPECT_NE(w.pixelFormat, 0);
    EXPECT_TRUE(SetPixelFormat(w.hdc, w.pixelFormat, &w.pfd));
    w.context = wglCreateContext(w.hdc);
    EXPECT_TRUE(wglMakeCurrent(w.hdc, w.context));
    return w;
  }
  void Close(const GlWindow &w, bool contextLives) {
    wglMakeCurrent(nullptr, nullptr);
    EXPECT_EQ(wglDeleteContext(w.context), contextLives ? TRUE : FALSE);
    ReleaseDC(w.hwnd, w.hdc);
    EXPECT_TRUE(DestroyWindow(w.hwnd));
  }
  bool Mapped() const {
    void *handle = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
  }
};

// A detach that removes everything lets the library go. (First: once a
// library is kept, it stays for the rest of the process.)
TEST_P(UnloadWithAHookLeft, AClearDetachUnmapsTheLibrary) {
  const GlWindow w = Open(30, 30);
  DrawAndShow(w, 48, 36);
  Close(w, true);
  EXPECT_TRUE(VlxGlUnloadDriver());
  EXPECT_FALSE(Mapped());
}

TEST_P(UnloadWithAHookLeft, TheHookStillFindsItsCode) {
  const struct {
    const char *name;
    unsigned count;  // failing unhook calls: 0 fails every one
  } cases[] = {{"one refused unhook", 1}, {"every unhook refused", 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SetDisplay(16);
    const GlWindow w = Open(30, 30);
    DrawAndShow(w, 48, 36);
    const HWND other = OpenPaintedWindow(200, 40, 20, 20);
    PlatformArmFault({"UnhookWindowsHookEx", nullptr, 0, c.count, 0});
    EXPECT_TRUE(VlxGlUnloadDriver());
    EXPECT_GT(PlatformFaultsFired("UnhookWindowsHookEx"), 0u);
    PlatformClearFaults();
    EXPECT_TRUE(Mapped()) << "the library went with its hook still on the chain";

    // Every message the hook watches.
    EXPECT_TRUE(MoveWindow(w.hwnd, 40, 50, 60, 40, TRUE));
    EXPECT_TRUE(DesktopSetDisplayMode(32, 1024, 768));
    EXPECT_TRUE(DesktopSetDisplayMode(16, 1024, 768));
    EXPECT_TRUE(DestroyWindow(other));
    DesktopPumpMessages();
    Close(w, false);

    // The driver comes back and draws.
    const GlWindow again = Open(100, 100);
    DrawAndShow(again, 48, 36);
    EXPECT_TRUE(ShowsScene(again, 48, 36));
    Close(again, true);
  }
}

// Threads that draw and end (one with its context current), unloads in
// between them with platform calls failing (the module's entries, the
// object types, the hook's removal), and the contexts of every round
// deleted afterwards: nothing the driver freed is touched again.
TEST_P(UnloadWithAHookLeft, ThreadsUnloadsAndDeletions) {
  std::vector<HGLRC> contexts;
  std::vector<HWND> windows;
  for (int round = 0; round < 3; round++) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    for (int t = 0; t < 2; t++) {
      HGLRC made = nullptr;
      HWND window = nullptr;
      std::thread job([&] {
        const GlWindow w = Open(40 + 60 * t, 200);
        DrawAndShow(w, 48, 36);
        made = w.context;
        window = w.hwnd;
        // The second job ends with its context current.
        if (t == 0) wglMakeCurrent(nullptr, nullptr);
      });
      job.join();
      contexts.push_back(made);
      windows.push_back(window);
    }
    const GlWindow mine = Open(300, 300);
    DrawAndShow(mine, 48, 36);
    contexts.push_back(mine.context);
    windows.push_back(mine.hwnd);
    PlatformArmFault({"GetProcAddress", nullptr, 0, 1, 0});
    PlatformArmFault({"GetObjectType", nullptr, 0, 1, 0});
    PlatformArmFault({"UnhookWindowsHookEx", nullptr, 0, round == 1 ? 0u : 1u, 0});
    VlxGlUnloadDriver();
    PlatformClearFaults();
    if (round == 2) {
      // Deleted after a fresh load: every handle is stale.
      const GlWindow again = Open(100, 100);
      for (HGLRC rc : contexts) EXPECT_FALSE(wglDeleteContext(rc));
      DrawAndShow(again, 48, 36);
      EXPECT_TRUE(ShowsScene(again, 48, 36));
      Close(again, true);
    }
  }
  for (HWND hwnd : windows) DestroyWindow(hwnd);
}

VLX_ON_BOTH_DEVICES(UnloadWithAHookLeft);

}  // namespace
