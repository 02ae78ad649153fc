// Cooked copies of texture levels in the draw buffer's pixel format.
#include "pixels/px_texture_cook.h"

#include <string.h>

#include "core/context.h"
#include "core/drawable.h"
#include "core/s_names.h"
#include "pixels/px_texture.h"
#include "raster/s_buffers.h"

namespace {

// Storage formats a cooked copy is made of, by texFormat id, with the bytes
// of one texel.
int32_t TexelBytes(int32_t id) {
  switch (id) {
    case 0: return 1;   // luminance
    case 1: return 2;   // luminance, alpha
    case 2: return 3;   // R, G, B
    case 6: return 4;   // R, G, B, A
    case 12: return 1;  // intensity
    default: return 0;
  }
}

// Bytes per pixel of the draw buffer when a cooked copy can hold it, else 0.
uint32_t PixelBytes(const GlContext *gc) {
  const GlColorBuffer *cfb = gc->drawBuffer;
  if (cfb == nullptr || cfb->buf.drawableBuf == nullptr) return 0;
  const uint32_t size = cfb->buf.drawableBuf->elementSize;
  return size == 1 || size == 2 || size == 4 ? size : 0;
}

GlCookedFormat FormatOf(const GlContext *gc) {
  GlCookedFormat f{};
  const GlColorBuffer *cfb = gc->drawBuffer;
  const GlModes &m = gc->modes;
  f.pixelBytes = uint8_t(PixelBytes(gc));
  if (f.pixelBytes == 0) return f;
  const uint32_t bits[4] = {m.redBits, m.greenBits, m.blueBits, m.alphaBits};
  const uint32_t shifts[4] = {cfb->redShift, cfb->greenShift, cfb->blueShift, cfb->alphaShift};
  for (int c = 0; c < 4; c++) {
    f.bits[c] = uint8_t(bits[c]);
    f.shifts[c] = uint8_t(shifts[c]);
  }
  return f;
}

bool Same(const GlCookedFormat &a, const GlCookedFormat &b) {
  return a.pixelBytes == b.pixelBytes && memcmp(a.bits, b.bits, 4) == 0 &&
         memcmp(a.shifts, b.shifts, 4) == 0;
}

// An 8-bit component at `bits` bits, in its place in the pixel.
uint32_t Place(uint32_t value, uint32_t bits, uint32_t shift) {
  const uint32_t drop = bits >= 8 ? 0 : 8 - bits;
  return (value >> drop) << shift;
}

struct Rgba {
  uint32_t c[4];
};

Rgba Components(int32_t id, const uint8_t *t) {
  switch (id) {
    case 0: return {{t[0], t[0], t[0], 0}};
    case 1: return {{t[0], t[0], t[0], t[1]}};
    case 2: return {{t[0], t[1], t[2], 0}};
    case 6: return {{t[0], t[1], t[2], t[3]}};
    default: return {{t[0], t[0], t[0], t[0]}};
  }
}

}  // namespace

bool __glCanCookTexture(const GlContext *gc, const GlTextureLevel *level) {
  return level->image != nullptr && level->texFormat != nullptr &&
         TexelBytes(level->texFormatId) != 0 && PixelBytes(gc) != 0;
}

GlCookedFormat __glDrawBufferCookedFormat(const GlContext *gc) { return FormatOf(gc); }

bool __glCookedTextureFits(const GlContext *gc, const GlTextureLevel *level) {
  return level->auxImage != nullptr && PixelBytes(gc) != 0 && Same(level->auxFormat, FormatOf(gc));
}

void __glFreeCookedTexture(GlContext *gc, GlTextureLevel *level) {
  gc->imports.free(gc, level->auxImage);
  level->auxImage = nullptr;
  level->auxFormat = GlCookedFormat{};
}

void __glCookSubTexture(GlContext *, GlTextureLevel *level, GLint xoffset, GLint yoffset,
                        GLint width, GLint height) {
  const int32_t id = level->texFormatId;
  if (level->auxImage == nullptr || level->image == nullptr || TexelBytes(id) == 0) return;
  const GlCookedFormat &f = level->auxFormat;
  if (f.pixelBytes == 0) return;
  const size_t texelBytes = size_t(TexelBytes(id)), pixelBytes = f.pixelBytes;
  const int32_t border = level->border;
  for (GLint row = 0; row < height; ++row) {
    // Image and copy share the level's row stride, border included.
    const size_t first =
        size_t(yoffset + border + row) * size_t(level->width) + size_t(xoffset + border);
    const uint8_t *src = level->image + first * texelBytes;
    uint8_t *dst = level->auxImage + first * pixelBytes;
    for (GLint col = 0; col < width; ++col, src += texelBytes, dst += pixelBytes) {
      const Rgba c = Components(id, src);
      uint32_t pixel = 0;
      for (int k = 0; k < 4; k++) pixel |= Place(c.c[k], f.bits[k], f.shifts[k]);
      if (pixelBytes == 1) {
        *dst = uint8_t(pixel);
      } else if (pixelBytes == 2) {
        const uint16_t p16 = uint16_t(pixel);
        memcpy(dst, &p16, 2);
      } else {
        memcpy(dst, &pixel, 4);
      }
    }
  }
}

void __glCookTexture(GlContext *gc) {
  GlTextureObject *tex = gc->texture.current;
  if (tex == nullptr) return;
  GlTextureLevel *level = tex->levels[0];
  // Contexts that share the texture may validate at once.
  GlNamesHold hold;
  if (!__glCanCookTexture(gc, level) || __glCookedTextureFits(gc, level)) return;
  if (level->auxImage != nullptr) {
    // Another context may be copying from it now.
    if (__glTextureHeldElsewhere(gc, tex)) return;
    __glFreeCookedTexture(gc, level);
  }
  const GlCookedFormat f = FormatOf(gc);
  const size_t bytes = size_t(level->width) * size_t(level->height) * f.pixelBytes;
  level->auxImage = static_cast<GLubyte *>(gc->imports.malloc(gc, bytes));
  if (level->auxImage == nullptr) return;
  level->auxFormat = f;
  // The whole level, border included.
  __glCookSubTexture(gc, level, -level->border, -level->border, level->width, level->height);
}
