// Scoped holds of the locks below the window-system layer, and the one order
// in which every thread takes the driver's locks. A hold lets go when its
// scope ends, or earlier through unlock() where the code must let go first.
//
// Lock order, outermost first; a thread holding one takes only those after
// it (re-entrant locks may be taken again):
//  1. the window-system layer's global lock (WglGlobalHold in
//     wgl/wgl_scoped_lock.h);
//  2. a drawable's lock (GlDrawableHold; WglDrawableHold inside the layer).
//     Taking it delivers the window changes pending for the context;
//  3. the names lock (GlNamesHold in core/s_names.h), which guards the
//     shared objects' counts and name tables and the fields of shared
//     texture objects: texture objects are made and freed, and their
//     storage replaced (a level's image, its palette, the copy for the
//     frame buffer), under it, and validation reads their parameters and
//     sets their base format under it, so validation never runs under the
//     locks that follow. A copy into a level takes the drawable's lock
//     before it;
//  4. the buffer locks (GlBufferHold): each
//     takes the drawable's lock again, then the drawable's buffers in the
//     order front, back, depth, stencil, accumulation (GlDrawableBufferHold
//     holds one alone), then, at its outermost level, the device lock;
//  5. the screen surface's lock (WglScreenSurfaceHold in
//     wgl/wgl_scoped_lock.h), which a front buffer on the screen's DirectDraw
//     surface takes to take, make again or follow that surface (in its
//     lock, a swap or fill, or its making; its free lets go of the buffer's
//     own reference without it). Under it only DirectDraw is called and
//     messages are written;
//  6. the device lock (GlDeviceHold), which on the SiS device holds the 3D
//     engine's lock (SiSEngineHold in sis/sis_engine_lock.h) from its
//     outermost level to its last;
//  7. the DirectDraw stand-in's own lock, then the chip model's locks in the
//     order platform/sis6326/sis6326_model.h gives. The device lock makes the
//     current texture resident, so DirectDraw is called under the engine
//     lock; nothing that holds DirectDraw's lock takes the engine lock.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "core/drawable.h"
#include "core/s_names.h"

// Holds the drawable of the context's binding (nothing while unbound), and
// writes the lock site (the caller's line and `file`) into its trace.
class GlDrawableHold {
 public:
  GlDrawableHold(GlContext *gc, const char *file, int line = __builtin_LINE()) : gc_(gc) {
    __glLockDrawable(gc_, line, file);
  }
  ~GlDrawableHold() { unlock(); }
  GlDrawableHold(const GlDrawableHold &) = delete;
  GlDrawableHold &operator=(const GlDrawableHold &) = delete;

  void unlock() {
    if (!held_) return;
    held_ = false;
    __glUnlockDrawable(gc_);
  }

 private:
  GlContext *gc_;
  bool held_ = true;
};

// Holds the buffers of `mask` through the context's buffer lock, when one
// is installed (as it is when letting go).
class GlBufferHold {
 public:
  GlBufferHold(GlContext *gc, uint32_t mask) : gc_(gc), mask_(mask) {
    if (gc_->lockBuffers) gc_->lockBuffers(gc_, mask_);
  }
  ~GlBufferHold() { unlock(); }
  GlBufferHold(const GlBufferHold &) = delete;
  GlBufferHold &operator=(const GlBufferHold &) = delete;

  void unlock() {
    if (!held_) return;
    held_ = false;
    if (gc_->unlockBuffers) gc_->unlockBuffers(gc_, mask_);
  }

 private:
  GlContext *gc_;
  uint32_t mask_;
  bool held_ = true;
};

// Holds one drawable buffer through its kind's own lock, when it has one.
class GlDrawableBufferHold {
 public:
  GlDrawableBufferHold(GlDrawableBuffer *buffer, GlDrawable *drawable)
      : buffer_(buffer), drawable_(drawable) {
    if (buffer_ && buffer_->lock) buffer_->lock(buffer_, drawable_);
  }
  ~GlDrawableBufferHold() {
    if (buffer_ && buffer_->unlock) buffer_->unlock(buffer_, drawable_);
  }
  GlDrawableBufferHold(const GlDrawableBufferHold &) = delete;
  GlDrawableBufferHold &operator=(const GlDrawableBufferHold &) = delete;

 private:
  GlDrawableBuffer *buffer_;
  GlDrawable *drawable_;
};

// Holds the device through the context's device lock, when one is
// installed.
class GlDeviceHold {
 public:
  explicit GlDeviceHold(GlContext *gc) : gc_(gc) {
    if (gc_->lockDevice) gc_->lockDevice(gc_);
  }
  ~GlDeviceHold() {
    if (gc_->unlockDevice) gc_->unlockDevice(gc_);
  }
  GlDeviceHold(const GlDeviceHold &) = delete;
  GlDeviceHold &operator=(const GlDeviceHold &) = delete;

 private:
  GlContext *gc_;
};
