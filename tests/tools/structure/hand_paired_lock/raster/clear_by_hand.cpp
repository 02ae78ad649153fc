// A clear that pairs the drawable's lock by hand: its early return leaves
// the lock held.
#include "core/s_scoped_lock.h"

void ClearByHand(GlContext *gc, bool empty) {
  __GL_LOCK_DRAWABLE(gc, "s_depth");
  if (empty) return;
  __GL_UNLOCK_DRAWABLE(gc);
}

// Held through holds: nothing to refuse.
void ClearHeld(GlContext *gc, bool empty) {
  GlDrawableHold drawableHold(gc, "s_depth");
  if (empty) return;
  GlBufferHold bufferHold(gc, 32);
}
