// A loader context whose driver library stays loaded from one case of a
// test suite to the next while they ask for the same one: under emulation,
// loading and starting a driver costs more than most cases' drawing. Every
// case still gets its own windows, pixel format and context; the suite's
// end unloads the driver, so the next suite starts with none.
#ifndef TESTS_RASTER_MULTIPASS_LOADER_KEPT_DRIVER_CONTEXT_H
#define TESTS_RASTER_MULTIPASS_LOADER_KEPT_DRIVER_CONTEXT_H

#include <stdlib.h>
#include <string.h>

#include "platform/sis6326/sis6326.h"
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
  // LoaderContext::OpenContextWithDepth on the suite's kept driver. The
  // driver is loaded afresh when the case asks for another library, display
  // or SiS chip revision (0: the chip as it is); a revision is set, on a
  // chip from power-on, before the driver starts on it, and stays while it
  // runs.
  void OpenKept(int size, int depthBits, int stencilBits, const char *driver, int displayBits = 16,
                int revision = 0) {
    if (LoadsAfresh({driver, displayBits, revision}) && revision != 0) {
      PlatformSiS6326Reset();
      PlatformSiS6326SetChip(0x6326, revision);
    }
    OpenContextWithDepth(size, size, depthBits, stencilBits, driver, displayBits);
  }

  KeptDriverContext() { keepDriver_ = true; }

  static void TearDownTestSuite() {
    if (Kept().loaded) VlxGlUnloadDriver();
    Kept() = {};
  }

 private:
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
