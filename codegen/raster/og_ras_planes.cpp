// The setup's attribute sections: which planes the state needs, where their
// values come from and which span words receive them.
#include "codegen/raster/og_ras_planes.h"

#include <string.h>

#include <initializer_list>

#include "codegen/raster/og_ras_emit.h"
#include "codegen/raster/og_ras_mmx.h"
#include "fastraster/fr_pick.h"
#include "fastraster/fr_setup.h"
#include "fastraster/fr_setup_fixed.h"
#include "fastraster/fr_tables.h"
#include "raster/s_depth_plane.h"

using namespace og;

namespace og_setup {
namespace {

constexpr size_t kWindow = offsetof(GlVertex, window);
constexpr size_t kTexture = offsetof(GlVertex, texture);
constexpr size_t kColor = offsetof(GlVertex, color);
OgCode *const kVertexRegs[3] = {eax, ebx, ecx};

uint32_t Scratch(Gen &g, uint32_t bytes) {
  const uint32_t at = g.triples;
  g.triples += bytes;
  return at;
}

// The fixed-point subroutine stores at fixed distances from the edge word:
// every block this routine sets up must lie alike in the raster layout.
void MeasureFixed(Gen &g, size_t edge) {
  const int32_t e = int32_t(g.SpanPlace(edge));
  const int32_t dx = int32_t(g.SpanPlace(edge + 4)) - e;
  const int32_t dx32 = g.spanlet ? int32_t(g.SpanPlace(edge + 8)) - e : 0;
  const int32_t dy = int32_t(g.SpanPlace(edge + 12)) - e;
  const int32_t dyCarry = int32_t(g.SpanPlace(edge + 16)) - e;
  if (!g.fixedMeasured) {
    g.fixedDx = dx, g.fixedDx32 = dx32, g.fixedDy = dy, g.fixedDyCarry = dyCarry;
    g.fixedMeasured = true;
  } else if (dx != g.fixedDx || dx32 != g.fixedDx32 || dy != g.fixedDy ||
             dyCarry != g.fixedDyCarry) {
    og_fail(&g.gc->ogs, "every fixed-point block lies alike");
  }
}

// Float blocks: PEdge, dPdx, dPdxBig, dPdxHalf, dPEdge, dPEdgeCarry, dPdy.
void MeasureFloat(Gen &g, size_t edge) {
  const int32_t e = int32_t(g.SpanPlace(edge));
  const int32_t dx = int32_t(g.SpanPlace(edge + 4)) - e;
  const int32_t dy = int32_t(g.SpanPlace(edge + 16)) - e;
  const int32_t dyCarry = int32_t(g.SpanPlace(edge + 20)) - e;
  const int32_t ddy = g.key2.levelOfDetail ? int32_t(g.SpanPlace(edge + 24)) - e : 0;
  if (!g.floatMeasured) {
    g.floatDx = dx, g.floatDy = dy, g.floatDyCarry = dyCarry, g.floatDdy = ddy;
    g.floatMeasured = true;
  } else if (dx != g.floatDx || dy != g.floatDy || dyCarry != g.floatDyCarry ||
             ddy != g.floatDdy) {
    og_fail(&g.gc->ogs, "every float block lies alike");
  }
}

void CallFixed(Gen &g, size_t edge, const OgBiasTriple &bias) {
  OgState *const ogs = &g.gc->ogs;
  MeasureFixed(g, edge);
  g.E(lea(ogs, edi, g.Span(edge)));
  g.E(mov(ogs, esi, g.V(int32_t(uintptr_t(&bias)))));
  g.E(call(ogs, g.fixedPlane));
  g.usesFixed = true;
}

void CallFloat(Gen &g, size_t edge) {
  OgState *const ogs = &g.gc->ogs;
  MeasureFloat(g, edge);
  g.E(lea(ogs, edi, g.Span(edge)));
  g.E(call(ogs, g.floatPlane));
  g.usesFloat = true;
}

void ColorWord(Gen &g, uint32_t component) {
  OgState *const ogs = &g.gc->ogs;
  for (int v = 0; v < 3; v++) {
    g.E(mov(ogs, kVertexRegs[v], g.D(kTop + 4 * v)));
    g.E(mov(ogs, kVertexRegs[v], g.Vtx(kVertexRegs[v], kColor)));
    if (component) g.E(add(ogs, kVertexRegs[v], g.V(int32_t(4 * component))));
  }
}

// The three floats of a scratch triple.
void TripleWords(Gen &g, uint32_t at) {
  for (int v = 0; v < 3; v++)
    g.E(mov(&g.gc->ogs, kVertexRegs[v], g.V(int32_t(uintptr_t(g.data + at + 4 * v)))));
}

// The float on the x87 stack plus a bias's first double, as a fixed-point
// word in edx; pops it.
void Convert(Gen &g, const OgBiasTriple &bias) {
  OgState *const ogs = &g.gc->ogs;
  g.E(faddq(ogs, g.Abs(&bias.edge)));
  g.E(fstpq(ogs, g.D(kScratchA)));
  g.E(mov(ogs, edx, g.D(kScratchA)));
}

const size_t kColorEdges[3] = {offsetof(FrSpan, rEdge), offsetof(FrSpan, gEdge),
                               offsetof(FrSpan, bEdge)};
const size_t kFlatColors[3] = {offsetof(FrSpan, r), offsetof(FrSpan, g), offsetof(FrSpan, b)};

void IteratedColor(Gen &g, const OgBiasTriple &bias, bool rgba) {
  OgState *const ogs = &g.gc->ogs;
  for (uint32_t c = 0; c < (rgba ? 3u : 1u); c++) {
    ColorWord(g, c);
    CallFixed(g, kColorEdges[c], bias);
  }
  if (!(g.flags & __GL_SHADE_ALPHA)) return;
  if (g.spanlet) {
    ColorWord(g, 3);
  } else {
    // Alpha 255 must reach the top of 16.16 outside spanlet mode.
    const uint32_t t = Scratch(g, 12);
    for (int v = 0; v < 3; v++) {
      g.E(mov(ogs, edx, g.D(kTop + 4 * v)));
      g.E(mov(ogs, edx, g.Vtx(edx, kColor)));
      g.E(fld(ogs, g.At(edx, 12)));
      g.E(fmul(ogs, g.Abs(&alpha_correction_factor)));
      g.E(fstp(ogs, g.D(t + 4 * v)));
    }
    TripleWords(g, t);
  }
  CallFixed(g, offsetof(FrSpan, aEdge), alpha_bias);
}

// One colour field moved from bits 16-23 to the buffer's shift, or'ed into
// edi.
void PackField(Gen &g, size_t word, uint32_t shift) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, edx, g.Span(word)));
  g.E(and_(ogs, edx, g.V(0xFF0000)));
  og_raster::gobit(g, edx, 16, int32_t(shift));
  g.E(or_(ogs, edi, edx));
}

