// A message handler that takes the global lock by hand when it is alive.
#include "wgl/wgl_global_lock.h"

void HookByHand(void) {
  if (!__wglLockMutexIfAlive()) return;
  __wglUnlockMutexIfAlive();
}
