// The layer's global lock: a re-entrant critical section with a creation
// count, so that creating it twice and destroying it twice is harmless, and
// the owner and nesting depth for diagnosis.
#include "wgl/wgl_global_lock.h"

#include <condition_variable>
#include <mutex>

WglLock __wglLock;

namespace {

// The lock's life, guarded by a mutex that lives as long as the library:
// creation and destruction, and the holds taken only while the lock exists,
// which its destruction waits for.
struct LockLife {
  std::mutex guard;
  std::condition_variable holdsGone;
  int32_t holds = 0;  // taken through __wglLockMutexIfAlive, not yet let go
};
LockLife &Life() {
  static LockLife life;
  return life;
}

}  // namespace

void __wglCreateMutex(void) {
  std::lock_guard<std::mutex> hold(Life().guard);
  if (__wglLock.count++ == 0) {
    InitializeCriticalSection(&__wglLock.section);
    __wglLock.depth = 0;
    __wglLock.owner = 0;
  }
}

void __wglDestroyMutex(void) {
  LockLife &life = Life();
  std::unique_lock<std::mutex> hold(life.guard);
  // A destruction without a creation (a detach after a refused attach) does
  // nothing.
  if (__wglLock.count <= 0) return;
  if (--__wglLock.count > 0) return;
  // No hold starts from here on; those that found the lock alive, waiting
  // for it or holding it, end first.
  life.holdsGone.wait(hold, [&life] { return life.holds == 0; });
  DeleteCriticalSection(&__wglLock.section);
}

bool __wglLockMutexIfAlive(void) {
  LockLife &life = Life();
  {
    std::lock_guard<std::mutex> hold(life.guard);
    if (__wglLock.count <= 0) return false;
    life.holds++;
  }
  __wglLockMutex();
  return true;
}

void __wglUnlockMutexIfAlive(void) {
  __wglUnlockMutex();
  LockLife &life = Life();
  std::lock_guard<std::mutex> hold(life.guard);
  if (--life.holds == 0) life.holdsGone.notify_all();
}

DWORD __wglLockMutex(void) {
  EnterCriticalSection(&__wglLock.section);
  DWORD self = GetCurrentThreadId();
  __wglLock.depth++;
  __wglLock.owner = self;
  return self;
}

void __wglUnlockMutex(void) {
  // Written before leaving: only the holder touches these words.
  if (--__wglLock.depth == 0) __wglLock.owner = 0;
  LeaveCriticalSection(&__wglLock.section);
}