void FlatColor(Gen &g, const OgBiasTriple &bias, bool rgba) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  OgCode *none = label(ogs);
  g.E(mov(ogs, esi, g.Abs(&gc->vertexBuffer.provoking)));
  g.E(test(ogs, esi, esi));
  g.E(je(ogs, none));
  g.E(mov(ogs, esi, g.Vtx(esi, kColor)));
  for (uint32_t c = 0; c < (rgba ? 3u : 1u); c++) {
    g.E(fld(ogs, g.At(esi, int32_t(4 * c))));
    Convert(g, bias);
    g.E(mov(ogs, g.Span(kFlatColors[c]), edx));
  }
  const bool alpha = rgba && (g.flags & __GL_SHADE_ALPHA);
  if (alpha) {
    g.E(fld(ogs, g.At(esi, 12)));
    if (!g.spanlet) g.E(fmul(ogs, g.Abs(&alpha_correction_factor)));
    Convert(g, alpha_bias);
    g.E(mov(ogs, g.Span(offsetof(FrSpan, a)), edx));
  }
  if (!(g.flags & (__GL_SHADE_TEXTURE | __GL_SHADE_DITHER))) {
    if (rgba) {
      const GlColorBuffer *cfb = gc->drawBuffer;
      g.E(xor_(ogs, edi, edi));
      PackField(g, offsetof(FrSpan, r), cfb->redShift);
      PackField(g, offsetof(FrSpan, g), cfb->greenShift);
      PackField(g, offsetof(FrSpan, b), cfb->blueShift);
      // Without alpha bits the alpha shift is 0 and would land on blue.
      if (alpha && gc->modes.alphaMask) PackField(g, offsetof(FrSpan, a), cfb->alphaShift);
      g.E(mov(ogs, g.Span(offsetof(FrSpan, flatPixel)), edi));
    } else {
      g.E(mov(ogs, edx, g.Span(offsetof(FrSpan, r))));
      g.E(sar(ogs, edx, g.V(16)));
      g.E(mov(ogs, g.Span(offsetof(FrSpan, flatPixel)), edx));
    }
  }
  g.Place(none);
}

