/*
 * Accepts a buffer only when pitchBytes equals pitch's stride, rows cover the width, and height
 * rows fit the block.
 */
#include "wgl/wgl_buffer_rows.h"

bool __wglBufferRowsFit(const GlDrawableBuffer *buffer, uint64_t blockBytes) {
  if (buffer->pitch < 0 || buffer->pitchBytes < 0) return false;
  const int64_t stride = __glRowStride(buffer->pitch, buffer->elementSize);
  return stride == buffer->pitchBytes && buffer->pitch >= int64_t(buffer->width) &&
         uint64_t(stride) * buffer->height <= blockBytes;
}
