// The flat fill: one span of a flat colour without any per-pixel test.
// Single pixels up to the alignment, then groups of four pixels in one
// 32-bit store (1-byte pixels) or 64-bit stores (movq from mm0 with MMX,
// x87 integer stores without), then single pixels again. Right-to-left
// spans are filled from their lowest address.
#include "codegen/raster/og_ras_walk.h"
#include "fastraster/fr_setup.h"

using namespace og;

namespace og_raster {
namespace {

// The pattern of four pixels: edx for 1-byte pixels, otherwise mm0 with
// MMX and st(0) without. With dither esi points at the row of the table of
// dithered pixels.
void LoadPattern(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  if (g.dither) {
    g.E(mov(ogs, esi, g.Local(g.ditherRowLocal)));
    if (g.bpp == 1)
      g.E(mov(ogs, edx, mem2(ogs, nullptr, esi)));
    else if (g.mmxFill)
      g.E(movq(ogs, mm0, mem2(ogs, nullptr, esi)));
    else
      g.E(fildq(ogs, mem2(ogs, nullptr, esi)));
    return;
  }
  g.E(mov(ogs, edx, g.F(offsetof(FrSpan, flatPixel))));
  if (g.bpp < 4) {
    if (g.bpp == 1) {
      g.E(and_(ogs, edx, g.V(0xFF)));
      g.E(mov(ogs, eax, edx));
      g.E(shl(ogs, eax, g.V(8)));
      g.E(or_(ogs, edx, eax));
    }
    g.E(and_(ogs, edx, g.V(0xFFFF)));
    g.E(mov(ogs, eax, edx));
    g.E(shl(ogs, eax, g.V(16)));
    g.E(or_(ogs, edx, eax));
  }
  if (g.bpp == 1) return;
  if (g.mmxFill) {
    g.E(movd(ogs, mm0, edx));
    g.E(punpckldq(ogs, mm0, mm0));
    return;
  }
  g.E(push(ogs, edx));
  g.E(push(ogs, edx));
  g.E(fildq(ogs, mem2(ogs, nullptr, esp)));
  g.E(add(ogs, esp, g.V(8)));
}

// One pixel at edi. With dither it is the pattern pixel of its memory
// column, (address / bytes) mod 4, the one the group stores put there.
void StorePixel(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *to = mem2(ogs, nullptr, edi);
  if (g.dither) {
    g.E(mov(ogs, ecx, edi));
    if (g.bpp == 2) g.E(shr(ogs, ecx, g.V(1)));
    g.E(and_(ogs, ecx, g.V(3)));
    if (g.bpp == 1) {
      g.E(mov(ogs, al, mem(ogs, nullptr, esi, ecx, 1)));
      g.E(mov(ogs, to, al));
    } else {
      g.E(size16(ogs));
      g.E(mov(ogs, eax, mem(ogs, nullptr, esi, ecx, 2)));
      g.E(size16(ogs));
      g.E(mov(ogs, to, eax));
    }
  } else if (g.bpp == 1) {
    g.E(mov(ogs, to, dl));
  } else {
    if (g.bpp == 2) g.E(size16(ogs));
    g.E(mov(ogs, to, edx));
  }
  g.E(add(ogs, edi, g.V(int32_t(g.bpp))));
}

// Four pixels at edi, which is aligned.
void StoreGroup(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  if (g.bpp == 1) {
    g.E(mov(ogs, mem2(ogs, nullptr, edi), edx));
  } else {
    for (uint32_t at = 0; at < 4 * g.bpp; at += 8) {
      OgCode *to = mem2(ogs, at ? g.V(int32_t(at)) : nullptr, edi);
      if (g.mmxFill) {
        g.E(movq(ogs, to, mm0));
        continue;
      }
      g.E(fld(ogs, st0));
      g.E(fistpq(ogs, to));
    }
  }
  g.E(add(ogs, edi, g.V(int32_t(4 * g.bpp))));
}

// Single pixels while ebx counts some: stores, then ebx - 1.
void SingleLoop(Gen &g, OgCode *done) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *again = near_label(ogs);
  g.E(test(ogs, ebx, ebx));
  g.E(je(ogs, done));
  g.Place(again);
  StorePixel(g);
  g.E(dec(ogs, ebx));
  g.E(jne(ogs, again));
}

}  // namespace

// Entry: ebx = the span's pixel count (positive).
void flatspan(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  if (g.bpp != 1 && g.bpp != 2 && g.bpp != 4) {
    og_fail(ogs, "4 == fbsize");
    return;
  }
  DeclareSetupWords(g);
  const int32_t align = g.bpp == 1 ? 4 : 8;
  OgCode *forward = near_label(ogs), *head = near_label(ogs), *aligned = near_label(ogs),
         *group = near_label(ogs), *tail = near_label(ogs), *done = label(ogs);

  LoadPattern(g);
  g.E(mov(ogs, edi, g.F(offsetof(FrSpan, pixelEdge))));
  g.E(mov(ogs, ecx, g.F(offsetof(FrSpan, dpixeldx))));
  g.E(test(ogs, ecx, ecx));
  g.E(jg(ogs, forward));
  // Right to left: from the lowest address, edi - (count - 1) x bytes.
  g.cb = scaleby(ogs, g.cb, eax, ebx, g.bpp);
  g.E(sub(ogs, edi, eax));
  g.E(add(ogs, edi, g.V(int32_t(g.bpp))));
  g.Place(forward);

  g.Place(head);
  g.E(test(ogs, edi, g.V(align - 1)));
  g.E(je(ogs, aligned));
  StorePixel(g);
  g.E(dec(ogs, ebx));
  g.E(jne(ogs, head));
  g.E(jmp(ogs, done));

  g.Place(aligned);
  g.E(cmp(ogs, ebx, g.V(4)));
  g.E(jl(ogs, tail));
  g.Place(group);
  StoreGroup(g);
  g.E(sub(ogs, ebx, g.V(4)));
  g.E(cmp(ogs, ebx, g.V(4)));
  g.E(jge(ogs, group));
  g.Place(tail);
  SingleLoop(g, done);

  g.Place(done);
  if (g.bpp != 1 && !g.mmxFill) g.E(fstp(ogs, st0));
}

}  // namespace og_raster
