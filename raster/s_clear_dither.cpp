// The dithered clear rectangles. Pixel (x, y) takes dither entry
// [4 * (y & 3) + (x & 3)] and rounds as the fragment stores do, so that
// cleared and drawn pixels share one dither grid.
#include <stdint.h>
#include <string.h>

#include "codegen/raster/og_fill.h"
#include "core/context.h"
#include "core/s_setters.h"
#include "raster/s_buffers.h"
#include "raster/s_clear.h"
#include "raster/s_clear_rect.h"
#include "raster/s_dither.h"

namespace {

// Finished pixels for each dither row and column.
typedef uint32_t DitherPixels[4][4];

// c plus the store's offset (2D + 1) / 32, truncated; the sum is exact in
// a float for every channel value.
uint32_t Dithered(GLfloat c, int entry) {
  return uint32_t(c + GLfloat(2 * __glDitherTable[entry] + 1) / 32.0f);
}

void RgbPixels(GlColorBuffer *cfb, DitherPixels pixels) {
  GlContext *gc = cfb->buf.gc;
  const GlColorBuffer *front = gc->front;
  const GlColor &c = gc->state.raster.clear;
  const GLfloat red = c.r * front->redScale, green = c.g * front->greenScale,
                blue = c.b * front->blueScale, alpha = c.a * front->alphaScale;
  // A format with alpha bits (1-5-5-5) keeps alpha, dithered, as its stores
  // do: left out, every cleared pixel would read back transparent.
  const bool hasAlpha = gc->modes.alphaMask != 0;
  for (int e = 0; e < 16; e++) {
    uint32_t pixel = Dithered(red, e) << cfb->redShift | Dithered(green, e) << cfb->greenShift |
                     Dithered(blue, e) << cfb->blueShift;
    if (hasAlpha) pixel |= Dithered(alpha, e) << cfb->alphaShift;
    pixels[e >> 2][e & 3] = pixel;
  }
}

void IndexPixels(GlColorBuffer *cfb, DitherPixels pixels) {
  // The clear index truncated, as every other route stores it; the dither
  // offsets then round it back to itself.
  GlContext *gc = cfb->buf.gc;
  const uint32_t index =
      uint32_t(__glTruncateToInt(gc->state.raster.clearIndex)) & cfb->redMax & 0xFF;
  for (int e = 0; e < 16; e++) pixels[e >> 2][e & 3] = Dithered(GLfloat(index), e);
}

void Store16(uint8_t *p, uint32_t v) {
  const uint16_t pixel = uint16_t(v);
  memcpy(p, &pixel, 2);
}

// The pixels of one 8-byte group from column x on, lowest address first: a
// dither row repeats every four pixels, so every aligned group of a row is
// one of these.
uint64_t Group(const uint32_t *row, int32_t x, uint32_t bytes) {
  const uint32_t mask = bytes == 1 ? 0xFFu : 0xFFFFu;
  uint64_t group = 0;
  for (uint32_t i = 0; i < 8 / bytes; i++)
    group |= uint64_t(row[(x + int32_t(i)) & 3] & mask) << (8 * bytes * i);
  return group;
}

void StoreSingles(uint8_t *p, int32_t x, int32_t end, const uint32_t *row, uint32_t bytes) {
  for (; x < end; x++, p += bytes) {
    if (bytes == 1)
      *p = uint8_t(row[x & 3]);
    else
      Store16(p, row[x & 3]);
  }
}

// 8-bit rows: single bytes up to a word boundary, whole words of four
// pixels, then the bytes left.
void Fill8(const GlClearTarget &t, int32_t x0, int32_t y0, const DitherPixels pixels) {
  for (int32_t j = 0; j < t.height; j++) {
    const uint32_t *row = pixels[(y0 + j) & 3];
    uint8_t *p = t.first + j * t.rowBytes;
    int32_t x = x0;
    const int32_t end = x0 + t.width;
    for (; x < end && (reinterpret_cast<uintptr_t>(p) & 3); x++) *p++ = uint8_t(row[x & 3]);
    const int32_t words = (end - x) / 4;
    __glI386MemClear4(t.gc, p, words, 1, 0, uint32_t(Group(row, x, 1)));
    p += 4 * words;
    x += 4 * words;
    StoreSingles(p, x, end, row, 1);
  }
}

// 16-bit rows: a single pixel up to a word boundary, two words per four
// pixels, then what is left.
void Fill16(const GlClearTarget &t, int32_t x0, int32_t y0, const DitherPixels pixels) {
  for (int32_t j = 0; j < t.height; j++) {
    const uint32_t *row = pixels[(y0 + j) & 3];
    uint8_t *p = t.first + j * t.rowBytes;
    int32_t x = x0;
    const int32_t end = x0 + t.width;
    if (reinterpret_cast<uintptr_t>(p) & 3) {
      Store16(p, row[x & 3]);
      p += 2;
      x++;
    }
    const uint64_t group = Group(row, x, 2);
    const uint32_t first = uint32_t(group), second = uint32_t(group >> 32);
    // Four groups a turn, then the groups left.
    for (; end - x >= 16; x += 16, p += 32)
      for (int32_t i = 0; i < 32; i += 8) {
        memcpy(p + i, &first, 4);
        memcpy(p + i + 4, &second, 4);
      }
    for (; end - x >= 4; x += 4, p += 8) {
      memcpy(p, &first, 4);
      memcpy(p + 4, &second, 4);
    }
    if (end - x >= 2) {
      memcpy(p, &first, 4);
      p += 4;
      x += 2;
    }
    if (x < end) Store16(p, row[x & 3]);
  }
}

// Rows j, j + step, ... (`rows` of them) of the rectangle, all at the same
// address modulo 8 and on the same dither row: single pixels up to the first
// 8-byte boundary, the whole groups by the MMX pattern fill, single pixels
// after. False, with nothing written, when the MMX fill cannot run.
bool FillRowsAlike(const GlClearTarget &t, int32_t x0, int32_t j, int32_t step, int32_t rows,
                   const uint32_t *row) {
  const uint32_t bytes = t.elementSize;
  uint8_t *first = t.first + j * t.rowBytes;
  const int32_t head = int32_t(((8 - (reinterpret_cast<uintptr_t>(first) & 7)) & 7) / bytes);
  const int32_t groups = (t.width - head) * int32_t(bytes) / 8;
  const int32_t tail = head + groups * 8 / int32_t(bytes);
  const uint64_t group = Group(row, x0 + head, bytes);
  if (!__glMMXFillPatternRect(t.gc, first + head * bytes, uint32_t(groups), uint32_t(rows),
                              uint32_t(step * t.rowBytes - groups * 8), &group))
    return false;
  for (int32_t r = 0; r < rows; r++) {
    uint8_t *p = first + r * step * t.rowBytes;
    StoreSingles(p, x0, x0 + head, row, bytes);
    StoreSingles(p + tail * bytes, x0 + tail, x0 + t.width, row, bytes);
  }
  return true;
}

// The dithered rectangle by the MMX pattern fill: when every row starts at
// the same address modulo 8, four runs of every fourth row, else row by
// row. False, with nothing written, when the fill cannot run or rows are too
// narrow to hold a whole group wherever they start; the C rows then do it.
bool FillGroups(const GlClearTarget &t, int32_t x0, int32_t y0, const DitherPixels pixels) {
  const uint32_t bytes = t.elementSize;
  if (reinterpret_cast<uintptr_t>(t.first) & (bytes - 1)) return false;
  // Up to 7 bytes go before the first boundary: 16 hold a group after them.
  if (int64_t(t.width) * bytes < 16) return false;
  const bool alike = (t.rowBytes & 7) == 0;
  const int32_t runs = alike ? (t.height < 4 ? t.height : 4) : t.height;
  const int32_t step = alike ? 4 : 1;
  for (int32_t j = 0; j < runs; j++) {
    const int32_t rows = alike ? (t.height - j + 3) / 4 : 1;
    if (!FillRowsAlike(t, x0, j, step, rows, pixels[(y0 + j) & 3])) return false;
  }
  return true;
}

// The finished pixels of each dither position, laid over the rectangle.
void ClearDithered(GlColorBuffer *cfb, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                   void (*makePixels)(GlColorBuffer *, DitherPixels),
                   void (*fill)(const GlClearTarget &, int32_t, int32_t, const DitherPixels)) {
  GlClearTarget t;
  if (!__glClearTarget(cfb, x0, y0, x1, y1, &t)) return;
  DitherPixels pixels;
  makePixels(cfb, pixels);
  if (!FillGroups(t, x0, y0, pixels)) fill(t, x0, y0, pixels);
}

}  // namespace

void __glI386ClearRectRGB_8_Dither(GlColorBuffer *cfb, int32_t x0, int32_t y0, int32_t x1,
                                   int32_t y1) {
  ClearDithered(cfb, x0, y0, x1, y1, RgbPixels, Fill8);
}

void __glI386ClearRectRGB_16_Dither(GlColorBuffer *cfb, int32_t x0, int32_t y0, int32_t x1,
                                    int32_t y1) {
  ClearDithered(cfb, x0, y0, x1, y1, RgbPixels, Fill16);
}

void __glI386ClearRectCI_8_Dither(GlColorBuffer *cfb, int32_t x0, int32_t y0, int32_t x1,
                                  int32_t y1) {
  ClearDithered(cfb, x0, y0, x1, y1, IndexPixels, Fill8);
}
