// The textured pixel of the general span: the texel of the packed
// coordinate by the texture's base format (through the palette for an
// indexed texture in RGBA mode), combined with the colour by the
// environment, packed and stored; or the level's frame-buffer copy stored
// as it is. Every address is read at run time: the image from the span
// record, the palette through the context's current texture.
#include "codegen/raster/og_ras_span.h"

#include "fastraster/fr_setup.h"
#include "fastraster/fr_tables.h"

using namespace og;

namespace og_raster {
namespace {

const size_t kChannels[3] = {offsetof(FrSpan, r), offsetof(FrSpan, g), offsetof(FrSpan, b)};


// The byte layout of a texel (or palette entry) of a base format: its size
// and the byte each colour channel takes.
struct TexelLayout {
  uint32_t bytes;
  int32_t channel[3];
};

TexelLayout LayoutOf(uint32_t formatBits) {
  switch (formatBits) {
    case 1: return {2, {0, 0, 0}};  // luminance, alpha
    case 2: return {3, {0, 1, 2}};  // RGB
    case 3: return {4, {0, 1, 2}};  // RGBA
    default: return {1, {0, 0, 0}};  // luminance, intensity, alpha
  }
}

enum class Form {
  kLo8,      // an 8-bit component, 0 to 255 for 0 to 1
  kAligned,  // buffer units in the top bits of a byte, a fraction below
};

uint32_t FormatBits(const Gen &g) { return g.key2.baseFormat; }
bool IndexedTexture(const Gen &g) { return g.key2.colorIndexTexture; }
bool DirectCopy(const Gen &g) { return g.key2.auxImage; }
uint32_t BitCount(uint32_t max) { return uint32_t(log2(max)) + 1; }

// ebx = base + eax x bytes; eax is lost.
void Index(Gen &g, uint32_t bytes) {
  OgState *const ogs = &g.gc->ogs;
  switch (bytes) {
    case 1: g.E(add(ogs, ebx, eax)); break;
    case 2: g.E(lea(ogs, ebx, mem(ogs, nullptr, ebx, eax, 2))); break;
    case 3:
      g.E(lea(ogs, eax, mem(ogs, nullptr, eax, eax, 2)));
      g.E(add(ogs, ebx, eax));
      break;
    default: g.E(lea(ogs, ebx, mem(ogs, nullptr, ebx, eax, 4)));
  }
}

// ebx = the texel of the packed coordinate: the top heightLog2 bits of the
// upper half are the row, the top widthLog2 bits of the lower half the
// column, so that coordinates repeat across the texture.
void TexelAddress(Gen &g, uint32_t bytes) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, eax, PackedCoord(g)));
  if (g.heightLog2 > 0) {
    g.E(mov(ogs, ecx, eax));
    g.E(shr(ogs, ecx, g.V(32 - g.heightLog2)));
    if (g.widthLog2) g.E(shl(ogs, ecx, g.V(g.widthLog2)));
  }
  g.E(and_(ogs, eax, g.V(0xFFFF)));
  g.E(shr(ogs, eax, g.V(16 - g.widthLog2)));
  if (g.heightLog2 > 0) g.E(or_(ogs, eax, ecx));
  g.E(mov(ogs, ebx, g.F(offsetof(FrSpan, texImage))));
  Index(g, bytes);
}

// ebx = the palette entry of the index byte at ebx; the index wraps at the
// table's width, so no index reads past the table.
void PaletteEntry(Gen &g, uint32_t bytes) {
  GlContext *gc = g.gc;
  OgState *const ogs = &gc->ogs;
  g.E(movzx(ogs, eax, mem2(ogs, nullptr, ebx)));
  g.E(mov(ogs, edx, g.Abs(&gc->texture.current)));
  g.E(mov(ogs, ecx, mem2(ogs, g.V(offsetof(GlTextureObject, colorTable.width)), edx)));
  g.E(dec(ogs, ecx));
  g.E(and_(ogs, eax, ecx));
  g.E(mov(ogs, ebx, mem2(ogs, g.V(offsetof(GlTextureObject, colorTable.table)), edx)));
  Index(g, bytes);
}

OgCode *TexelByte(Gen &g, int32_t offset) {
  return mem2(&g.gc->ogs, offset ? g.V(offset) : nullptr, ebx);
}

// eax = the byte product P(c, t), round(c x t / 255), for c in eax (0 to
// 255) and t in edx: the byte of c's row of the product table.
void Product(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(shl(ogs, eax, g.V(8)));
  g.E(movzx(ogs, eax, mem(ogs, g.V(int32_t(uintptr_t(__glFRProductTable.data()))), eax, edx, 1)));
}

// What the set-up added to a colour iterator of a channel of `bits` beyond
// the colour: undithered, the half unit that makes its plain packing
// round. A colour multiplied here goes without it (an 8-bit field keeps
// it, as there the byte is the rounded colour itself), and the product is
// rounded where it is packed.
int32_t Unbias(const Gen &g, uint32_t bits) { return !g.dither && bits < 8 ? 0x8000 : 0; }

