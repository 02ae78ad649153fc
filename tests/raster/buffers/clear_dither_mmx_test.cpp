// The dithered clears on an MMX processor, which fill whole 8-byte groups of
// a row with one pattern, against the same clears without MMX, which store
// the dither table's pixels word by word: the same bytes, guard rows
// included, on every 8- and 16-bit format, for every start column and row
// modulo the group and the dither, widths that leave heads and tails, rows
// that start alike modulo 8 and rows that do not, and the clip box.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <vector>

#include "raster/s_buffers.h"
#include "raster/s_shader.h"
#include "tests/raster/color/color_fixture.h"

namespace {

struct DitheredFormat {
  const ColorFormat *format;
  GLfloat clear[4];  // red, green, blue, alpha; the index in red
};

// Clear values off the dither grid, so that the four rows and columns of
// the pattern differ.
std::vector<DitheredFormat> Formats() {
  std::vector<DitheredFormat> formats;
  for (const ColorFormat &f : kRgbFormats)
    if (f.bytes() <= 2) formats.push_back({&f, {0.3f, 0.2f, 0.1f, 0.6f}});
  formats.push_back({&kIndexFormats[0], {77.0f, 0, 0, 0}});
  return formats;
}

// The seed of the bytes a buffer starts with.
constexpr uint32_t kPattern = 3;

// A buffer of one format with the clear value set and dithering on, its
// colour buffer picked with or without MMX.
class DitheredBuffer {
 public:
  DitheredBuffer(const DitheredFormat &d, int32_t width, bool mmx, bool front = true)
      : bound_(*d.format, width, 9, front) {
    GlContext *gc = bound_.gc();
    gc->constants.cpuFlags = mmx ? __GL_CPU_MMX : 0;
    gc->state.raster.clear = {d.clear[0], d.clear[1], d.clear[2], d.clear[3]};
    gc->state.raster.clearIndex = d.clear[0];
    bound_.SetFlags((d.format->rgba ? __GL_SHADE_RGB : 0) | __GL_SHADE_DITHER);
    bound_.cfb()->pick(gc, bound_.cfb());
    bound_.FillPattern(kPattern);
  }
  BoundColorBuffer &bound() { return bound_; }

 private:
  BoundColorBuffer bound_;
};

void ExpectSame(DitheredBuffer &mmx, DitheredBuffer &plain) {
  ASSERT_EQ(mmx.bound().Bytes(), plain.bound().Bytes());
  ASSERT_TRUE(mmx.bound().memory().GuardsIntact());
}

// What ExpectSame checks, without copying the bytes out.
bool Same(DitheredBuffer &mmx, DitheredBuffer &plain) {
  const GlDrawableBuffer *a = mmx.bound().memory().buffer(), *b = plain.bound().memory().buffer();
  return a->size == b->size && memcmp(a->base, b->base, a->size) == 0 &&
         mmx.bound().memory().GuardsIntact();
}

TEST(ClearDitherMmx, RectanglesAtEveryPhaseLeaveTheBytesOfThePlainClear) {
  // 40 pixels a row start every row alike modulo 8 (four runs of every
  // fourth row); 37 do not (row by row).
  // One pair of buffers serves each format and width: the rectangle clears
  // only read the context, and every case starts from the buffers' first
  // bytes again. A case is traced only when it fails.
  for (const DitheredFormat &d : Formats()) {
    for (int32_t width : {40, 37}) {
      DitheredBuffer mmx(d, width, true), plain(d, width, false);
      for (int32_t x0 = 0; x0 < 8; x0++)
        for (int32_t y0 = 0; y0 < 4; y0++)
          for (int32_t w : {1, 3, 7, 8, 9, 15, 16, 17, 24, width - 8})
            for (int32_t h : {1, 2, 5, 9 - y0}) {
              for (DitheredBuffer *b : {&mmx, &plain}) {
                b->bound().FillPattern(kPattern);
                GlColorBuffer *cfb = b->bound().cfb();
                cfb->clearRect(cfb, x0 + kBias, y0 + kBias, x0 + w + kBias, y0 + h + kBias);
              }
              if (Same(mmx, plain)) continue;
              SCOPED_TRACE(testing::Message() << d.format->name << " width " << width << " at "
                                              << x0 << "," << y0 << " " << w << " x " << h);
              ExpectSame(mmx, plain);
            }
    }
  }
}

// Through the buffer's clear: the back buffer by the clip box, the front by
// its visible rectangles within it.
TEST(ClearDitherMmx, TheClipBoxBoundsTheFill) {
  struct Box {
    int32_t x0, y0, x1, y1;
  };
  const Box boxes[] = {{0, 0, 37, 9}, {3, 1, 30, 8}, {5, 2, 6, 9}, {1, 3, 36, 4}, {9, 0, 9, 9}};
  for (const DitheredFormat &d : Formats())
    for (bool front : {false, true})
      for (const Box &box : boxes) {
        SCOPED_TRACE(testing::Message() << d.format->name << (front ? " front" : " back")
                                        << " box " << box.x0 << "," << box.y0 << " - "
                                        << box.x1 << "," << box.y1);
        DitheredBuffer mmx(d, 37, true, front), plain(d, 37, false, front);
        for (DitheredBuffer *b : {&mmx, &plain}) {
          b->bound().SetClipBox(box.x0, box.y0, box.x1, box.y1);
          b->bound().SetVisible({{0, 0, 20, 4}, {2, 4, 37, 9}});
          GlColorBuffer *cfb = b->bound().cfb();
          cfb->clear(cfb);
        }
        ExpectSame(mmx, plain);
      }
}

}  // namespace
