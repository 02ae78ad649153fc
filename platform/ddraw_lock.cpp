// Locking surfaces for direct access. Several threads may hold locks of the
// primary surface at once, overlapping or not (it is the screen every program
// draws to); another surface refuses a lock that overlaps one already held.
#include <string.h>

#include <mutex>
#include <string>

#include "platform/control.h"
#include "platform/ddraw_internal.h"
#include "platform/fault.h"
#include "platform/kernel.h"
#include "platform/screen.h"
#include "platform/sis6326/sis6326_model.h"

namespace platform {

namespace {
// Recording of lock and unlock events, kept for reading through PlatformSurfaceLockRecord. It is
// read and written only under ScreenLock: both exported functions take it, and Note runs inside
// SurfaceLock and SurfaceUnlock, which hold it.
struct LockRecord {
  bool on = false;
  std::string text;
};
LockRecord &Record() {
  static LockRecord record;
  return record;
}
// Appends one line such as "lock primary" or "unlock texture" while recording is on, and does
// nothing otherwise.
void Note(const char *what, const DdSurface *s) {
  if (!Record().on) return;
  Record().text += what;
  Record().text += KindName(s);
  Record().text += "\n";
}
}  // namespace

HRESULT WINAPI SurfaceLock(IDirectDrawSurface *self, LPRECT rect, LPDDSURFACEDESC desc, DWORD flags,
                           HANDLE) {
  std::lock_guard<std::recursive_mutex> hold(ScreenLock());
  DdSurface *s = LiveSurface(self);
  if (s == nullptr) return DDERR_INVALIDOBJECT;
  const DWORD known = DDLOCK_WAIT | DDLOCK_EVENT | DDLOCK_READONLY | DDLOCK_WRITEONLY | DDLOCK_NOSYSLOCK;
  if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC) || (flags & ~known))
    return DDERR_INVALIDPARAMS;
  DWORD error;
  if (ShouldFail("Lock", KindName(s), DDERR_SURFACEBUSY, &error)) return error;
  if (s->root->lost) return DDERR_SURFACELOST;
  RECT r = {0, 0, s->width, s->height};
  if (rect != nullptr) {
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        rect->right > s->width || rect->bottom > s->height)
      return DDERR_INVALIDRECT;
    r = *rect;
  }
  // Only non-primary surfaces check for overlap, so any number of holders may lock overlapping
  // parts of the primary.
  if (s->kind != SurfaceKind::kPrimary)
    for (const HeldLock &held : s->locks)
      if (!RectIsEmpty(RectIntersection(held.rect, r))) return DDERR_SURFACEBUSY;
  ModelSurfaceAccess(s, &r, "a lock");  // the chip's unfired work must not meet it
  OpenPixels(s);
  uint8_t *address = s->pixels + r.top * s->pitch + r.left * s->bytesPerPixel;
  // Each held lock keeps its rectangle, the address handed out and the locking thread;
  // SurfaceUnlock finds it by address and thread.
  s->locks.push_back({r, address, GetCurrentThreadId()});
  Note("lock ", s);
  DescribeSurface(s, desc);
  desc->lpSurface = address;
  return DD_OK;
}

// The lock to end is named by its address; null names the caller's latest.
HRESULT WINAPI SurfaceUnlock(IDirectDrawSurface *self, LPVOID address) {
  std::lock_guard<std::recursive_mutex> hold(ScreenLock());
  DdSurface *s = LiveSurface(self);
  if (s == nullptr) return DDERR_INVALIDOBJECT;
  DWORD error;
  if (ShouldFail("Unlock", KindName(s), DDERR_NOTLOCKED, &error)) return error;
  DWORD thread = GetCurrentThreadId();
  int found = -1;
  // Searches from the newest lock. A null address matches every lock. The first match is kept as a
  // fallback, but a match held by the calling thread wins. Example: locks [A by t1, B by t2] and
  // t1 unlocks null: B is taken first as the fallback, then A is chosen because t1 holds it.
  for (int i = int(s->locks.size()) - 1; i >= 0; --i) {
    const HeldLock &held = s->locks[i];
    if (address != nullptr && held.address != address) continue;
    if (found < 0) found = i;
    if (held.thread == thread) {
      found = i;
      break;
    }
  }
  if (found < 0) return DDERR_NOTLOCKED;
  s->locks.erase(s->locks.begin() + found);
  // The erase comes first: ProtectSystemBlock shuts the pages only when no lock remains, so the
  // surface stays open while other locks are still held.
  ClosePixels(s);
  Note("unlock ", s);
  return DD_OK;
}

}  // namespace platform

PLATFORM_API void PlatformRecordSurfaceLocks(BOOL on) {
  std::lock_guard<std::recursive_mutex> hold(platform::ScreenLock());
  platform::Record().on = on != 0;
  // Switching on starts a fresh record; switching off keeps the text for reading.
  if (on) platform::Record().text.clear();
}

PLATFORM_API size_t PlatformSurfaceLockRecord(char *buffer, size_t size) {
  std::lock_guard<std::recursive_mutex> hold(platform::ScreenLock());
  const std::string &text = platform::Record().text;
  if (buffer != nullptr && size > 0) {
    // Copies at most size - 1 bytes and always terminates the copy. The return value is the full
    // length plus the terminator, so a call with a null buffer or zero size gives the size needed.
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = 0;
  }
  return text.size() + 1;
}
