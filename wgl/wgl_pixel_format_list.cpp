// Pixel-format lists: built from their raw rows at the first request after
// an invalidation, under the global lock. Thread attachment and detachment
// and display changes invalidate them, so rows are read only while the lock
// is held.
#include <string.h>

#include "wgl/wgl_alloc.h"
#include "wgl/wgl_pixel_format.h"
#include "wgl/wgl_process_state.h"
#include "wgl/wgl_scoped_lock.h"

namespace {

// The screen's bits per pixel and colour masks; all 0 when it cannot be
// described. Its own DC, whatever DC the request came with: a memory DC's
// bitmap keeps the mode it was made under.
void ScreenFormat(uint32_t screen[4]) {
  screen[0] = screen[1] = screen[2] = screen[3] = 0;
  HDC hdc = GetDC(nullptr);
  if (hdc == nullptr) return;
  uint32_t alpha = 0;
  screen[0] = getDisplayMasks(hdc, &screen[1], &screen[2], &screen[3], &alpha);
  ReleaseDC(nullptr, hdc);
}

// The rows against the screen, through its own DC for the same reason: the
// list is one for every DC, and one built through a memory DC would give
// windows the depth and layout of its bitmap (monochrome while it is fresh).
// A request through a handle that is no device context builds nothing.
bool BuildForScreen(WglPixelFormatList *list, HDC request, PIXELFORMATDESCRIPTOR **formats,
                    int32_t *count) {
  const DWORD type = GetObjectType(request);
  if (type != OBJ_DC && type != OBJ_MEMDC) return false;
  HDC hdc = GetDC(nullptr);
  if (hdc == nullptr) return false;
  const bool built = __wglUpdatePixelFormats(hdc, list->rows, list->rowCount, formats, count);
  ReleaseDC(nullptr, hdc);
  return built;
}

// The list as it was: false when there is no memory to build it or the
// display cannot be described; it is then built at a later request. A
// display-mode change marks the list through the window hook; one that no
// window heard of (the process has none, or only the colour masks changed,
// 16 to 15 bits) is found here. A screen that cannot be described keeps
// the list built.
bool BuildLocked(WglPixelFormatList *list, HDC hdc) {
  uint32_t screen[4];
  if (!list->dirty) {
    ScreenFormat(screen);
    if (screen[0] == 0 || memcmp(screen, list->screen, sizeof screen) == 0) return true;
    list->dirty = 1;
  }
  __wglFree(list->formats);
  list->formats = nullptr;
  list->count = 0;
  PIXELFORMATDESCRIPTOR **formats = static_cast<PIXELFORMATDESCRIPTOR **>(
      __wglCalloc(size_t(list->rowCount), sizeof(PIXELFORMATDESCRIPTOR *)));
  if (formats == nullptr) return false;
  int32_t count = 0;
  if (!BuildForScreen(list, hdc, formats, &count)) {
    __wglFree(formats);
    return false;
  }
  list->formats = formats;
  list->count = count;
  list->dirty = 0;
  // Read after the build, which asks the display first on its own.
  ScreenFormat(list->screen);
  return true;
}

}  // namespace

int __wglListGetPixelFormat(WglPixelFormatList *list, HDC hdc, PIXELFORMATDESCRIPTOR *descriptor,
                            int index) {
  WglGlobalHold hold;
  int result = 0;
  if (BuildLocked(list, hdc)) {
    const int count = list->count;
    if (descriptor == nullptr) {
      result = count;
    } else if (index >= 0 && index < count) {
      // Copied before the lock goes: an invalidation frees the list and a
      // rebuild edits the rows in place.
      *descriptor = *list->formats[index];
      result = count;
    }
  }
  return result;
}

void __wglListInvalidate(WglPixelFormatList *list) {
  WglGlobalHold hold;
  __wglFree(list->formats);
  list->formats = nullptr;
  list->count = 0;
  list->dirty = 1;
}

int __wglGetPixelFormat(HDC hdc, PIXELFORMATDESCRIPTOR *descriptor, int index) {
  return __wglListGetPixelFormat(&__wglProcess.genericPixelFormats, hdc, descriptor, index);
}

void __wglInvalidatePixelFormatList(void) {
  __wglListInvalidate(&__wglProcess.genericPixelFormats);
}
