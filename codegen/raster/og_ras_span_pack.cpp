// The pixel of the general span: the colour channels with the dither value
// of the pixel's column, each limited to [0, maximum] and packed into the
// frame buffer's format, stored in the pixel's size.
#include "codegen/raster/og_ras_span.h"

#include "fastraster/fr_setup.h"

using namespace og;

namespace og_raster {
namespace {

const size_t kChannels[3] = {offsetof(FrSpan, r), offsetof(FrSpan, g), offsetof(FrSpan, b)};

// eax = the channel's integer part (16.16 plus the dither value in ecx),
// limited to [0, max]. Values outside go to a fix-up out of line: rounding
// of steep planes carries them a little past either end, and a masked pack
// would wrap them to the other end.
void Channel(Gen &g, SpanLabels &l, size_t field, uint32_t max) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, eax, g.F(field)));
  if (g.dither) g.E(add(ogs, eax, ecx));
  g.E(sar(ogs, eax, g.V(16)));
  LimitChannel(g, l, max);
}

}  // namespace

void LimitChannel(Gen &g, SpanLabels &l, uint32_t max) {
  OgState *const ogs = &g.gc->ogs;
  g.E(cmp(ogs, eax, g.V(int32_t(max))));
  OgCode *fix = label(ogs), *back = near_label(ogs);
  g.E(ja(ogs, fix));
  g.Place(back);
  l.fixups.push_back({fix, back, max});
}

void WrapIndex(Gen &g) {
  // Indices wrap to the buffer's index bits.
  const uint32_t max = g.gc->drawBuffer->redMax;
  const uint32_t storeMask = g.bpp >= 4 ? 0xFFFFFFFFu : (1u << (8 * g.bpp)) - 1;
  if (max < storeMask) g.E(and_(&g.gc->ogs, edx, g.V(int32_t(max))));
}

void StorePixel(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *to = mem2(ogs, nullptr, edi);
  switch (g.bpp) {
    case 1:
      g.E(mov(ogs, to, dl));
      break;
    case 2:
      g.E(size16(ogs));
      g.E(mov(ogs, to, edx));
      break;
    case 3:
      g.E(size16(ogs));
      g.E(mov(ogs, to, edx));
      g.E(shr(ogs, edx, g.V(16)));
      g.E(mov(ogs, mem2(ogs, g.V(2), edi), dl));
      break;
    default:
      g.E(mov(ogs, to, edx));
  }
}

void SpanPixel(Gen &g, SpanLabels &l) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const GlColorBuffer *cfb = gc->drawBuffer;
  if (g.dither) {
    g.E(mov(ogs, eax, g.Local(g.ditherColumn)));
    g.E(mov(ogs, ecx, g.F(offsetof(FrSpan, ditherRow))));
    g.E(mov(ogs, ecx, mem(ogs, nullptr, ecx, eax, 4)));
  }
  if (!g.rgba) {
    g.E(mov(ogs, edx, g.F(offsetof(FrSpan, r))));
    if (g.dither) g.E(add(ogs, edx, ecx));
    g.E(shr(ogs, edx, g.V(16)));
    WrapIndex(g);
  } else {
    const uint32_t max[3] = {cfb->redMax, cfb->greenMax, cfb->blueMax};
    const uint32_t shift[3] = {cfb->redShift, cfb->greenShift, cfb->blueShift};
    for (int c = 0; c < 3; c++) {
      Channel(g, l, kChannels[c], max[c]);
      if (c == 0) {
        if (shift[c]) g.E(shl(ogs, eax, g.V(int32_t(shift[c]))));
        g.E(mov(ogs, edx, eax));
      } else {
        if (shift[c]) g.E(shl(ogs, eax, g.V(int32_t(shift[c]))));
        g.E(or_(ogs, edx, eax));
      }
    }
  }
  StorePixel(g);
}

void EmitFixups(Gen &g, SpanLabels &l) {
  OgState *const ogs = &g.gc->ogs;
  for (const SpanFixup &f : l.fixups) {
    // Below 0 (negative as a signed word) becomes 0, above max becomes max.
    g.Place(f.fix);
    g.E(test(ogs, eax, eax));
    g.E(mov(ogs, eax, g.V(int32_t(f.max))));
    g.E(jns(ogs, f.back));
    g.E(xor_(ogs, eax, eax));
    g.E(jmp(ogs, f.back));
  }
}

}  // namespace og_raster
