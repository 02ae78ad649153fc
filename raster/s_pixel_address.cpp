// Where a window pixel lives in a drawable buffer's memory.
#include "core/context.h"
#include "core/drawable.h"
#include "raster/s_buffers.h"

// Bytes from one row's start to the next, derived from the buffer's pitch and element size.
int32_t __glRowBytes(const GlDrawableBuffer *buffer) {
  return __glRowStrideIn<int32_t>(buffer->pitch, buffer->elementSize);
}

uint8_t *__glPixelAddress(const GlContext *gc, const GlDrawableBuffer *buffer, int32_t x,
                          int32_t y) {
  // Subtracting the viewport adjustments gives the buffer's column and row. For example, x 10 with
  // adjust 2 and 4-byte elements lands 8 columns, 32 bytes, into the row.
  const int32_t column = x - gc->constants.viewportXAdjust;
  const int32_t row = y - gc->constants.viewportYAdjust;
  return buffer->base + row * __glRowBytes(buffer) + column * int32_t(buffer->elementSize);
}