// esi: level 0 of the current texture; jumps to `none` without one.
void LoadLevel(Gen &g, OgCode *none) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  g.E(mov(ogs, esi, g.Abs(&gc->texture.current)));
  g.E(test(ogs, esi, esi));
  g.E(je(ogs, none));
  g.E(mov(ogs, esi, g.At(esi, offsetof(GlTextureObject, levels))));
  g.E(test(ogs, esi, esi));
  g.E(je(ogs, none));
  g.E(mov(ogs, esi, g.At(esi, 0)));
  g.E(test(ogs, esi, esi));
  g.E(je(ogs, none));
}

// The level's size without border, as a float in the data area.
void LevelSize(Gen &g, size_t field, uint32_t at) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, edx, g.At(esi, int32_t(field))));
  g.E(sub(ogs, edx, g.At(esi, offsetof(GlTextureLevel, border))));
  g.E(sub(ogs, edx, g.At(esi, offsetof(GlTextureLevel, border))));
  g.E(mov(ogs, g.D(at), edx));
  g.E(fild(ogs, g.D(at)));
  g.E(fstp(ogs, g.D(at)));
}

// Scratch of nine floats: s, t and q of top, bottom, middle, each times
// the vertex factor f (1 for divided or affine coordinates, else window w), s and t
// times the level's size outside spanlet mode, all times k when `k` is on
// the x87 stack.
void TextureScratch(Gen &g, uint32_t t, uint32_t sizes, bool k) {
  OgState *const ogs = &g.gc->ogs;
  // Affine planes take the coordinates as they stand.
  const bool divided = (g.flags & __GL_SHADE_TEX_DIVIDED) || !(g.flags & __GL_SHADE_PERSPECTIVE);
  for (int v = 0; v < 3; v++) {
    g.E(mov(ogs, edx, g.D(kTop + 4 * v)));
    for (int i = 0; i < 3; i++) {
      const size_t field = kTexture + (i == 2 ? 12 : 4 * i);
      g.E(fld(ogs, g.Vtx(edx, field)));
      if (!divided) g.E(fmul(ogs, g.Vtx(edx, kWindow + 12)));
      if (k) g.E(fmul(ogs, st1));
      if (i < 2 && !g.spanlet) g.E(fmul(ogs, g.D(sizes + 4 * i)));
      g.E(fstp(ogs, g.D(t + 12 * i + 4 * v)));
    }
  }
}

// The MMX q words' partners step along with them; they start at 0.
void QPartners(Gen &g) {
  using namespace og_raster;
  // Without a raster layout nothing reads them, and their ids lie past the frame.
  if (g.ns->direct_map) return;
  for (size_t w : {size_t(0), kEdge, kDx, kDy, kDy + 4}) g.E(mov(&g.gc->ogs, g.Span(kQPartner + w), g.V(0)));
}

// A plane word of the data area.
OgCode *PlaneWord(Gen &g, size_t field) { return g.D(kDepthPlane + uint32_t(field)); }

// reg = the walker's x word `field` in its own direction (the words are
// negated for a right-to-left walk; edx holds the direction mask).
void TrueX(Gen &g, OgCode *reg, size_t field) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, reg, g.Span(field)));
  g.E(xor_(ogs, reg, edx));
  g.E(sub(ogs, reg, edx));
}

