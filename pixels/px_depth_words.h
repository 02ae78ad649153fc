// Depth as unsigned ints, the client's 32-bit words, against the depth
// buffer's stored units, in integers. Where the largest stored value is all
// ones (the 16-bit buffer) the stored bits are the top bits of the word;
// elsewhere (the 24- and 32-bit buffers, whose largest value is not) the
// word is the stored value scaled by (2^32 - 1) / top and rounded, and back
// again, in 64 bits: every stored value comes back from its word unchanged.
#pragma once

#include <stdint.h>

#include "core/context.h"
#include "raster/s_depth.h"

struct GlDepthWords {
  uint32_t top;    // the largest stored value
  uint32_t shift;  // stored units to window z
  uint32_t bits;   // the stored bits when top is all ones, else 0

  uint32_t Word(uint32_t stored) const {
    if (bits != 0) return bits >= 32 ? stored : stored << (32 - bits);
    const uint64_t kMax = UINT32_MAX;
    return uint32_t((uint64_t(stored) * kMax + top / 2) / top);
  }
  uint32_t Stored(uint32_t word) const {
    if (bits != 0) return bits >= 32 ? word : word >> (32 - bits);
    const uint64_t kMax = UINT32_MAX;
    return uint32_t((uint64_t(word) * top + kMax / 2) / kMax);
  }
};

// Of the context's depth buffer; false when it has none bound.
inline bool __glDepthWords(GlContext *gc, GlDepthWords *w) {
  const GlDepthBufferPrivate *rec = __glDepthPrivate(&gc->depthBuffer);
  if (rec == nullptr) return false;
  w->shift = rec->shift;
  w->top = gc->depthBuffer.scale >> rec->shift;
  if (w->top == 0) return false;
  const bool allOnes = (w->top & (w->top + 1)) == 0;
  w->bits = allOnes ? 32u - uint32_t(__builtin_clz(w->top)) : 0u;
  return true;
}