// eax = channel c of the combined colour, in the form returned.
Form Combine(Gen &g, SpanLabels &l, int c, int32_t offset, uint32_t max) {
  OgState *const ogs = &g.gc->ogs;
  if (g.env == GL_REPLACE) {
    g.E(movzx(ogs, eax, TexelByte(g, offset)));
    return Form::kLo8;
  }
  // The product keeps the colour's byte form: units on top, rounded (or
  // dithered) where it is packed.
  if (!g.colorIterated) {
    // The channel's product table row, chosen once per triangle.
    g.E(mov(ogs, eax, g.Local(g.blendRows + 4 * c)));
    g.E(movzx(ogs, edx, TexelByte(g, offset)));
    g.E(movzx(ogs, eax, mem(ogs, nullptr, eax, edx, 1)));
    return Form::kAligned;
  }
  // The colour's 8-bit value: its units on top.
  const uint32_t bits = BitCount(max);
  g.E(mov(ogs, eax, g.F(kChannels[c])));
  if (Unbias(g, bits)) g.E(sub(ogs, eax, g.V(Unbias(g, bits))));
  g.E(sar(ogs, eax, g.V(int32_t(bits) + 8)));
  LimitChannel(g, l, 255);
  g.E(movzx(ogs, edx, TexelByte(g, offset)));
  Product(g);
  return Form::kAligned;
}

// eax, in `form`, limited, at its shift and gathered into the accumulator.
void Gather(Gen &g, SpanLabels &l, int c, Form form, uint32_t max, uint32_t shift) {
  OgState *const ogs = &g.gc->ogs;
  const int32_t bits = int32_t(BitCount(max));
  // An undithered 8-bit channel holds its units already.
  if (bits < 8 || g.dither) {
    if (form == Form::kLo8) {
      // A full-range component scaled to the buffer's range, c - c / 2^bits:
      // units on top as in the aligned form.
      g.E(mov(ogs, edx, eax));
      g.E(shr(ogs, edx, g.V(bits)));
      g.E(sub(ogs, eax, edx));
    }
    // 16.16 for the dither or the rounding. The aligned byte is already in
    // the buffer's range: scaling it again would pull the top unit down.
    g.E(shl(ogs, eax, g.V(bits + 8)));
    g.E(add(ogs, eax, g.dither ? DitherWord(g) : g.V(0x8000)));
    g.E(sar(ogs, eax, g.V(16)));
    LimitChannel(g, l, max);
  }
  if (shift) g.E(shl(ogs, eax, g.V(int32_t(shift))));
  OgCode *acc = PixelWord(g);
  g.E(c == 0 ? mov(ogs, acc, eax) : or_(ogs, acc, eax));
}

void DitherValue(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  g.E(mov(ogs, eax, g.Local(g.ditherColumn)));
  g.E(mov(ogs, ecx, g.F(offsetof(FrSpan, ditherRow))));
  g.E(mov(ogs, ecx, mem(ogs, nullptr, ecx, eax, 4)));
  g.E(mov(ogs, DitherWord(g), ecx));
}

// Colour-index mode: the index byte is the texel; GL_ADD adds it to the
// index, inside the 16.16 value when dithering.
void IndexPixel(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  if (g.env == GL_ADD) {
    g.E(mov(ogs, edx, g.F(offsetof(FrSpan, r))));
    g.E(movzx(ogs, eax, TexelByte(g, 0)));
    if (g.dither) {
      g.E(shl(ogs, eax, g.V(16)));
      g.E(add(ogs, edx, eax));
      g.E(add(ogs, edx, DitherWord(g)));
      g.E(shr(ogs, edx, g.V(16)));
    } else {
      g.E(shr(ogs, edx, g.V(16)));
      g.E(add(ogs, edx, eax));
    }
  } else {
    g.E(movzx(ogs, edx, TexelByte(g, 0)));
  }
  WrapIndex(g);
  StorePixel(g);
}

void CopyPixel(Gen &g) {
  OgState *const ogs = &g.gc->ogs;
  OgCode *from = TexelByte(g, 0);
  switch (g.bpp) {
    case 1: g.E(mov(ogs, dl, from)); break;
    case 2: g.E(movzxw(ogs, edx, from)); break;
    default: g.E(mov(ogs, edx, from));
  }
  StorePixel(g);
}

// The environments and formats this code combines; the others (GL_DECAL
// on a texture with alpha, GL_BLEND, GL_ALPHA textures) draw the colour
// alone.
bool Combines(const Gen &g) {
  if (!g.rgba) return g.env == GL_REPLACE || g.env == GL_ADD;
  return (g.env == GL_REPLACE || g.env == GL_MODULATE) && FormatBits(g) != 5;
}

}  // namespace

void TexturePixel(Gen &g, SpanLabels &l) {
  GlContext *gc = g.gc;
  if (!Combines(g)) {
    SpanPixel(g, l);
    return;
  }
  if (DirectCopy(g)) {
    TexelAddress(g, g.bpp);
    CopyPixel(g);
    return;
  }
  const TexelLayout layout = LayoutOf(g.rgba ? FormatBits(g) : 0);
  const bool indexed = IndexedTexture(g) && g.rgba;
  TexelAddress(g, indexed || !g.rgba ? 1 : layout.bytes);
  if (indexed) PaletteEntry(g, layout.bytes);
  if (g.dither) DitherValue(g);
  if (!g.rgba) {
    IndexPixel(g);
    return;
  }
  const GlColorBuffer *cfb = gc->drawBuffer;
  const uint32_t max[3] = {cfb->redMax, cfb->greenMax, cfb->blueMax};
  const uint32_t shift[3] = {cfb->redShift, cfb->greenShift, cfb->blueShift};
  for (int c = 0; c < 3; c++) {
    const Form form = Combine(g, l, c, layout.channel[c], max[c]);
    Gather(g, l, c, form, max[c], shift[c]);
  }
  g.E(mov(&gc->ogs, edx, PixelWord(g)));
  StorePixel(g);
}

}  // namespace og_raster
