// Bitmaps in the span chains: one index per bit (1 set, 0 clear) from the
// start bit of the first byte on, and back into bits. The bit order
// decides which bit of a byte comes first: the least significant with
// lsbFirst, else the most significant.
#include "core/context.h"
#include "pixels/px_packer.h"
#include "pixels/px_unpack.h"

namespace {

// The mask of bit position k (0 = first) of a byte.
uint8_t BitMask(uint32_t lsbFirst, int k) {
  return lsbFirst ? uint8_t(1u << k) : uint8_t(0x80u >> k);
}

// Calls take(bit set) for each of `count` bits from the start bit on.
template <typename Take>
void WalkBits(const GlPixelSpanInfo *info, const void *in, int32_t count, Take take) {
  const uint8_t *s = static_cast<const uint8_t *>(in);
  int k = info->srcStartBit;
  for (int32_t i = 0; i < count; i++) {
    take((*s & BitMask(info->srcLsbFirst, k)) != 0);
    if (++k == 8) k = 0, s++;
  }
}

}  // namespace

__GL_SPAN_STAGE(__glSpanUnpackBitmap2) {
  GLint *d = static_cast<GLint *>(out);
  WalkBits(info, in, info->spanWidth, [&d](bool set) { *d++ = set ? 1 : 0; });
}

// Walks the width source bits: the first is always taken; each later one
// lies run[k] bits after the one taken before it.
__GL_SPAN_STAGE(__glSpanUnpackBitmap) {
  GLint *d = static_cast<GLint *>(out);
  const int16_t *run = info->pixelArray;
  int32_t countdown = 1;
  WalkBits(info, in, info->width, [&](bool set) {
    if (--countdown != 0) return;
    *d++ = set ? 1 : 0;
    countdown = *run++;
  });
}

// Bytes wholly covered by the span are written outright; the first and last
// are read and only the span's bits changed.
__GL_SPAN_STAGE(__glSpanPackBitmap) {
  const GLint *s = static_cast<const GLint *>(in);
  uint8_t *d = static_cast<uint8_t *>(out);
  const uint32_t lsbFirst = info->dstLsbFirst;
  int k = info->dstStartBit;
  int32_t left = info->spanWidth;
  while (left > 0) {
    uint8_t bits = 0, covered = 0;
    for (; k < 8 && left > 0; k++, left--) {
      const uint8_t mask = BitMask(lsbFirst, k);
      covered |= mask;
      if (*s++ & 1) bits |= mask;
    }
    *d = covered == 0xFF ? bits : uint8_t((*d & ~covered) | bits);
    d++;
    k = 0;
  }
}
