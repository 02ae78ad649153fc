// A loader context whose driver library stays loaded from one case of a
// test suite to the next while they ask for the same one: under emulation,
// loading and starting a driver costs more than most cases' drawing. Every
// case still gets its own windows, pixel format and context; the suite's
// end unloads the driver, so the next suite starts with none.
#ifndef TESTS_RASTER_MULTIPASS_LOADER_KEPT_DRIVER_CONTEXT_H
#define TESTS_RASTER_MULTIPASS_LOADER_KEPT_DRIVER_CONTEXT_H

#include <stdlib.h>
#include <string.h>

#include "tests/support/loader_windows.h"

namespace multipass {

// What a loaded driver was started for: its library (null: the SiS
// device's), the display's bits and the SiS chip's revision (0: as it is).
struct DriverStart {
  const char *driver;
  int displayBits;
  int revision;
};

class KeptDriverContext : public LoaderContext {
 protected:
  // Unloads the driver the suite keeps unless it was started for `start`:
  // true when the case's context loads the driver afresh, after which
  // what it was started for is kept.
  static bool LoadsAfresh(const DriverStart &start) {
    KeptDriver &kept = Kept();
    if (kept.loaded && SameDriver(kept.start.driver, start.driver) &&
        kept.start.displayBits == start.displayBits && kept.start.revision == start.revision)
      return false;
    if (kept.loaded) VlxGlUnloadDriver();
    kept = {true, start};
    return true;
  }

  // LoaderContext::OpenContextWithDepth on the suite's kept driver.
  void OpenKept(int size, int depthBits, int stencilBits, const char *driver, int displayBits = 16) {
    LoadsAfresh({driver, displayBits, 0});
    setDriver_ = driver != nullptr;
    OpenContextWithDepth(size, size, depthBits, stencilBits, driver, displayBits);
  }

  // As LoaderContext's, but the driver stays.
  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    if (rc_ != nullptr) wglDeleteContext(rc_);
    for (int i = 0; i < 2; ++i) {
      if (hwnd_[i] == nullptr) continue;
      ReleaseDC(hwnd_[i], hdc_[i]);
      DestroyWindow(hwnd_[i]);
    }
    if (setDriver_) unsetenv("VLX_GL_DRIVER");
    unsetenv("GLFORCEZBITS");
  }
  static void TearDownTestSuite() {
    if (Kept().loaded) VlxGlUnloadDriver();
    Kept() = {};
  }

  bool setDriver_ = false;

 private:
  struct KeptDriver {
    bool loaded;
    DriverStart start;
  };
  static KeptDriver &Kept() {
    static KeptDriver kept = {};
    return kept;
  }
  static bool SameDriver(const char *a, const char *b) {
    return a == b || (a != nullptr && b != nullptr && strcmp(a, b) == 0);
  }
};

}  // namespace multipass

#endif