// The row step along the long edge for the x step `field`: columns times
// dz/dx plus dz/dy, into the span word `to`.
void DepthRowStep(Gen &g, size_t field, size_t to) {
  OgState *const ogs = &g.gc->ogs;
  TrueX(g, eax, field);
  g.E(imul(ogs, eax, PlaneWord(g, offsetof(GlDepthPlane, dzdx))));
  g.E(add(ogs, eax, PlaneWord(g, offsetof(GlDepthPlane, dzdy))));
  g.E(mov(ogs, g.Span(to), eax));
}

// The depth words from the shared plane: at the first pixel of the first
// row, per pixel in walk direction and per row along the long edge. Integer
// work on the plane's words, so the walk reaches every pixel with the word
// every other rasterizer gives it.
void DepthWords(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  g.E(mov(ogs, edx, g.D(kDirectionMask)));
  TrueX(g, eax, offsetof(FrSpan, ixLong));
  g.E(add(ogs, eax, g.V(kFrWindowBias)));
  g.E(sub(ogs, eax, PlaneWord(g, offsetof(GlDepthPlane, x))));
  g.E(imul(ogs, eax, PlaneWord(g, offsetof(GlDepthPlane, dzdx))));
  g.E(mov(ogs, ecx, g.Span(offsetof(FrSpan, iyTop))));
  g.E(add(ogs, ecx, g.V(kFrWindowBias)));
  g.E(sub(ogs, ecx, PlaneWord(g, offsetof(GlDepthPlane, y))));
  g.E(imul(ogs, ecx, PlaneWord(g, offsetof(GlDepthPlane, dzdy))));
  g.E(add(ogs, eax, ecx));
  g.E(add(ogs, eax, PlaneWord(g, offsetof(GlDepthPlane, z))));
  g.E(mov(ogs, g.Span(offsetof(FrSpan, zEdge)), eax));
  DepthRowStep(g, offsetof(FrSpan, dxLong), offsetof(FrSpan, dzEdge));
  DepthRowStep(g, offsetof(FrSpan, dxLongCarry), offsetof(FrSpan, dzEdgeCarry));
  g.E(mov(ogs, eax, PlaneWord(g, offsetof(GlDepthPlane, dzdx))));
  g.E(xor_(ogs, eax, edx));
  g.E(sub(ogs, eax, edx));
  g.E(mov(ogs, g.Span(offsetof(FrSpan, dzdx)), eax));
  if (g.spanlet) {
    g.E(shl(ogs, eax, g.V(5)));
    g.E(mov(ogs, g.Span(offsetof(FrSpan, dzdxBig)), eax));
  }
}

}  // namespace

void DepthPlane(Gen &g) {
  if (!g.key2.effectiveDepth) return;
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  // eax and ecx hold vertices; the call keeps ebx, esi, edi and ebp. The
  // x87 stack is empty and the caller's control word in force here.
  g.E(push(ogs, eax));
  g.E(push(ogs, ecx));
  for (int v = 2; v >= 0; v--)
    g.E(push(ogs, g.V(int32_t(uintptr_t(g.data + kSave + kSaveWindow + 16 * v)))));
  g.E(mov(ogs, ecx, g.V(int32_t(uintptr_t(gc)))));
  g.E(mov(ogs, edx, g.V(int32_t(uintptr_t(g.data + kDepthPlane)))));
  g.E(call(ogs, named_label(ogs, "__glDepthPlane", reinterpret_cast<const void *>(&__glDepthPlane))));
  g.E(pop(ogs, ecx));
  g.E(pop(ogs, eax));
}

void DepthAndColorPlanes(Gen &g) {
  if (g.key2.effectiveDepth) DepthWords(g);
  if (!g.needColor) return;
  const bool rgba = (g.flags & __GL_SHADE_RGB) != 0;
  const OgBiasTriple &bias =
      (g.flags & __GL_SHADE_DITHER) ? color_dither_bias : color_no_dither_bias;
  if (g.flags & __GL_SHADE_ITERATE_COLOR)
    IteratedColor(g, bias, rgba);
  else
    FlatColor(g, bias, rgba);
}

