// Per-triangle code in front of the walk outside spanlet mode: the
// product table rows of a flat colour under GL_MODULATE, the packed affine
// texture steps and the flat fill's table of dithered pixels.
#include "codegen/raster/og_ras_walk.h"
#include "fastraster/fr_setup.h"
#include "fastraster/fr_tables.h"

using namespace og;

namespace og_raster {
namespace {

const size_t kChannels[3] = {offsetof(FrSpan, r), offsetof(FrSpan, g), offsetof(FrSpan, b)};

uint32_t BitCount(uint32_t max) { return uint32_t(log2(max)) + 1; }

// The product table rows of the flat colour's channels, each by its 8-bit
// value (units on top). Undithered, a channel narrower than 8 bits goes
// without the set-up's rounding half: the product is rounded when packed.
void ProductRows(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const GlColorBuffer *cfb = gc->drawBuffer;
  const uint32_t max[3] = {cfb->redMax, cfb->greenMax, cfb->blueMax};
  for (int c = 0; c < 3; c++) {
    const uint32_t n = BitCount(max[c]);
    g.E(mov(ogs, eax, g.F(kChannels[c])));
    if (!g.dither && n < 8) g.E(sub(ogs, eax, g.V(0x8000)));
    g.E(shr(ogs, eax, g.V(int32_t(n))));
    g.E(and_(ogs, eax, g.V(0xFF00)));
    g.E(add(ogs, eax, g.V(int32_t(uintptr_t(__glFRProductTable.data())))));
    g.E(mov(ogs, g.Local(g.blendRows + 4 * c), eax));
  }
}

// A negative lower half borrows from the upper one.
void Borrow(Gen &g, OgCode *reg) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *positive = near_label(ogs);
  g.E(test(ogs, reg, g.V(0x8000)));
  g.E(je(ogs, positive));
  g.E(sub(ogs, reg, g.V(0x10000)));
  g.Place(positive);
}

// Data word 24: dT's upper half over dS's; word 28: bits 12-15 of dS in
// bits 0-3 and of dT in bits 16-19.
void AffineSteps(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, eax, g.F(offsetof(FrSpan, dsdx))));
  if (g.widthLog2 < 16) g.E(shl(ogs, eax, g.V(16 - g.widthLog2)));
  g.E(mov(ogs, ecx, g.F(offsetof(FrSpan, dtdx))));
  if (g.heightLog2 < 16) g.E(shl(ogs, ecx, g.V(16 - g.heightLog2)));
  g.E(mov(ogs, edx, eax));
  g.E(shr(ogs, edx, g.V(16)));
  g.E(mov(ogs, ebx, ecx));
  g.E(and_(ogs, ebx, g.V(int32_t(0xFFFF0000u))));
  g.E(or_(ogs, ebx, edx));
  Borrow(g, ebx);
  g.E(mov(ogs, g.scratch[4], ebx));
  g.E(shr(ogs, eax, g.V(12)));
  g.E(and_(ogs, eax, g.V(0xF)));
  g.E(shr(ogs, ecx, g.V(12)));
  g.E(and_(ogs, ecx, g.V(0xF)));
  g.E(shl(ogs, ecx, g.V(16)));
  g.E(or_(ogs, eax, ecx));
  Borrow(g, eax);
  g.E(mov(ogs, g.scratch[5], eax));
}

void FlatTable(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  if (g.bpp != 1 && g.bpp != 2 && g.bpp != 4) {
    og_fail(ogs, "g.bpp is 1, 2 or 4");
    return;
  }
  const GlColorBuffer *cfb = gc->drawBuffer;
  const uint32_t shift[3] = {cfb->redShift, cfb->greenShift, cfb->blueShift};
  const int channels = g.rgba ? 3 : 1;
  for (int row = 0; row < 4; row++) {
    for (int col = 0; col < 4; col++) {
      g.E(xor_(ogs, edx, edx));
      for (int c = 0; c < channels; c++) {
        g.E(mov(ogs, eax, g.F(kChannels[c])));
        g.E(add(ogs, eax, g.V(int32_t(__glFRDitherTable[row * FR_DITHER_ROW + col]))));
        g.E(shr(ogs, eax, g.V(16)));
        if (g.rgba && shift[c]) g.E(shl(ogs, eax, g.V(int32_t(shift[c]))));
        g.E(or_(ogs, edx, eax));
      }
      OgCode *to = g.Local(g.ditherPixels + int32_t(g.bpp) * (row * 4 + col));
      if (g.bpp == 1) {
        g.E(mov(ogs, to, dl));
      } else {
        if (g.bpp == 2) g.E(size16(ogs));
        g.E(mov(ogs, to, edx));
      }
    }
  }
}

}  // namespace

void EmitTriangleSetupCode(Gen &g) {
  if (g.spanlet) return;
  if (g.blendRows >= 0 && g.rgba) ProductRows(g);
  if (g.texturing && !g.perspective) AffineSteps(g);
  if (g.flatFill && g.dither) FlatTable(g);
}

void FlatPixel(Gen &g, size_t at) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  // The setup's packing of a flat colour: each channel's bits 16-23.
  const GlColorBuffer *cfb = gc->drawBuffer;
  const uint32_t shift[3] = {cfb->redShift, cfb->greenShift, cfb->blueShift};
  g.E(xor_(ogs, ecx, ecx));
  for (int c = 0; c < 3; c++) {
    g.E(mov(ogs, eax, g.F(kChannels[c] + at)));
    g.E(and_(ogs, eax, g.V(0xFF0000)));
    gobit(g, eax, 16, int32_t(shift[c]));
    g.E(or_(ogs, ecx, eax));
  }
  g.E(mov(ogs, g.F(offsetof(FrSpan, flatPixel)), ecx));
}

}  // namespace og_raster
