// Depth, stencil and colour-index transfer stages: one float (depth) or one
// integer (index) per pixel in.
#include "pixels/px_enums.h"
#include "pixels/px_transfer_rules.h"

__GL_SPAN_STAGE(__glSpanModifyDepth) {
  const GlPixelTransferMode &tm = gc->pixel.transferMode;
  const GLfloat scale = tm.depthScale, bias = tm.depthBias;
  const GLfloat *s = static_cast<const GLfloat *>(in);
  GLfloat *d = static_cast<GLfloat *>(out);
  for (int32_t i = 0; i < info->spanWidth; i++) {
    const GLfloat v = s[i] * scale + bias;
    // The negated test sends NaN to 0 as well as negatives, and the rest clamp to [0, 1]; with
    // scale 2 and bias -0.5, an input of 0.8 gives 1.1 and is stored as 1.0.
    d[i] = !(v >= 0.0f) ? 0.0f : v > 1.0f ? 1.0f : v;
  }
}

__GL_SPAN_STAGE(__glSpanModifyStencil) {
  const GlIndexTransfer transfer(gc, gc->modes.stencilBits);
  const bool mapped = gc->pixel.transferMode.mapStencil;
  const GlPixelMap &map = __glUsableMap(gc->pixel.pixelMap[__GL_PIXEL_MAP_S_TO_S]);
  const GLint *s = static_cast<const GLint *>(in);
  GLint *d = static_cast<GLint *>(out);
  for (int32_t i = 0; i < info->spanWidth; i++) {
    // The cast keeps the bit pattern of a negative input, so the transfer works on the same 32
    // bits the client gave.
    const uint32_t n = transfer(uint32_t(s[i]));
    // The S-to-S map is applied only when mapStencil is set; otherwise the transferred value is
    // stored as it stands.
    d[i] = mapped ? __glIndexMapInt(map, n) : GLint(n);
  }
}

// To an index when the destination is a colour index, else through the
// four index-to-colour maps (whatever mapColor says) to RGBA groups.
__GL_SPAN_STAGE(__glSpanModifyCI) {
  const GlIndexTransfer transfer(gc, gc->modes.indexBits);
  const GlPixelMachine &px = gc->pixel;
  const GLint *s = static_cast<const GLint *>(in);
  if (info->dstFormat == GL_COLOR_INDEX) {
    GLint *d = static_cast<GLint *>(out);
    const bool mapped = px.transferMode.mapColor;
    const GlPixelMap &map = __glUsableMap(px.pixelMap[__GL_PIXEL_MAP_I_TO_I]);
    for (int32_t i = 0; i < info->spanWidth; i++) {
      const uint32_t n = transfer(uint32_t(s[i]));
      d[i] = mapped ? __glIndexMapInt(map, n) : GLint(n);
    }
    return;
  }
  GLfloat *d = static_cast<GLfloat *>(out);
  const GlSpanScales scales = __glSpanScales(gc);
  const GlPixelMap *maps[4];
  // Indexing from I_TO_R by c relies on the R, G, B and A map slots being consecutive.
  for (int c = 0; c < 4; c++) maps[c] = &__glUsableMap(px.pixelMap[__GL_PIXEL_MAP_I_TO_R + c]);
  // Each pixel writes four floats, so out must hold 4 x spanWidth floats while in holds spanWidth
  // integers.
  for (int32_t i = 0; i < info->spanWidth; i++, d += 4) {
    const uint32_t n = transfer(uint32_t(s[i]));
    for (int c = 0; c < 4; c++) d[c] = __glIndexMapFloat(*maps[c], n) * scales.scale[c];
  }
}