// Outside spanlet mode the span code reads s and t in texel units x 2^16,
// while the vertex values are normalised: the planes take s times level 0's
// width and t times its height (without border, read at run time). In
// spanlet mode the spanlets take the normalised values as they stand.
void TexturePlanes(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  if (!(g.flags & __GL_SHADE_TEXTURE)) return;
  OgCode *none = label(ogs);
  LoadLevel(g, none);
  const uint32_t sizes = Scratch(g, 8);
  if (!g.spanlet) {
    LevelSize(g, offsetof(GlTextureLevel, width), sizes);
    LevelSize(g, offsetof(GlTextureLevel, height), sizes + 4);
  }
  const uint32_t t = Scratch(g, 36);
  if (!(g.flags & __GL_SHADE_PERSPECTIVE)) {
    TextureScratch(g, t, sizes, false);
    TripleWords(g, t);
    CallFixed(g, offsetof(FrSpan, sEdge), affine_texture_bias);
    TripleWords(g, t + 12);
    CallFixed(g, offsetof(FrSpan, tEdge), affine_texture_bias);
  } else if (__glFRSupportsMMX(gc) && (g.flags & __GL_SHADE_RGB) && !g.spanlet) {
    // q normalised by the largest q x f (positive floats compare as integers).
    const bool divided = (g.flags & __GL_SHADE_TEX_DIVIDED) != 0;
    OgCode *one = near_label(ogs), *two = near_label(ogs);
    for (int v = 0; v < 3; v++) {
      g.E(mov(ogs, edx, g.D(kTop + 4 * v)));
      g.E(fld(ogs, g.Vtx(edx, kTexture + 12)));
      if (!divided) g.E(fmul(ogs, g.Vtx(edx, kWindow + 12)));
      g.E(fstp(ogs, g.D(kScratchA + 4 * (v & 1) + (v == 2 ? 8 : 0))));
    }
    g.E(mov(ogs, edx, g.D(kScratchA)));
    g.E(cmp(ogs, edx, g.D(kScratchA + 4)));
    g.E(jge(ogs, one));
    g.E(mov(ogs, edx, g.D(kScratchA + 4)));
    g.Place(one);
    g.E(cmp(ogs, edx, g.D(kScratchB)));
    g.E(jge(ogs, two));
    g.E(mov(ogs, edx, g.D(kScratchB)));
    g.Place(two);
    g.E(mov(ogs, g.D(kScratchC), edx));
    g.E(fld(ogs, fpk(ogs, 1.0)));
    g.E(fdiv(ogs, g.D(kScratchC)));
    TextureScratch(g, t, sizes, true);
    g.E(fstp(ogs, st0));
    TripleWords(g, t);
    CallFixed(g, offsetof(FrSpan, sEdge), affine_texture_bias);
    TripleWords(g, t + 12);
    CallFixed(g, offsetof(FrSpan, tEdge), affine_texture_bias);
    TripleWords(g, t + 24);
    CallFixed(g, offsetof(FrSpan, qEdge), mmx_q_bias);
    QPartners(g);
  } else {
    // The direction as +1.0 or -1.0.
    g.E(fild(ogs, g.Span(offsetof(FrSpan, direction))));
    g.E(fstp(ogs, g.D(kDirectionFloat)));
    TextureScratch(g, t, sizes, false);
    const size_t edges[3] = {offsetof(FrSpan, sfEdge), offsetof(FrSpan, tfEdge),
                             offsetof(FrSpan, qfEdge)};
    for (int i = 0; i < 3; i++) {
      TripleWords(g, t + 12 * i);
      CallFloat(g, edges[i]);
    }
    const bool lod = g.key2.levelOfDetail;
    if (lod) {
      g.E(mov(ogs, ecx, g.V(int32_t(uintptr_t(gc)))));
      g.E(mov(ogs, edx, esp));
      // From dyA back to a; the slope word, which the set-up does not
      // read, as 0.
      for (uint32_t w : {kYPrestepTop, kXPrestep}) g.E(push(ogs, g.D(w)));
      g.E(push(ogs, g.V(0)));
      for (uint32_t w : {kDyUpper, kDxUpper, kDyLong, kDxLong, kMiddle, kBottom, kTop})
        g.E(push(ogs, g.D(w)));
      g.E(call(ogs, named_label(ogs, "__glFRSetupRho", reinterpret_cast<const void *>(&__glFRSetupRho))));
    }
    for (int i = 0; i < 3; i++) {
      g.E(fld(ogs, g.Span(edges[i] + 4)));
      g.E(fmul(ogs, fpk(ogs, 16.0)));
      g.E(fstp(ogs, g.Span(edges[i] + 12)));
      if (g.spanlet) {
        g.E(fld(ogs, g.Span(edges[i] + 4)));
        g.E(fmul(ogs, fpk(ogs, 32.0)));
        g.E(fstp(ogs, g.Span(edges[i] + 8)));
      }
    }
    if (lod) {
      g.E(fld(ogs, g.Span(offsetof(FrSpan, drhodx))));
      g.E(fmul(ogs, g.D(kDirectionFloat)));
      g.E(fst(ogs, g.Span(offsetof(FrSpan, drhodx))));
      g.E(fld(ogs, st0));
      g.E(fmul(ogs, fpk(ogs, 16.0)));
      g.E(fstp(ogs, g.Span(offsetof(FrSpan, drhodxHalf))));
      if (g.spanlet) {
        g.E(fmul(ogs, fpk(ogs, 32.0)));
        g.E(fstp(ogs, g.Span(offsetof(FrSpan, drhodxBig))));
      } else {
        g.E(fstp(ogs, st0));
      }
    }
  }
  g.Place(none);
}

