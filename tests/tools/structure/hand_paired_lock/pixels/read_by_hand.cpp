// A read that calls the context's buffer lock itself.
#include "core/s_scoped_lock.h"

void ReadByHand(GlContext *gc, uint32_t mask) {
  gc->lockBuffers(gc, mask);
  gc->procs.pickReadImage(gc, nullptr, nullptr);
  gc->unlockBuffers(gc, mask);
}
