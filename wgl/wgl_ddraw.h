// DirectDraw buffers: the process-wide DirectDraw object and primary surface,
// the colour, depth and primary buffer kinds, surface restoration, the clip
// list, the two swap procedures and the error report.
#pragma once

#include "platform/ddraw.h"
#include "wgl/wgl_drawable.h"

extern HMODULE hDirectDraw;
extern LPDIRECTDRAW lpDirectDraw;
extern int32_t lpDirectDrawCount;
// The screen's surface: the process holds one reference to it, and every
// front buffer on it one of its own. Read and replaced under the screen
// surface's hold while windows may draw (wgl/wgl_scoped_lock.h); the last
// DirectDraw user lets go of it without, when no window is left.
extern LPDIRECTDRAWSURFACE lpPrimarySurface;
extern void *lpPrimaryBase;

LPDIRECTDRAW __wglAllocateDDrawObject(void);
void __wglFreeDDrawObject(LPDIRECTDRAW object);
bool __wglDDrawOpen(void);
bool __wglDDrawClose(void);
LPDIRECTDRAW __wglGetDDrawObject(void);
void *__wglDDrawGetPrimaryBase(void);

void __wglInitDDraw(GlDrawableBuffer *buffer, WglDrawablePrivate *drawable, uint32_t depth,
                    WglBufferInitProc fallback);
void __wglInitDDrawDepth(GlDrawableBuffer *buffer, WglDrawablePrivate *drawable, uint32_t depth,
                         WglBufferInitProc fallback);
void __wglInitDDrawPrimary(GlDrawableBuffer *buffer, WglDrawablePrivate *drawable);

void __wglDDrawRestoreSurface(GlDrawableBuffer *buffer, WglDrawablePrivate *drawable);
void __wglDDrawUpdateClipList(GlDrawable *drawable);
BOOL __wglDDrawDDrawSwapBuffers(WglDrawablePrivate *drawable);
BOOL __wglDDrawMemSwapBuffers(WglDrawablePrivate *drawable);
void __wglDDrawUpdateDrawablePalette(WglDrawablePrivate *drawable);
// "WGL: %s: DDERROR = %s\n" with the code's name ("Unknown" when not listed).
void __wglDDrawError(const char *prefix, HRESULT code);
// The name of a DirectDraw error code, or "Unknown".
const char *__wglDDrawErrorName(HRESULT code);
