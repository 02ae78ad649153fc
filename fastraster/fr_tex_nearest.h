// The nearest texel's index along one coordinate of a level, for the texel
// filters and the SSE2 samplers alike.
#pragma once

#include <stdint.h>

// The texel of texel-unit coordinate c (16.16) on a side of `size` texels:
// repeated, or held to the side.
inline int32_t FrNearestIndex(int32_t c, bool repeat, int32_t size) {
  const int32_t i = c >> 16;
  if (repeat) return i & (size - 1);
  return i < 0 ? 0 : (i > size - 1 ? size - 1 : i);
}
