// The discard block a buffer draws into while its lock fails.
#include "wgl/wgl_discard.h"

#include <stdint.h>

#include <initializer_list>

#include "core/gl_assert.h"
#include "wgl/wgl_alloc.h"
#include "wgl/wgl_buffer_rows.h"

namespace {

// The widest element any kind that can fail to lock uses.
constexpr size_t kWidestElement = 4;
// Room before and after, as the span code reads a little beyond its spans.
constexpr size_t kSpare = 32;

// When not even a discard block can be had, a buffer up to this wide draws
// into one row of the process's that all its rows share (a pitch of 0):
// still a frame nobody sees, never a write through a null base. Wider than
// any surface or screen the platform makes.
constexpr uint32_t kSinkPixels = 8192;
alignas(8) uint8_t sink[kSinkPixels * kWidestElement + 2 * kSpare];

uint32_t Larger(uint32_t a, uint32_t b) { return a > b ? a : b; }

// The shared row for a buffer up to kSinkPixels wide; false (base left 0)
// for a wider one.
bool ToSink(GlDrawableBuffer *buffer, uint32_t width) {
  if (width > kSinkPixels) return false;
  buffer->base = sink + kSpare;
  buffer->pitch = 0;
  buffer->pitchBytes = 0;
  return true;
}
uint32_t Extent(int32_t size) { return size > 0 ? uint32_t(size) : 0; }

}  // namespace

void __wglDiscardPixels(GlDrawableBuffer *buffer, GlDrawable *drawable) {
  buffer->base = nullptr;
  if (drawable == nullptr || buffer->elementSize > kWidestElement) return;
  // A buffer never sized (its update failed), or a view without a record to
  // hold a block, is still read and written by the core at the window's
  // size and its own pixel size: the shared row serves it.
  if (drawable->wglPrivate == nullptr || buffer->elementSize == 0) {
    ToSink(buffer, Larger(buffer->width, Extent(drawable->width)));
    return;
  }
  WglDrawablePrivate *owner = drawable->wglPrivate;
  // The core addresses the window's pixels; a buffer may be wider (depth
  // rows rounded up, the primary as wide as the screen). The block covers
  // every buffer of the drawable: the core locks them one after another, and
  // growing the block for a later one would free what an earlier one points
  // at.
  uint32_t width = Larger(buffer->width, Extent(drawable->width));
  uint32_t height = Larger(buffer->height, Extent(drawable->height));
  for (const GlDrawableBuffer *other :
       {&drawable->front, &drawable->back, &drawable->accum, &drawable->depth, &drawable->stencil}) {
    width = Larger(width, other->width);
    height = Larger(height, other->height);
  }
  const uint64_t pixels = uint64_t(width) * height;
  const uint64_t bytes = pixels * kWidestElement + 2 * kSpare;
  void *block = nullptr;
  if (owner->discardBytes < bytes && pixels <= (SIZE_MAX / 2 - 2 * kSpare) / kWidestElement)
    block = __wglMalloc(size_t(bytes));
  if (block) {
    __wglFree(owner->discard);
    owner->discard = static_cast<uint8_t *>(block);
    owner->discardBytes = size_t(bytes);
  } else if (owner->discardBytes < bytes) {
    ToSink(buffer, width);
    return;
  }
  buffer->base = owner->discard + kSpare;
  buffer->pitch = int32_t(width);
  // Rows by the row rule; the block's 4-byte pixels hold any such row.
  buffer->pitchBytes = int32_t(__glRowStride(width, buffer->elementSize));
  __GL_ASSERT(__wglBufferRowsFit(buffer, owner->discardBytes - 2 * kSpare),
              "the discard block holds height rows", "wgldiscard");
}
