// The screen surface's lock: a plain mutex that lives as long as the
// library. Nothing taken under it comes back to it, so it need not be
// re-entrant.
#include "wgl/wgl_screen_lock.h"

#include <mutex>

namespace {

std::mutex screenSurface;

}  // namespace

void __wglLockScreenSurface(void) { screenSurface.lock(); }

void __wglUnlockScreenSurface(void) { screenSurface.unlock(); }