void TriangleWords(Gen &g) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  if (g.flags & __GL_SHADE_TEXTURE) {
    OgCode *none = label(ogs);
    LoadLevel(g, none);
    const size_t image =
        g.key2.auxImage ? offsetof(GlTextureLevel, auxImage) : offsetof(GlTextureLevel, image);
    g.E(mov(ogs, edx, g.At(esi, int32_t(image))));
    g.E(mov(ogs, g.Span(offsetof(FrSpan, texImage)), edx));
    if (g.spanlet) {
      const size_t words[4][2] = {
          {offsetof(GlTextureLevel, width), offsetof(FrSpan, texWidth)},
          {offsetof(GlTextureLevel, widthLog2), offsetof(FrSpan, texWidthLog2)},
          {offsetof(GlTextureLevel, height), offsetof(FrSpan, texHeight)},
          {offsetof(GlTextureLevel, heightLog2), offsetof(FrSpan, texHeightLog2)}};
      for (const auto &w : words) {
        g.E(mov(ogs, edx, g.At(esi, int32_t(w[0]))));
        g.E(mov(ogs, g.Span(w[1]), edx));
      }
    }
    g.Place(none);
  }
  if (!g.spanlet) return;
  g.E(mov(ogs, g.Span(offsetof(FrSpan, gc)), g.V(int32_t(uintptr_t(gc)))));
  if (g.flags & __GL_SHADE_DITHER) {
    // The mask is 0 left to right, all ones right to left: entry 0 or 1.
    g.E(mov(ogs, edx, g.D(kDirectionMask)));
    g.E(and_(ogs, edx, g.V(4)));
    g.E(mov(ogs, edx, mem(ogs, g.V(int32_t(uintptr_t(&__glFRDitherTables[0]))), edx, nullptr, 1)));
    g.E(mov(ogs, g.Span(offsetof(FrSpan, ditherTable)), edx));
  }
}

void WriteOffsetTable(Gen &g, uint8_t *table) {
  uint32_t words[4] = {0, 0, 0, 0};
  if (g.needColor && (g.flags & __GL_SHADE_ITERATE_COLOR)) {
    if (g.flags & __GL_SHADE_RGB) {
      words[1] = g.SpanPlace(offsetof(FrSpan, bEdge));
      words[2] = g.SpanPlace(offsetof(FrSpan, gEdge));
      words[3] = g.SpanPlace(offsetof(FrSpan, rEdge));
    } else {
      words[1] = g.SpanPlace(offsetof(FrSpan, rEdge));
    }
  }
  memcpy(table, words, sizeof words);
}

}  // namespace og_setup
