// The core back end: the operations the core's creator installs in a
// context's exports and procedure table (the rows of s_backend_table.h, which
// a hardware back end defines too, with the same duties), and what every
// back end's binding and buffers share.
#pragma once

#include <stdint.h>

#include "core/calling.h"
#include "core/s_backend_table.h"

struct GlContext;
struct GlColorBuffer;
struct GlDepthBuffer;

namespace core {

// What a device adds to the binding that every back end shares: its own
// buffer and procedure initialisation, words it records at every binding
// before the buffers are touched, and the strings it reports after the
// first binding's reset. The optional steps may be none.
typedef struct BindSteps {
  void (*initBuffers)(GlContext *gc);
  void (*initFnPtrs)(GlContext *gc);
  void (*recordWords)(GlContext *gc);
  void (*setStrings)(GlContext *gc);
} BindSteps;

// Binds gc to the calling thread with the device's steps; true.
GLbool8 BindContext(GlContext *gc, const BindSteps *steps);

// The procedures a device's buffers get at their first initialisation.
typedef struct BufferProcs {
  void (*initDepth)(GlDepthBuffer *dfb, GlContext *gc);
  GLbool8 (*obtainSLock)(GlContext *gc);
  GLbool8 (*releaseSLock)(GlContext *gc);
  void (*lockDevice)(GlContext *gc);
  void (*unlockDevice)(GlContext *gc);
  void (*colorClear)(GlColorBuffer *cfb);
} BufferProcs;

// Initialises the buffer objects the modes ask for with the device's
// procedures.
void InitBuffersWith(GlContext *gc, const BufferProcs *procs);

DECLARE_BACKEND_PROCEDURES()
// The core's own swap export, and the buffer lock's counter and device lock.
void SwapBuffers(GlContext *gc);
GLbool8 ObtainSLock(GlContext *gc);
GLbool8 ReleaseSLock(GlContext *gc);
void LockDevice(GlContext *gc);
void UnlockDevice(GlContext *gc);
}  // namespace core
