// The MMX span body: the set-up of the group steps and start rows once per
// triangle, then the walk (og_ras_mmx_span), generated once for each
// drawing direction, and the masked store.
#include <initializer_list>

#include "codegen/raster/og_ras_mmx.h"
#include "core/gl_assert.h"
#include "fastraster/fr_setup.h"
#include "fastraster/fr_tables.h"
#include "raster/s_shader.h"

using namespace og;

namespace og_raster {
namespace {

constexpr size_t kColorBlocks[4] = {offsetof(FrSpan, r), offsetof(FrSpan, g), offsetof(FrSpan, b),
                                    offsetof(FrSpan, a)};

// The pairs one 8-byte load reads: red with green, blue with alpha, depth
// with its pointer, each block word by word after an 8-byte alignment.
void DeclarePairs(Gen &g, const MmxGen &m) {
  for (size_t id = offsetof(FrSpan, iyTop); id <= offsetof(FrSpan, direction); id += 4) g.Declare(id);
  const auto pair = [&](size_t first, size_t second) {
    __glNSAlign(g.ns, 8);
    for (size_t w : {size_t(0), kEdge, kDx, kDy, kDy + 4}) {
      g.Declare(first + w);
      g.Declare(second + w);
    }
  };
  if (m.iterated) {
    pair(offsetof(FrSpan, r), offsetof(FrSpan, g));
    pair(offsetof(FrSpan, b), offsetof(FrSpan, a));
  }
  if (g.depth) pair(offsetof(FrSpan, z), offsetof(FrSpan, zbuf));
  if (m.texturing) pair(offsetof(FrSpan, s), offsetof(FrSpan, t));
  if (m.texturing && g.perspective) pair(offsetof(FrSpan, q), kQPartner);
  DeclareSetupWords(g);
}

// The dither words, for each direction, row and column of lane 0, turned
// so that each lane holds the value of its column in walk order.
void FillDither(MmxGen &m) {
  uint16_t *slots = reinterpret_cast<uint16_t *>(m.g.data);
  for (int32_t k = 0; k < 3; k++)
    for (int32_t row = 0; row < 4; row++)
      for (int32_t col = 0; col < 4; col++)
        slots[(kSlotDitherWords + 4 * k + row) * 4 + col] =
            uint16_t(__glFRDitherTable[row * FR_DITHER_ROW + col] >> (m.bits[k] + 2));
  for (int32_t d = 0; d < 2; d++)
    for (int32_t row = 0; row < 4; row++)
      for (int32_t c0 = 0; c0 < 4; c0++)
        for (int32_t k = 0; k < 3; k++)
          for (int32_t lane = 0; lane < 4; lane++) {
            const int32_t col = (c0 + (d ? lane : -lane)) & 3;
            const int32_t slot = kSlotDitherTurned + d * 48 + (row * 4 + c0) * 3 + k;
            slots[slot * 4 + lane] = slots[(kSlotDitherWords + 4 * k + row) * 4 + col];
          }
}

// The group step and the start rows of one block, for the direction being
// generated, from its values shifted left by `by` (the lane word in their
// high word): row a holds the offsets of the lanes from start lane a.
// With a window slot, also the rows of a window of four pixels from start
// lane a: the offsets the aligned groups would give the same pixels, the
// base row (lane 0 left to right, 3 right to left) plus the difference of
// the group step and four pixel steps on the lanes that lie in the next
// group.
void WordRows(MmxGen &m, size_t b, int32_t by, int32_t stepSlot, int32_t rowSlot,
              int32_t windowSlot, bool biased = false) {
  Gen &g = m.g;
  GlContext *gc = g.gc;
  const bool lr = m.dir > 0;
  g.E(movd(&gc->ogs, mm1, g.F(b + kDx)));
  if (by > 0) g.E(pslld(&gc->ogs, mm1, g.V(by)));
  g.E(movq(&gc->ogs, mm0, mm1));
  rtz(g, mm0, 18);
  g.E(psrad(&gc->ogs, mm0, g.V(14)));  // 4 x d/dx as a word, wrapping like the lanes
  Spread(g, mm0);
  g.E(movq(&gc->ogs, m.Slot(stepSlot), mm0));
  rtz(g, mm1, 16);
  g.E(psrld(&gc->ogs, mm1, g.V(16)));
  Spread(g, mm1);
  // Left to right row a is (lane - a) steps, right to left (a - lane).
  g.E(movq(&gc->ogs, mm2, mm1));
  g.E(pmullw(&gc->ogs, mm2, lr ? mxk4(&gc->ogs, 0, 1, 2, 3) : mxk4(&gc->ogs, 0, -1, -2, -3)));
  if (biased) g.E(paddw(&gc->ogs, mm2, m.Words(0x4000)));
  g.E(movq(&gc->ogs, m.Slot(rowSlot), mm2));
  for (int32_t a = 1; a < 4; a++) {
    g.E(lr ? psubw(&gc->ogs, mm2, mm1) : paddw(&gc->ogs, mm2, mm1));
    g.E(movq(&gc->ogs, m.Slot(rowSlot + a), mm2));
  }
  if (windowSlot < 0) return;
  g.E(psllw(&gc->ogs, mm1, g.V(2)));
  g.E(psubw(&gc->ogs, mm0, mm1));
  OgCode *base = m.Slot(rowSlot + (lr ? 0 : 3));
  for (int32_t a = 0; a < 4; a++) {
    // The window's lanes in the next group: left to right those from
    // 4 - a on, right to left those below 3 - a.
    uint32_t next[4];
    bool any = false;
    for (int32_t j = 0; j < 4; j++) {
      next[j] = (lr ? j >= 4 - a : j < 3 - a) ? 0xFFFFu : 0u;
      any |= next[j] != 0;
    }
    if (!any) {
      g.E(movq(&gc->ogs, mm3, base));
    } else {
      g.E(movq(&gc->ogs, mm3, mm0));
      g.E(pand(&gc->ogs, mm3,
               mxk4(&gc->ogs, int32_t(next[0]), int32_t(next[1]), int32_t(next[2]), int32_t(next[3]))));
      g.E(paddw(&gc->ogs, mm3, base));
    }
    g.E(movq(&gc->ogs, m.Slot(windowSlot + a), mm3));
  }
}

// Colour words at top bit 14: the group steps and the start rows. The
// planes stay in 16.16: their words are taken shifted where they are used.
void ColorRows(MmxGen &m) {
  const int channels = m.blendAlpha ? 4 : 3;
  for (int k = 0; k < channels; k++)
    if (k == 3 || m.colorWords)
      WordRows(m, kColorBlocks[k], WordShift(m, k), kSlotColorStep + k, kSlotColorRows + 4 * k,
               ShortWindows(m) ? kSlotWindowRows + 4 * k : -1, k < 3 && m.biasedWords);
}

// The flat colour as words at top bit 14, and the flat alpha; from the
// planes' edge values when `edges` (a smooth body's triangle of one colour).
void FlatSetup(MmxGen &m, bool edges = false) {
  Gen &g = m.g;
  OgState *const ogs = &g.gc->ogs;
  const int32_t slots[4] = {kSlotFlat, kSlotFlat + 1, kSlotFlat + 4, kSlotAlpha};
  for (int k = 0; k < (m.blendAlpha ? 4 : 3); k++) {
    if (k < 3 && !m.colorWords) continue;
    g.E(mov(ogs, eax, g.F(kColorBlocks[k] + (edges ? kEdge : 0))));
    if (WordShift(m, k) > 0) g.E(shl(ogs, eax, g.V(WordShift(m, k))));
    g.E(shr(ogs, eax, g.V(16)));
    g.E(movd(ogs, mm0, eax));
    Spread(g, mm0);
    g.E(movq(ogs, m.Slot(slots[k]), mm0));
  }
}

// Per triangle: the shift counts of the bound texture's level 0, s and t
// as fractions of the texture in their high words, and the texel base in
// ebp. A triangle without a level 0 (or a palette texture without entries)
// draws nothing.
void TextureSetup(MmxGen &m, OgCode *none) {
  Gen &g = m.g;
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  g.E(mov(ogs, eax, g.Abs(&gc->texture.current)));
  g.E(test(ogs, eax, eax));
  g.E(je(ogs, none));
  g.E(mov(ogs, edx, mem2(ogs, g.V(offsetof(GlTextureObject, levels)), eax)));
  g.E(test(ogs, edx, edx));
  g.E(je(ogs, none));
  g.E(mov(ogs, edx, mem2(ogs, nullptr, edx)));
  g.E(test(ogs, edx, edx));
  g.E(je(ogs, none));
  const size_t logs[2] = {offsetof(GlTextureLevel, widthLog2), offsetof(GlTextureLevel, heightLog2)};
  const size_t blocks[2] = {offsetof(FrSpan, s), offsetof(FrSpan, t)};
  for (int i = 0; i < 2; i++) {
    g.E(mov(ogs, ecx, g.V(16)));
    g.E(sub(ogs, ecx, mem2(ogs, g.V(int32_t(logs[i])), edx)));
    g.E(mov(ogs, m.Slot(kSlotTexShift + i), ecx));
    g.E(mov(ogs, mem2(ogs, g.V(8 * (kSlotTexShift + i) + 4), esp), g.V(0)));
  }
  // Perspective steps are made per sub-span from s/w and t/w.
  for (int i = 0; i < 2 && !g.perspective; i++) {
    for (size_t w : {kEdge, kDx, kDy, kDy + 4}) {
      g.E(movd(ogs, mm0, g.F(blocks[i] + w)));
      g.E(pslld(ogs, mm0, m.Slot(kSlotTexShift + i)));
      g.E(movd(ogs, g.F(blocks[i] + w), mm0));
    }
  }
  if (!m.indexed) {
    g.E(mov(ogs, ebp, g.F(offsetof(FrSpan, texImage))));
    return;
  }
  // Palette textures: the entries in ebp, the index bytes' base in slot 78.
  // An empty palette has no entry to read: the triangle draws nothing.
  g.E(mov(ogs, eax, g.Abs(&gc->texture.current)));
  g.E(mov(ogs, ebp, mem2(ogs, g.V(offsetof(GlTextureObject, colorTable.table)), eax)));
  g.E(mov(ogs, ecx, mem2(ogs, g.V(offsetof(GlTextureObject, colorTable.width)), eax)));
  g.E(test(ogs, ecx, ecx));
  g.E(jle(ogs, none));
  g.E(test(ogs, ebp, ebp));
  g.E(je(ogs, none));
  g.E(dec(ogs, ecx));
  g.E(mov(ogs, m.Slot(kSlotPaletteMask), ecx));
  g.E(mov(ogs, ecx, g.F(offsetof(FrSpan, texImage))));
  g.E(mov(ogs, m.Slot(kSlotTexels), ecx));
  g.E(mov(ogs, mem2(ogs, g.V(8 * kSlotTexels + 4), esp), ecx));
}

// edx = eax times a small factor (-3 to 3) with ebx = -eax, without a
// multiply.
void TimesSmall(Gen &g, int32_t factor) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *base = factor < 0 ? ebx : eax;
  const int32_t n = factor < 0 ? -factor : factor;
  if (n == 0) g.E(xor_(ogs, edx, edx));
  if (n == 1) g.E(mov(ogs, edx, base));
  if (n >= 2) g.E(lea(ogs, edx, mem(ogs, nullptr, base, base, uint32_t(n - 1))));
}

// Depth lanes for the direction being generated: the pair distance, the
// group step and the start rows. The lanes of a pair are pixels 0 and 1
// (32-bit) or 0 and 2 (16-bit); the lanes count in memory order, so right
// to left their steps are dz/dx negated.
void DepthRows(MmxGen &m) {
  Gen &g = m.g;
  OgState *const ogs = &g.gc->ogs;
  const bool wide = m.depthBytes == 4;
  const int32_t sign = m.dir > 0 ? 1 : -1;
  g.E(mov(ogs, eax, g.F(offsetof(FrSpan, dzdx))));
  g.E(xor_(ogs, ebx, ebx));
  g.E(sub(ogs, ebx, eax));
  TimesSmall(g, sign * (wide ? 2 : 1));
  g.E(mov(ogs, m.Slot(kSlotDepthPair), edx));
  g.E(mov(ogs, mem2(ogs, g.V(8 * kSlotDepthPair + 4), esp), edx));
  g.E(mov(ogs, ecx, eax));
  g.E(shl(ogs, ecx, g.V(2)));
  g.E(mov(ogs, m.Slot(kSlotDepthStep), ecx));
  g.E(mov(ogs, mem2(ogs, g.V(8 * kSlotDepthStep + 4), esp), ecx));
  const int32_t lanes[2] = {0, wide ? 1 : 2};
  for (int32_t a = 0; a < 4; a++)
    for (int j = 0; j < 2; j++) {
      TimesSmall(g, sign * (lanes[j] - a));
      g.E(mov(ogs, mem2(ogs, g.V(8 * (kSlotDepthRows + a) + 4 * j), esp), edx));
    }
}

// What depends on the drawing direction, once a triangle, in front of that
// direction's walk.
void DirectionSetup(MmxGen &m) {
  Gen &g = m.g;
  if (m.writesColor && m.iterated) ColorRows(m);
  if (g.depth) DepthRows(m);
  if (!m.texturing || !m.writesColor || g.perspective) return;
  const size_t blocks[2] = {offsetof(FrSpan, s), offsetof(FrSpan, t)};
  for (int i = 0; i < 2; i++)
    WordRows(m, blocks[i], 0, kSlotTexStep + i, kSlotTexRows + 4 * i,
             ShortWindows(m) ? kSlotWindowRows + 16 + 4 * i : -1);
}

// Four pixels of the buffer's size: 8-bit layouts take 4 bytes a group,
// 16-bit ones 8 (an unlisted layout by its element size).
uint32_t GroupBytes(uint32_t bytesPerPixel) {
  if (bytesPerPixel == 1 || bytesPerPixel == 2) return 4 * bytesPerPixel;
  __glAssertFailed("bytesPerPixel == 1 || bytesPerPixel == 2", "og_ras", __LINE__);
}

}  // namespace

