// Bringing back a lost surface: restored in place when the display mode is
// the one it was made under, re-created with its old size when not. The
// primary surface is the process's: re-created once, and every front buffer
// follows it. A surface that could not be made again (video memory was
// short under the new mode) is made at the next lock or swap that asks, so
// the window draws again instead of staying blank until it is resized.
#include "wgl/wgl_ddraw_kind.h"
#include "wgl/wgl_scoped_lock.h"

namespace {

// A surface for `buffer` under the display mode of the moment, of the given
// size (and depth bits, for a depth buffer); the buffer keeps none when it
// cannot be had.
void CreateLike(GlDrawableBuffer *buffer, WglDrawablePrivate *drawable, DWORD width,
                DWORD height, DWORD zBits) {
  const uint32_t bit = __wglDDrawBufferBit(buffer, drawable);
  DDSURFACEDESC desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.dwHeight = height;
  desc.dwWidth = width;
  if (buffer->update == __wglDDrawDepthUpdate) {
    desc.dwFlags |= DDSD_ZBUFFERBITDEPTH;
    desc.dwZBufferBitDepth = zBits;
    desc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | __wglDDrawMemoryCaps(bit);
  } else {
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | __wglDDrawMemoryCaps(bit);
  }
  HRESULT result;
  if (!__wglDDrawCreateSurface(buffer, &desc, &result))
    __wglDDrawError("DDraw: RestoreSurface: CreateSurface", result);
}

// A surface of a new display mode in place of `buffer`'s old one.
void Recreate(GlDrawableBuffer *buffer, WglDrawablePrivate *drawable) {
  GlDrawable *view = &drawable->drawable;
  LPDIRECTDRAWSURFACE surface = static_cast<LPDIRECTDRAWSURFACE>(buffer->handle);
  DDSURFACEDESC old = {};
  old.dwSize = sizeof old;
  HRESULT result = surface->lpVtbl->GetSurfaceDesc(surface, &old);
  if (result != DD_OK) {
    __wglDDrawError("DDraw: RestoreSurface: GetSurfaceDesc", result);
    return;
  }
  if (!__wglDDrawReleaseSurface(buffer, view, "DDraw: RestoreSurface: Release")) return;
  CreateLike(buffer, drawable, old.dwWidth, old.dwHeight, old.dwZBufferBitDepth);
}

// A new screen surface, or none when it cannot be had.
LPDIRECTDRAWSURFACE CreatePrimary() {
  DDSURFACEDESC desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  LPDIRECTDRAWSURFACE created = nullptr;
  HRESULT result = lpDirectDraw
                       ? lpDirectDraw->lpVtbl->CreateSurface(lpDirectDraw, &desc, &created, nullptr)
                       : DDERR_INVALIDOBJECT;
  if (result != DD_OK || created == nullptr) {
    __wglDDrawError("DDraw: RestoreSurface: CreateSurface (primary)", result);
    return nullptr;
  }
  return created;
}

// The screen's surface made again in place of `lost`, the one the buffer
// holds (none: it could not be made last time), which cannot be restored.
// Windows on other threads may have found it lost too: the first makes it,
// the others find it made and take it. Windows still drawing on the lost
// one keep it until they follow.
void RemakePrimary(GlDrawableBuffer *buffer, GlDrawable *view, LPDIRECTDRAWSURFACE lost) {
  __wglDDrawUnlock(buffer, view);
  WglScreenSurfaceHold hold;
  if (lpPrimarySurface == lost) {
    lpPrimarySurface = CreatePrimary();
    // The process's reference to the old one.
    if (lost) lost->lpVtbl->Release(lost);
  }
  __wglDDrawTakePrimary(buffer);
}

void Restore(GlDrawableBuffer *buffer, WglDrawablePrivate *drawable) {
  const bool front = buffer == &drawable->drawable.front;
  // Another drawable may have re-created the screen's surface already.
  if (front) __wglDDrawFollowPrimary(buffer);
  // A buffer that fell back to memory holds no surface.
  if (!__wglDDrawHasSurface(buffer)) return;
  LPDIRECTDRAWSURFACE surface = static_cast<LPDIRECTDRAWSURFACE>(buffer->handle);
  // The screen's surface, or this buffer's own, could not be made again
  // last time: try once more, or the window would never show again.
  if (surface == nullptr) {
    if (front && lpDirectDraw && __wglDDrawIsPrimary(buffer))
      RemakePrimary(buffer, &drawable->drawable, nullptr);
    else if (!front && buffer->width != 0 && buffer->height != 0)
      CreateLike(buffer, drawable, buffer->width, buffer->height, buffer->depth);
    return;
  }
  HRESULT result = surface->lpVtbl->IsLost(surface);
  if (result == DD_OK) return;
  if (result != DDERR_SURFACELOST) {
    __wglDDrawError("DDraw: RestoreSurface: IsLost", result);
    return;
  }
  result = surface->lpVtbl->Restore(surface);
  if (result == DD_OK) return;
  if (result != DDERR_WRONGMODE) {
    __wglDDrawError("DDraw: RestoreSurface: Restore: failed", result);
    return;
  }
  if (front)
    RemakePrimary(buffer, &drawable->drawable, surface);
  else
    Recreate(buffer, drawable);
}

}  // namespace

void __wglDDrawRestoreSurface(GlDrawableBuffer *buffer, WglDrawablePrivate *drawable) {
  if (buffer == nullptr || drawable == nullptr) return;
  GlDrawable *view = &drawable->drawable;
  WglDrawableHold hold(view, "wglddraw");
  Restore(buffer, drawable);
}
