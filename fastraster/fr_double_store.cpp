// Drawing into both colour buffers: the same store span twice, back buffer
// first, each time with its own buffer record (write masks) and the same
// dither phase.
#include "core/context.h"
#include "fastraster/fr_setup.h"
#include "fastraster/fr_spanlets.h"
#include "raster/s_shader.h"

void GLFASTCALL __glFRDoubleStore(uint32_t mask, FrSpan *span) {
  GlContext *gc = span->gc;
  FrAddress pixel = span->pixel;
  // Without dithering the walk may leave the dither pointer unset, and
  // neither store reads or moves it.
  const bool dither = (gc->polygon.shader.modeFlags & __GL_SHADE_DITHER) != 0;
  const uint32_t *ditherRow = dither ? span->ditherRow : nullptr;
  GlColorBuffer *drawBuffer = gc->drawBuffer;
  gc->drawBuffer = gc->back;
  gc->procs.doubleStoreSpan(mask, span);
  span->pixel = span->pixel2;
  if (dither) span->ditherRow = ditherRow;
  gc->drawBuffer = gc->front;
  gc->procs.doubleStoreSpan(mask, span);
  span->pixel = pixel;
  gc->drawBuffer = drawBuffer;
}