void Spread(Gen &g, OgCode *reg) {
  OgState *const ogs = &g.gc->ogs;
  g.E(punpcklwd(ogs, reg, reg));
  g.E(punpckldq(ogs, reg, reg));
}

void BuildMMXRasterizer(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  const GlColorBuffer *cfb = gc->drawBuffer;
  MmxGen m{g};
  m.groupBytes = GroupBytes(g.bpp);
  m.depthBytes = g.key2.deepDepth ? 4 : 2;
  m.iterated = g.walkColor;  // the setup writes colour planes
  m.writesColor = !(g.flags & __GL_SHADE_MASK);
  m.blend = m.writesColor && (g.flags & __GL_SHADE_BLEND);
  if (m.blend) {
    m.sourceFactor = gc->state.raster.blendSrc;
    m.destFactor = gc->state.raster.blendDst;
    m.blendAlpha = uses_alpha(m.sourceFactor) || uses_alpha(m.destFactor);
  }
  if (g.texturing) {
    m.texturing = true;
    m.env = g.env;
    m.baseFormat = gc->texture.current ? gc->texture.current->baseFormat : GLenum(GL_RGBA);
    m.indexed = g.key2.colorIndexTexture;
    m.direct = g.key2.auxImage;
    m.colorWords = !m.direct && m.env == GL_MODULATE;
  }
  m.biasedWords = m.iterated && m.writesColor && !m.blend && !m.texturing;
  const uint32_t max[3] = {cfb->redMax, cfb->greenMax, cfb->blueMax};
  const uint32_t shift[3] = {cfb->redShift, cfb->greenShift, cfb->blueShift};
  for (int k = 0; k < 3; k++) {
    m.max[k] = max[k];
    m.shift[k] = shift[k];
    m.bits[k] = log2(max[k]);
  }
  DeclarePairs(g, m);
  FillDither(m);
  g.bias = 8 * kFrameSlots;
  g.E(sub(ogs, esp, g.V(g.bias)));

  OgCode *leftToRight = label(ogs), *done = label(ogs), *maskStore = label(ogs), *recip = label(ogs);
  const bool perspective = m.texturing && m.writesColor && g.perspective;
  OgCode *subStart[2] = {label(ogs), label(ogs)}, *subNext[2] = {label(ogs), label(ogs)};
  if (m.writesColor && !m.iterated) FlatSetup(m);
  if (m.blend) {
    g.E(movq(ogs, mm0, m.Words(0x4000)));
    g.E(movq(ogs, m.Slot(kSlotOne), mm0));
    g.E(movq(ogs, m.Slot(kSlotDestAlpha), mm0));
  }
  if (m.texturing && m.writesColor) TextureSetup(m, done);
  // A smooth triangle of one colour (all colour steps 0) takes the walks of
  // a flat body: its pixels are the same, one packed pattern a span.
  const bool oneColor = m.biasedWords;
  OgCode *flat = label(ogs), *smooth = label(ogs);
  if (oneColor) {
    // The pixel steps first: they settle it for most triangles.
    for (size_t w : {kDx, kDy}) {
      g.E(mov(ogs, eax, g.F(kColorBlocks[0] + w)));
      for (int k = 1; k < 3; k++) g.E(or_(ogs, eax, g.F(kColorBlocks[k] + w)));
      g.E(w == kDx ? jne(ogs, smooth) : je(ogs, flat));
    }
    g.Place(smooth);
  }
  for (bool flatWalk : {false, true}) {
    if (flatWalk && !oneColor) break;
    if (flatWalk) {
      g.Place(flat);
      m.iterated = false;
      m.biasedWords = false;
      m.oneColor = true;
      FlatSetup(m, true);
      leftToRight = label(ogs);
    }
    g.E(cmp(ogs, g.F(offsetof(FrSpan, direction)), g.V(0)));
    g.E(jg(ogs, leftToRight));
    for (int32_t dir : {-1, 1}) {
      if (dir > 0) g.Place(leftToRight);
      m.dir = dir;
      DirectionSetup(m);
      const MmxLabels labels{done, maskStore, subStart[dir > 0], subNext[dir > 0]};
      MmxWalk(m, labels);
    }
  }
  g.Place(done);
  g.E(add(ogs, esp, g.V(g.bias)));
  g.E(emms(ogs));
  g.E(mov(ogs, eax, g.V(1)));
  g.E(jmpi(ogs, g.Abs(&gc->setupContinuation)));
  g.Place(maskStore);
  MaskedStore(m);
  g.E(ret(ogs));
  if (!perspective) return;
  g.Place(recip);
  reciprocal(g);
  for (int32_t dir : {-1, 1}) PerspectiveSubSpan(g, dir, subStart[dir > 0], subNext[dir > 0], recip);
}

}  // namespace og_raster
